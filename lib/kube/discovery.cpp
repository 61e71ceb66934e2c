#include "lib/kube/discovery.h"

#include <algorithm>

#include "lib/base/format.h"
#include "lib/kube/rest.h"
#include "lib/kube/status.h"

namespace quarx::kube {

using data::GetArray;
using data::GetString;

Discovery::Discovery(const Rest& rest) : rest_(rest) { Know(BuiltInResources()); }

void Discovery::Know(std::span<const Resource> resources) {
  const std::lock_guard lock(mutex_);
  for (const Resource& known : resources) {
    const GroupVersionResource resource = known.gvr();
    mappings_[{resource.group, resource.version}].push_back({resource, std::string(known.kind), known.scope});
  }
}

std::vector<ApiGroup> Discovery::Groups() const {
  std::vector<ApiGroup> groups{{.versions = {"v1"}, .preferred_version = "v1"}};
  const Value list = rest_.SendForObject({.path = "/apis"});
  for (const Value& entry : GetArray(list, {"groups"})) {
    ApiGroup& group = groups.emplace_back();
    group.name = GetString(entry, {"name"});
    for (const Value& version : GetArray(entry, {"versions"})) {
      group.versions.push_back(GetString(version, {"version"}));
    }
    group.preferred_version = GetString(entry, {"preferredVersion", "version"});
  }
  return groups;
}

std::vector<RestMapping> Discovery::Resources(const GroupVersion& group_version) const {
  Value list;
  try {
    list = rest_.SendForObject({.path = GroupVersionPath(group_version)});
  } catch (const Error& error) {
    if (!IsNotFound(error)) throw;
  }
  std::vector<RestMapping> served;
  for (const Value& entry : GetArray(list, {"resources"})) {
    const std::string name = GetString(entry, {"name"});
    if (Contains(name, "/")) continue;
    served.push_back({{group_version.group, group_version.version, name},
                      GetString(entry, {"kind"}),
                      data::GetBool(entry, {"namespaced"}) ? Scope::kNamespaced : Scope::kCluster});
  }
  return served;
}

template <class Matches>
std::optional<RestMapping> Discovery::Find(const GroupVersion& group_version, Matches matches) {
  if (group_version.version.empty()) return std::nullopt;
  const std::lock_guard lock(mutex_);
  std::vector<RestMapping>& known = mappings_[group_version];
  if (std::ranges::none_of(known, matches)) {
    if (std::vector<RestMapping> served = Resources(group_version); !served.empty()) {
      known = std::move(served);
    }
  }
  const auto found = std::ranges::find_if(known, matches);
  return found == known.end() ? std::nullopt : std::optional(*found);
}

RestMapping Discovery::MappingFor(const GroupVersionKind& kind) {
  const auto matches = [&](const RestMapping& mapping) { return mapping.kind == kind.kind; };
  if (std::optional<RestMapping> mapping = Find({kind.group, kind.version}, matches)) {
    return std::move(*mapping);
  }
  throw NoKindMatchError(kind);
}

RestMapping Discovery::MappingFor(const GroupVersionResource& resource) {
  const auto matches = [&](const RestMapping& mapping) { return mapping.resource == resource; };
  if (std::optional<RestMapping> mapping = Find({resource.group, resource.version}, matches)) {
    return std::move(*mapping);
  }
  throw NoResourceMatchError(resource);
}

RestMapping Discovery::MappingOf(const Value& object) {
  const GroupVersion group_version = GroupVersion::Parse(GetString(object, {"apiVersion"}));
  return MappingFor(
      GroupVersionKind{group_version.group, group_version.version, GetString(object, {"kind"})});
}

}  // namespace quarx::kube
