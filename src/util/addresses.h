// Every outside address that the program may contact or name. Each is a key of the configuration store, and
// so also a variable QUARX_<KEY>. The fallbacks are not defaults of the store, lest they be written into the
// user's configuration file.
#pragma once

#include <string>
#include <string_view>

namespace quarx::util {

struct Address {
  std::string_view key;
  std::string_view fallback;

  // The setting, unless that is empty.
  std::string Get() const;
};

// Answers with the caller's country code.
inline constexpr Address kIpLocationUrl{"IP_LOCATION_URL", "https://ifconfig.io/country_code"};

// The platform's chart. HELM_REPO_URL overrides both.
inline constexpr Address kChartRepoUrl{"CHART_REPO_URL", "https://charts.dorvane.example/helm-charts"};
inline constexpr Address kChartRepoMirrorUrl{
    "CHART_REPO_MIRROR_URL", "https://mirror.dorvane.example/api/v4/projects/1001/packages/helm/stable"};

// The path of a version's resource definitions is appended to these.
inline constexpr Address kCrdsHostUrl{"CRDS_HOST_URL", "https://code.dorvane.example"};
inline constexpr Address kCrdsMirrorHostUrl{"CRDS_MIRROR_HOST_URL", "https://mirror.dorvane.example"};

// The cluster charts of add-ons.
inline constexpr Address kAddonChartRepoUrl{"ADDON_CHART_REPO_URL", "https://charts.dorvane.example/addons"};

// Git repositories: the default index of add-ons and plug-ins, and the index of kubectl's plug-ins.
inline constexpr Address kIndexRepoUrl{"INDEX_REPO_URL", "https://code.dorvane.example/corvel/index.git"};
inline constexpr Address kKrewIndexUrl{"KREW_INDEX_URL", "https://github.com/kubernetes-sigs/krew-index.git"};

inline constexpr Address kReleaseNotesUrl{"RELEASE_NOTES_URL",
                                          "https://code.dorvane.example/corvel/dorvane/releases"};

inline constexpr Address kDockerHubRegistry{"DOCKER_HUB_REGISTRY", "docker.io"};

}  // namespace quarx::util
