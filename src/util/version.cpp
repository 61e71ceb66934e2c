#include "src/util/version.h"

#include "lib/base/format.h"
#include "lib/base/process.h"
#include "src/types/labels.h"
#include "src/util/build_info.h"

namespace quarx::util {
namespace {

constexpr std::string_view kManagerComponent = "apps";
constexpr std::string_view kDataProtectionComponent = "dataprotection";

std::optional<kube::Deployment> First(std::vector<kube::Deployment> deployments) {
  if (deployments.empty()) return std::nullopt;
  return std::move(deployments.front());
}

}  // namespace

std::string UserAgent() {
  return fmt::format("quarx/{} ({}/{})", kGitVersion, kOperatingSystem, kArchitecture);
}

VersionInfo GetVersionInfo(const kube::Client* client) {
  VersionInfo info{.versions = {.cli_version = kVersion}};
  if (client == nullptr) return info;
  try {
    info.versions.kubernetes_version = GetK8sVersion(*client);
    info.versions.platform_version = GetDorvaneVersion(*client);
  } catch (const Error& error) {
    info.error = error;
  }
  return info;
}

std::string GetK8sVersion(const kube::Client& client) { return client.Version().gitVersion; }

std::vector<kube::Deployment> GetDVDeploys(const kube::Client& client, std::string_view component,
                                           std::string_view ns) {
  const std::string selector =
      fmt::format("{}=dorvane,{}={}", types::kAppNameLabel, types::kAppComponentLabel, component);
  return client.List<kube::Deployment>(kube::kDeployments, ns, {.label_selector = selector});
}

std::vector<kube::Deployment> GetDorvaneDeploys(const kube::Client& client) {
  return GetDVDeploys(client, kManagerComponent, "");
}

std::vector<kube::Deployment> GetDataProtectionDeploys(const kube::Client& client) {
  return GetDVDeploys(client, kDataProtectionComponent, "");
}

std::optional<kube::Deployment> GetDorvaneDeploy(const kube::Client& client) {
  return First(GetDorvaneDeploys(client));
}

std::optional<kube::Deployment> GetDataProtectionDeploy(const kube::Client& client) {
  return First(GetDataProtectionDeploys(client));
}

std::string GetDorvaneVersion(const kube::Client& client, std::string_view ns) {
  Strings versions;
  for (const kube::Deployment& deployment : GetDVDeploys(client, kManagerComponent, ns)) {
    const StringMap& labels = deployment.metadata.labels;
    if (labels.empty()) throw Error("Dorvane deployment has no labels");
    if (!labels.contains(types::kAppVersionLabel)) throw Error("Dorvane deployment has no version label");
    versions.push_back(ValueOf(labels, types::kAppVersionLabel));
  }
  return Join(versions, ",");
}

bool ExistMultiDorvane(const kube::Client& client) { return Contains(GetDorvaneVersion(client), ","); }

SemVer GetDockerVersion() {
  const Strings command = {"docker", "info", "--format", "{{.ServerVersion}}"};
  ProgramResult result;
  try {
    result = RunProgram({.args = command});
    if (!result.ok() || !result.err.empty()) throw Error(result.err.empty() ? result.Describe() : result.err);
  } catch (const Error& error) {
    throw error.Wrap("failed to get the docker version by executing {}", Quote(Join(command, " ")));
  }
  return SemVer::ParseLenient(Trim(result.out));
}

std::string GetMajorMinorVersion(std::string_view version) {
  const Strings numbers = Split(version, ".");
  return numbers.size() < 2 ? "" : numbers[0] + numbers[1];
}

}  // namespace quarx::util
