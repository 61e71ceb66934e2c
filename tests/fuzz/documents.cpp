// Targets for documents and for what is applied to them.
#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/utf8.h"
#include "lib/data/extent.h"
#include "lib/data/json.h"
#include "lib/data/jsonpath.h"
#include "lib/data/patch.h"
#include "lib/data/schema.h"
#include "lib/data/strategic_merge.h"
#include "lib/data/yaml.h"
#include "lib/kube/rest_config.h"
#include "src/configuration/registry.h"
#include "src/configuration/units.h"
#include "tests/fuzz/harness.h"
#include "tests/fuzz/targets.h"

namespace quarx::fuzz {
namespace {

Value ReadYaml(std::string_view text) { return data::ParseYaml(text); }

void RequireWritable(const Value& value) {
  // The writers replace bytes that are not UTF-8, which a "!!binary" may hold.
  if (!IsValidUtf8(data::FormatValue(value))) return;
  RequireReadsBack(value, data::ToJson(value), data::ParseJson);
  RequireReadsBack(value, data::ToYaml(value), ReadYaml);
  RequireReadsBack(value, data::ToYaml(value, data::kPrettyYaml), ReadYaml);
}

// A configuration may refuse to be written, but not to read what it wrote.
Object Rewritten(const configuration::ConfigObject& config, std::string_view format) {
  // TOML's reader allows a key fewer levels than its writer does.
  constexpr size_t kMostLevels = 32;
  const std::string written = config.Marshal();
  if (data::Measure(config.GetAllParameters()).height > kMostLevels) throw Error("too deep to read again");
  return MustSucceed([&] { return configuration::LoadConfig(written, format)->GetAllParameters(); });
}

void RequireKeepsParameters(const configuration::ConfigObject& config, std::string_view format) {
  const Value before = config.GetAllParameters();
  const Value after = Rewritten(config, format);
  const std::string shown = data::FormatValue(before);
  if (!IsValidUtf8(shown)) return;
  // The texts make NaN equal to itself, the values -0 to 0.
  if (shown == data::FormatValue(after) || data::Equal(before, after)) return;
  Fail(fmt::format("{} turns {} into {}", format, Quote(shown), Quote(data::FormatValue(after))));
}

// Whether the text that the writer makes of the value reads as the value, so that an edit of it may be
// judged.
bool ReadsBackAsYaml(const Value& value) {
  if (!IsValidUtf8(data::FormatValue(value))) return false;
  try {
    return data::Equal(data::ParseYaml(data::ToYaml(value)), value);
  } catch (const Error&) {
    return false;
  }
}

// Requires that the edited text reads as the text did, with every entry of the key, or else a new one, set.
void RequireKeySet(std::string_view text, const std::string& key, const Value& value, data::KeyCase key_case,
                   const std::string& edited) {
  Value expected = MustSucceed([&] { return data::ParseYaml(text); });
  if (expected.is_null()) expected.emplace_object();
  bool found = false;
  for (auto& [name, entry] : expected.as_object()) {
    if (key_case == data::KeyCase::kIgnored ? EqualFold(name, key) : name == key) {
      entry = value;
      found = true;
    }
  }
  if (!found) expected.as_object().insert_or_assign(key, value);
  const Value after = MustSucceed([&] { return data::ParseYaml(edited); });
  if (data::Equal(after, expected)) return;
  Fail(fmt::format("setting {} turns {} into {}, which reads as {}", Quote(key), Quote(text), Quote(edited),
                   Quote(data::FormatValue(after))));
}

}  // namespace

void Json(std::string_view input) { RequireWritable(data::ParseJson(input)); }

void Yaml(std::string_view input) {
  data::SplitYamlDocuments(input);
  Attempt([&] {
    data::ToYaml(data::ParseYaml(input, {data::DuplicateKeys::kFail, data::YamlTyping::kDirect}),
                 data::kPrettyYaml);
  });
  for (const Value& document : data::ParseYamlDocuments(input)) RequireWritable(document);
}

void YamlKey(std::string_view input) {
  Parts parts(input);
  const std::string key(parts.Next());
  const Value value = parts.NextValue();
  const std::string_view text = parts.Next();
  constexpr data::KeyCase kKeyCases[] = {data::KeyCase::kExact, data::KeyCase::kIgnored};
  for (const data::KeyCase key_case : kKeyCases) {
    Attempt([&] { RequireKeySet(text, key, value, key_case, data::SetYamlKey(text, key, value, key_case)); });
  }
  // A map that quarx's own writer has laid out in blocks can always be edited.
  Attempt([&] {
    const Value document = data::ParseYaml(text);
    if (!document.is_object() || document.get_object().empty()) return;
    if (!ReadsBackAsYaml(document) || !ReadsBackAsYaml(Object{{key, value}})) return;
    const std::string written = data::ToYaml(document);
    for (const data::KeyCase key_case : kKeyCases) {
      RequireKeySet(written, key, value, key_case,
                    MustSucceed([&] { return data::SetYamlKey(written, key, value, key_case); }));
    }
  });
}

void JsonPath(std::string_view input) {
  Parts parts(input);
  const std::string_view text = parts.Next();
  const Value document = parts.NextValue();
  Attempt([&] { data::JsonPath(text).Render(document); });
  data::JsonPath::FromExpression(text, data::MissingKeys::kFail).Render(document);
}

void Schema(std::string_view input) {
  for (const data::Dialect dialect : {data::Dialect::kJsonSchema, data::Dialect::kOpenApi}) {
    Attempt([&] {
      Parts parts(input);
      const data::Schema schema(parts.NextValue(), dialect);
      while (!parts.done()) schema.Validate(parts.NextValue());
    });
  }
}

void Patch(std::string_view input) {
  Parts parts(input);
  const Value first = parts.NextValue();
  const Value second = parts.NextValue();
  const Value live = parts.NextValue();

  // A merge patch cannot store a null, so the goal is one that a merge patch has made.
  const Value before = data::ApplyMergePatch(nullptr, first);
  const Value after = data::ApplyMergePatch(before, second);
  Require(data::Equal(data::ApplyMergePatch(before, data::CreateMergePatch(before, after)), after),
          "a created merge patch leads to its goal");

  Attempt([&] { data::ApplyJsonPatch(first, second); });
  Attempt([&] { data::ApplyStrategicPatch(first, second); });
  data::ApplyStrategicPatch(live, data::CreateThreeWayPatch(first, second, live));
}

void Kubeconfig(std::string_view input) {
  static const TempDirectory folder("quarx-fuzz");
  const std::string path = JoinPath(folder.path(), "config");
  WriteFile(path, input);
  const kube::Kubeconfig kubeconfig = kube::LoadKubeconfig(path);
  Attempt([&] { kube::ResolveNamespace(kubeconfig, {}, folder.path()); });
  kube::ResolveRestConfig(kubeconfig, {}, folder.path());
}

void Configuration(std::string_view input) {
  Parts parts(input);
  const std::string_view format = parts.Next();
  const auto config = configuration::LoadConfig(parts.Next(), format);
  const std::string_view key = parts.Next();
  const std::string_view value = parts.Next();

  Attempt([&] { RequireKeepsParameters(*config, format); });
  Attempt([&] { configuration::ParseStorage(config->GetString(key), value); });
  Attempt([&] { configuration::ParseTimeDuration(config->GetString(key), value); });
  if (const auto part = config->SubConfig(key)) part->GetAllParameters();
  config->Update(key, Value(std::string(value)));
  Attempt([&] { Rewritten(*config, format); });
  config->RemoveKey(key);
  Rewritten(*config, format);
}

}  // namespace quarx::fuzz
