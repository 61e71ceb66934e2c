#include "src/cmd/addon/versions.h"

#include <algorithm>

#include "lib/base/regex.h"
#include "src/cmd/addon/labels.h"
#include "src/cmd/addon/usage.h"
#include "src/util/installation.h"

namespace quarx::cmd::addon {
namespace {

bool StandsFor(std::string_view extracted, std::string_view version) {
  return !version.empty() && (extracted == version || extracted.ends_with(fmt::format("-{}", version)));
}

util::StringSet GetExistedVersions(const util::StringSet& definitions) {
  util::StringSet versions;
  for (const std::string& definition : definitions) versions.insert(ExtractVersion(definition));
  versions.erase("");
  return versions;
}

std::string GetNewestVersion(const kube::Client& client, const std::string& addon) {
  return GetAddonVersion(WithContext("failed to get addon", [&] { return client.Get<Addon>("", addon); }));
}

// A cluster that was put together from components has no label that names the add-on, so all are looked at.
std::vector<InUseVersionInfo> GetInUseVersions(const kube::Client& client, const std::string& addon,
                                               const util::StringSet& definitions) {
  const auto clusters = WithContext("failed to list clusters", [&] { return ListClusterUsage(client); });
  std::vector<InUseVersionInfo> uses;
  for (const ClusterUsage& cluster : clusters) {
    for (const std::string& component_def : cluster.component_defs) {
      util::StringSet versions = GetExistedVersions(DefinitionsNamedBy(component_def, definitions));
      if (versions.empty() && cluster.addon == addon) versions = GetExistedVersions({component_def});
      for (const std::string& version : versions) uses.push_back({version, cluster.name, cluster.namespace_});
    }
  }
  std::ranges::stable_sort(uses, {}, &InUseVersionInfo::version);
  return uses;
}

}  // namespace

std::string ExtractVersion(std::string_view object_name) {
  static const Regex kVersionAtEnd(R"(\d+\.\d+\.\d+(?:-[a-zA-Z0-9.-]+)?(?:\+[a-zA-Z0-9.-]+)?$)");
  const std::optional<Regex::Groups> match = kVersionAtEnd.Find(object_name);
  return match ? std::string(match->front()) : "";
}

// A label may begin with "v", which the version in a name never does.
bool AddonVersions::IsNewest(std::string_view version) const {
  return StandsFor(version, util::TrimVersionPrefix(newest));
}

bool AddonVersions::IsInUse(std::string_view version) const {
  return std::ranges::any_of(in_use,
                             [&](const InUseVersionInfo& use) { return StandsFor(use.version, version); });
}

AddonVersions ReadAddonVersions(const kube::Client& client, const std::string& addon) {
  return WithContext("failed to retrieve versions for resource " + addon, [&] {
    const util::StringSet definitions = ListAddonDefinitions(client, addon);
    return AddonVersions{.existing = GetExistedVersions(definitions),
                         .newest = GetNewestVersion(client, addon),
                         .in_use = GetInUseVersions(client, addon, definitions)};
  });
}

}  // namespace quarx::cmd::addon
