/*
 * Compares the objects of a manifest and handles the marks that tie them to a release. MarksOf is
 * the one list of marks: Owner::Mark writes them, Metadata builds them alone and Check compares an
 * object with them, so a change there reaches all three.
 */
#include "lib/helm/resource.h"

#include <algorithm>
#include <array>

#include "lib/base/error.h"
#include "lib/base/format.h"

namespace quarx::helm {
namespace {

struct OwnerMark {
  std::string_view section;
  std::string_view key;
  std::string_view value;
};

// The views point at the texts behind the Owner, which have to outlive the result.
std::array<OwnerMark, 3> MarksOf(const Owner& owner) {
  return {{{"labels", "app.kubernetes.io/managed-by", "Helm"},
           {"annotations", "meta.helm.sh/release-name", owner.release},
           {"annotations", "meta.helm.sh/release-namespace", owner.namespace_}}};
}

}  // namespace

// The API version is left out, so a kind matches through whichever version of its group it was
// mapped.
bool Resource::Is(const kube::Resource& kind) const {
  return mapping.kind == kind.kind && mapping.resource.group == kind.group;
}

bool Resource::SameAs(const Resource& other) const {
  return name == other.name && namespace_ == other.namespace_ && mapping.kind == other.mapping.kind &&
         mapping.resource.group == other.mapping.resource.group;
}

std::string Resource::String() const {
  const std::string place = namespace_.empty() ? "" : " in namespace " + Quote(namespace_);
  return fmt::format("{} {}{}", mapping.kind, Quote(name), place);
}

// The pointer leads into `resources` and is good only until that vector changes. Null means that
// there is none.
const Resource* FindSame(const Resources& resources, const Resource& wanted) {
  const auto found =
      std::ranges::find_if(resources, [&](const Resource& other) { return other.SameAs(wanted); });
  return found == resources.end() ? nullptr : &*found;
}

// Case and surrounding blanks don't matter: " Keep " counts as "keep".
bool IsKept(const Value& object) {
  return EqualFold(Trim(data::GetString(object, {"metadata", "annotations", "helm.sh/resource-policy"})),
                   "keep");
}

void Owner::Mark(Resources& resources) const {
  for (Resource& resource : resources) {
    for (const OwnerMark& mark : MarksOf(*this)) {
      data::Set(resource.object, {"metadata", mark.section, mark.key}, Value(mark.value));
    }
  }
}

Value Owner::Metadata() const {
  Value metadata;
  for (const OwnerMark& mark : MarksOf(*this)) {
    data::Set(metadata, {mark.section, mark.key}, Value(mark.value));
  }
  return metadata;
}

// Goes through all the marks before it throws, so that one error names each mark that is missing
// or different.
void Owner::Check(const Value& object) const {
  std::string problems;
  for (const OwnerMark& mark : MarksOf(*this)) {
    const Value& actual = data::Get(object, {"metadata", mark.section, mark.key});
    if (data::GetString(actual) == mark.value) continue;
    // Drops the plural for the message: "labels" becomes "label validation error".
    problems += fmt::format("; {} validation error: ", TrimSuffix(mark.section, "s"));
    problems += actual.is_null()
                    ? fmt::format("missing key {}: must be set to {}", Quote(mark.key), Quote(mark.value))
                    : fmt::format("key {} must equal {}: current value is {}", Quote(mark.key),
                                  Quote(mark.value), Quote(data::GetString(actual)));
  }
  if (!problems.empty()) throw Error("invalid ownership metadata" + problems);
}

}  // namespace quarx::helm
