/*
 * Checks an object before it is stored, first that its text fields hold text and then by rules on
 * names, labels, service addresses and definitions. Validate runs the rules in a fixed order and
 * throws the first finding as a refusal, so a client hears of one problem at a time. The rules
 * share one signature so that they fit in one list, though only CheckClusterIp reads the previous
 * state. Wrong types are thrown earlier, as a body that cannot be decoded.
 */
#include "lib/base/encoding.h"
#include "lib/base/format.h"
#include "lib/base/regex.h"
#include "tests/support/server/admission.h"
#include "tests/support/server/status.h"
#include "tests/support/server/store.h"

namespace quarx::apiserver {
namespace {

// Words joined by single dots, each with a letter or digit at both ends: "a-b.c1" matches, "a..b"
// and "-a" do not. The pattern sets no limit on length, so CheckName tests that apart.
constexpr std::string_view kSubdomain = R"([a-z0-9]([-a-z0-9]*[a-z0-9])?(\.[a-z0-9]([-a-z0-9]*[a-z0-9])?)*)";
// The optional part takes at most 1 + 61 characters and the last class one more, which makes 63. A
// single character matches by the last class alone.
constexpr std::string_view kLabelWord = "([A-Za-z0-9][-A-Za-z0-9_.]{0,61})?[A-Za-z0-9]";
constexpr size_t kMaxNameLength = 253;

using Finding = std::optional<InvalidField>;

InvalidField InvalidValue(std::string path, std::string_view value, std::string_view why) {
  return {std::move(path), fmt::format("Invalid value: {}: {}", Quote(value), why)};
}

Finding CheckName(const Resource& resource, const Value& object, const Value&) {
  static const Regex subdomain(kSubdomain);
  const std::string name = NameOf(object);
  if (name.empty()) {
    return InvalidField{"metadata.name", "Required value: name or generateName is required",
                        "FieldValueRequired"};
  }
  // Stands before the exemption below, so the limit binds role names too.
  if (name.size() > kMaxNameLength) {
    return InvalidValue("metadata.name", name, "must be no more than 253 characters");
  }
  // Roles and their bindings may have names such as "system:viewer".
  if (resource.group == "rbac.authorization.k8s.io" || subdomain.FullMatch(name)) return std::nullopt;
  return InvalidValue(
      "metadata.name", name,
      fmt::format("a lowercase RFC 1123 subdomain must consist of lower case alphanumeric characters, '-' or "
                  "'.', and must start and end with an alphanumeric character (e.g. 'example.com', regex "
                  "used for validation is '{}')",
                  kSubdomain));
}

Finding CheckLabels(const Resource&, const Value& object, const Value&) {
  // A key may carry a prefix, as in "example.com/tier". A value may be empty, which the "?" of the
  // second pattern allows, but a key may not.
  static const Regex key_form(fmt::format("({}/)?{}", kSubdomain, kLabelWord));
  static const Regex value_form(fmt::format("({})?", kLabelWord));
  for (const auto& [key, value] : data::GetStringMap(object, {"metadata", "labels"})) {
    if (key_form.FullMatch(key) && value_form.FullMatch(value)) continue;
    return InvalidValue(
        "metadata.labels", key_form.FullMatch(key) ? value : key,
        "must be no more than 63 alphanumeric characters, '-', '_' or '.', and must start and end with an "
        "alphanumeric character");
  }
  return std::nullopt;
}

Finding CheckClusterIp(const Resource& resource, const Value& object, const Value& previous) {
  if (!resource.IsBuiltIn("Service")) return std::nullopt;
  const std::string before = data::GetString(previous, {"spec", "clusterIP"});
  const std::string after = data::GetString(object, {"spec", "clusterIP"});
  if (before.empty() || after.empty() || before == after) return std::nullopt;
  return InvalidField{"spec.clusterIPs[0]",
                      fmt::format("Invalid value: []string{{{}}}: may not change once set", Quote(after))};
}

Finding CheckDefinition(const Resource& resource, const Value& object, const Value&) {
  if (!resource.IsBuiltIn("CustomResourceDefinition")) return std::nullopt;
  const Value& spec = data::Get(object, {"spec"});
  // Plural "widgets" in group "example.com" needs the name "widgets.example.com".
  if (NameOf(object) != data::GetString(spec, {"names", "plural"}) + "." + data::GetString(spec, {"group"})) {
    return InvalidValue("metadata.name", NameOf(object), R"(must be spec.names.plural+"."+spec.group)");
  }
  if (data::GetArray(spec, {"versions"}).empty()) {
    return InvalidField{"spec.versions", "Required value: must have at least one version",
                        "FieldValueRequired"};
  }
  return std::nullopt;
}

void RequireTexts(const Value& map, std::string_view field) {
  for (const auto& entry : data::GetObject(map)) {
    // Null passes as if the entry were text; a number, boolean, list or object is refused.
    if (entry.value().is_string() || entry.value().is_null()) continue;
    throw Error("json: cannot unmarshal {} into Go struct field {} of type string",
                data::TypeName(entry.value()), field);
  }
}

// What a real server finds while it decodes the body.
void CheckTypes(const Resource& resource, const Value& object) {
  // Whatever fails in here reaches the client as one kind of refusal, with the cause as its
  // message.
  try {
    RequireTexts(data::Get(object, {"metadata", "labels"}), "ObjectMeta.metadata.labels");
    RequireTexts(data::Get(object, {"metadata", "annotations"}), "ObjectMeta.metadata.annotations");
    if (resource.IsBuiltIn("ConfigMap") || resource.IsBuiltIn("Secret")) {
      RequireTexts(data::Get(object, {"data"}), resource.kind + ".data");
    }
    if (resource.IsBuiltIn("Secret")) {
      // Decoded only for the error it can raise; the result is dropped.
      for (const auto& [key, text] : data::GetStringMap(object, {"data"})) Base64Decode(text);
    }
  } catch (const Error& error) {
    throw Undecodable(resource, error.message());
  }
}

}  // namespace

void Validate(const Resource& resource, const Value& object, const Value& previous) {
  CheckTypes(resource, object);
  // The order decides what is reported: a bad name hides a bad label.
  for (const auto check : {CheckName, CheckLabels, CheckClusterIp, CheckDefinition}) {
    if (const Finding finding = check(resource, object, previous)) {
      throw Invalid(resource.kind, resource.group, NameOf(object), *finding);
    }
  }
}

}  // namespace quarx::apiserver
