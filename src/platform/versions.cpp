#include "src/platform/versions.h"

#include <algorithm>

#include "lib/base/format.h"
#include "src/platform/names.h"
#include "src/util/helm/repo.h"
#include "src/util/installation.h"

namespace quarx::platform {
namespace {

Strings VersionParts(std::string_view version) {
  Strings parts = Split(version, ".");
  if (parts.size() < 2) throw Error("the version format is incorrect: {}", version);
  return parts;
}

int64_t ParseMinor(std::string_view text) {
  const std::optional<int64_t> minor = ParseInt(text);
  if (!minor || *minor < 0) throw Error("invalid minor version {}", Quote(text));
  return *minor;
}

}  // namespace

void AddPlatformRepo() {
  util::helm::AddRepo({.name = util::helm::kPlatformRepo, .url = util::GetHelmChartRepoURL()});
}

std::vector<SemVer> GetHelmChartVersions(std::ostream& warnings, RepoIndex index) {
  return WithContext("failed to find the chart version", [&] {
    if (index == RepoIndex::kRefresh) AddPlatformRepo();
    return util::helm::GetChartVersions(kChartName, warnings);
  });
}

void CheckVersionsExist(const Strings& versions, std::ostream& warnings, RepoIndex index) {
  if (std::ranges::all_of(versions, [](const std::string& version) { return version.empty(); })) return;
  const std::vector<SemVer> published = GetHelmChartVersions(warnings, index);
  for (const std::string& version : versions) {
    if (version.empty() || std::ranges::count(published, version, &SemVer::String) > 0) continue;
    throw Error(
        "version {} does not exist, please use \"quarx dorvane list-versions --devel\" to show the available "
        "versions",
        version);
  }
}

void ValidateUpgradeVersion(std::string_view current, std::string_view target) {
  const Strings from = VersionParts(current);
  const Strings to = VersionParts(target);
  if (from[0] != to[0]) throw Error("cannot upgrade across major versions");
  const int64_t minor = ParseMinor(from[1]);
  if (ParseMinor(to[1]) - minor < 2) return;
  throw Error("cannot upgrade across 1 minor version, you can upgrade to {}.{}.0 first", from[0], minor + 1);
}

bool CheckUpgradeFrom09(std::string_view installed, std::string_view target) {
  // Several installed versions, between commas, do not parse.
  const std::optional<SemVer> from = SemVer::TryParse(installed);
  const std::optional<SemVer> to = SemVer::TryParse(target);
  return from && to && *to >= SemVer(1, 0, 0, "beta.1") && from->major() == 0 &&
         *from >= SemVer(0, 9, 2, "beta.16");
}

}  // namespace quarx::platform
