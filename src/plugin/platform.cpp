/*
 * Turns the system into the labels "os" and "arch" and tests them against the selector of each
 * build in turn, compiling a selector only when its turn comes.
 */
#include "src/plugin/platform.h"

#include "lib/base/log.h"
#include "lib/base/process.h"
#include "lib/kube/selector.h"
#include "src/util/build_info.h"

namespace quarx::plugin {
namespace {

std::string GetEnvOr(const std::string& name, const char* fallback) {
  std::string value = GetEnv(name);
  // A variable set to nothing counts as unset.
  return value.empty() ? fallback : value;
}

kube::Selector Compile(const PlatformSelector& selector) {
  return WithContext("failed to compile label selector", [&] {
    return kube::Selector::FromRecord(
        {.matchLabels = selector.matchLabels, .matchExpressions = selector.matchExpressions});
  });
}

}  // namespace

OSArchPair OSArch() {
  // The halves are replaced separately: on linux/amd64, QUARX_ARCH=arm64 alone gives linux/arm64.
  return {GetEnvOr("QAURX_OS", util::kOperatingSystem), GetEnvOr("QUARX_ARCH", util::kArchitecture)};
}

const Platform* MatchPlatform(const std::vector<Platform>& platforms, const OSArchPair& system) {
  const StringMap labels = {{"os", system.os}, {"arch", system.arch}};
  log::V(2, "Matching platform for labels({})", kube::FormatLabels(labels));
  for (size_t i = 0; i < platforms.size(); ++i) {
    // A build without a selector is passed over, not taken to fit every system.
    if (platforms[i].selector && Compile(*platforms[i].selector).Matches(labels)) {
      log::V(2, "Found matching platform with index ({})", i);
      // Points into the caller's vector, which must outlive the result unchanged.
      return &platforms[i];
    }
  }
  return nullptr;
}

}  // namespace quarx::plugin
