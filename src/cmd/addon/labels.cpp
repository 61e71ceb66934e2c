#include "src/cmd/addon/labels.h"

#include "src/types/labels.h"

namespace quarx::cmd::addon {

// An empty version label counts, whereas an empty provider label does not.
std::string GetAddonVersion(const Addon& addon) {
  const StringMap& labels = addon.metadata.labels;
  return ValueOf(labels, labels.contains(types::kAddonVersionLabel) ? types::kAddonVersionLabel
                                                                    : types::kAppVersionLabel);
}

std::string GetAddonProvider(const Addon& addon) {
  const std::string& provider = ValueOf(addon.metadata.labels, types::kAddonProviderLabel);
  return provider.empty() ? ValueOf(addon.metadata.labels, types::kProviderLabel) : provider;
}

bool IsEngine(const Addon& addon) { return addon.metadata.labels.contains(types::kAddonModelLabel); }

}  // namespace quarx::cmd::addon
