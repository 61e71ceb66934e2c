// The published versions of the platform, and which of them may follow which.
#pragma once

#include <ostream>
#include <string_view>
#include <vector>

#include "lib/base/semver.h"
#include "lib/base/strings.h"

namespace quarx::platform {

// Adds the platform's chart repository to the user's, or refreshes its index.
void AddPlatformRepo();

// Refreshes the index first, unless the caller has just done so.
enum class RepoIndex { kRefresh, kCached };

// Entries that are no semantic version are left out, each with a warning.
std::vector<SemVer> GetHelmChartVersions(std::ostream& warnings, RepoIndex index = RepoIndex::kRefresh);

// Throws unless each version is published under exactly this text, naming the first that is not. The empty
// one stands for the newest. The index is read once, and not at all when only the newest is asked for.
void CheckVersionsExist(const Strings& versions, std::ostream& warnings,
                        RepoIndex index = RepoIndex::kRefresh);

// An upgrade must stay within the major version, and may not skip a minor one.
void ValidateUpgradeVersion(std::string_view current, std::string_view target);

// Whether `target` can run beside the installed versions: only a 1.x beside a single late 0.9.
bool CheckUpgradeFrom09(std::string_view installed, std::string_view target);

}  // namespace quarx::platform
