// The versions of an add-on whose objects are on the cluster. Helm keeps those of earlier versions, since
// databases may still run on them; the end of an object's name tells which version it belongs to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/kube/client.h"
#include "src/util/string_set.h"

namespace quarx::cmd::addon {

// "redis-7-1.0.0" gives "1.0.0", and a name without a version "". An engine's own version may come along:
// "mysql-8.0.30-1.0.0" gives "8.0.30-1.0.0".
std::string ExtractVersion(std::string_view object_name);

struct InUseVersionInfo {
  std::string version;
  std::string cluster_name;
  std::string cluster_namespace;
};

struct AddonVersions {
  // Of the add-on's component definitions.
  util::StringSet existing;
  // That of the Addon itself, which may have none.
  std::string newest;
  // Sorted by version.
  std::vector<InUseVersionInfo> in_use;

  // Both allow for an engine's version in front: "8.0.30-1.0.0" is the newest when "1.0.0" is, and a cluster
  // that runs on it uses the objects of "1.0.0" too.
  bool IsNewest(std::string_view version) const;
  bool IsInUse(std::string_view version) const;
};

// Throws when there is no such Addon.
AddonVersions ReadAddonVersions(const kube::Client& client, const std::string& addon);

}  // namespace quarx::cmd::addon
