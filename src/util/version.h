// The versions of this program, of Kubernetes and of the platform in the cluster.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/semver.h"
#include "lib/kube/client.h"
#include "lib/kube/workloads.h"

namespace quarx::util {

// How the program names itself to an API server.
std::string UserAgent();

// A version that is not known is empty.
struct VersionRecord {
  // Several, separated by commas, where the platform is installed more than once.
  std::string platform_version;
  std::string kubernetes_version;
  std::string cli_version;
};

struct VersionInfo {
  VersionRecord versions;
  // What kept the rest of the versions from being found.
  std::optional<Error> error;
};

// Without a client, just the program's own version.
VersionInfo GetVersionInfo(const kube::Client* client);

std::string GetK8sVersion(const kube::Client& client);

// The platform's Deployments of one component; the empty namespace stands for all.
std::vector<kube::Deployment> GetDVDeploys(const kube::Client& client, std::string_view component,
                                           std::string_view ns);
std::vector<kube::Deployment> GetDorvaneDeploys(const kube::Client& client);
std::vector<kube::Deployment> GetDataProtectionDeploys(const kube::Client& client);
std::optional<kube::Deployment> GetDorvaneDeploy(const kube::Client& client);
std::optional<kube::Deployment> GetDataProtectionDeploy(const kube::Client& client);

// The versions of the platform's installations, separated by commas.
std::string GetDorvaneVersion(const kube::Client& client, std::string_view ns = {});
bool ExistMultiDorvane(const kube::Client& client);

// Of the local Docker engine.
SemVer GetDockerVersion();

// "0.8.1" gives "08"; a text without a dot gives "".
std::string GetMajorMinorVersion(std::string_view version);

}  // namespace quarx::util
