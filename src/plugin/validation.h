#pragma once

#include <string_view>

#include "lib/base/semver.h"
#include "src/plugin/manifest.h"

namespace quarx::plugin {

// A strict semantic version that begins with "v".
SemVer ParseVersion(std::string_view text);

// Throws the first fault. The name and the version of a valid manifest are fit to be names of folders.
void ValidatePlugin(std::string_view expected_name, const Plugin& plugin);

}  // namespace quarx::plugin
