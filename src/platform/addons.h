// What becomes of the add-ons when the platform is installed, upgraded and uninstalled.
#pragma once

#include <vector>

#include "src/apis/extensions/v1alpha1/addon.h"
#include "src/platform/options.h"

namespace quarx::platform {

// Waits for those of the platform's own add-ons that its operator enables.
void WaitAddonsEnabled(const Options& options);

// Marks the platform's own add-ons, so that Helm leaves them in place when a new chart no longer has them.
void KeepAddons(const kube::Client& client);

// Disables all add-ons that are enabled and, if the options say so, waits for that. Gives those add-ons.
std::vector<extensions::v1alpha1::Addon> UninstallAddons(const Options& options);

}  // namespace quarx::platform
