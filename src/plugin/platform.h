// Chooses the build of a plug-in that suits a system.
#pragma once

#include <string>
#include <vector>

#include "src/plugin/manifest.h"

namespace quarx::plugin {

struct OSArchPair {
  std::string os;
  std::string arch;

  std::string String() const { return os + "/" + arch; }
};

// The system that the program was built for, unless QAURX_OS (spelt so) or QUARX_ARCH names another.
OSArchPair OSArch();

// The first build whose selector matches, or null. Throws on a malformed selector before it.
const Platform* MatchPlatform(const std::vector<Platform>& platforms, const OSArchPair& system);

inline const Platform* GetMatchingPlatform(const std::vector<Platform>& platforms) {
  return MatchPlatform(platforms, OSArch());
}

}  // namespace quarx::plugin
