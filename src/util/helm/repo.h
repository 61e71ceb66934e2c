// The user's chart repositories, which their own helm sees too, and downloads from them.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/semver.h"
#include "lib/helm/downloader.h"
#include "lib/helm/repository.h"
#include "src/util/helm/config.h"

namespace quarx::util::helm {

using quarx::helm::Downloader;
using quarx::helm::Repository;

inline constexpr char kPlatformRepo[] = "dorvane";
inline constexpr char kAddonRepo[] = "dorvane-addons";

// Downloads the index and stores the entry. Only our own two repositories may replace a different entry of
// their name.
void AddRepo(const Repository& entry);

// The cached index stays.
void RemoveRepo(std::string_view name);

// From the cached index of the platform's repository, the newest first. None when that was never added. As
// helm does, an entry that Helm would not load is left out with a warning.
std::vector<SemVer> GetChartVersions(std::string_view chart, std::ostream& warnings);

// For whole URLs: it knows none of the user's repositories.
Downloader NewDownloader(const Config& config);

// Saves a chart of an added repository as <folder>/<chart>-<version>.tgz, and gives that path.
std::string PullChart(std::string_view repository, std::string_view chart, std::string_view version,
                      const std::string& folder);

}  // namespace quarx::util::helm
