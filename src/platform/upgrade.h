// Changing the installed release in place. Both operations leave the release's namespace in `helm_cfg`.
#pragma once

#include "src/platform/install.h"

namespace quarx::platform {

// To another version, or with other values. Does what a plain upgrade of the chart cannot: it stops the
// operators, replaces the definitions and migrates their objects. Nothing is undone after a failure; running
// it again repeats all steps.
void Upgrade(InstallOptions& options);

// What CheckConfigDVRelease has read and found, for the ConfigDVRelease that follows it.
struct CheckedConfig {
  // The chart's version of the release.
  std::string current;
  std::shared_ptr<const util::helm::Checked> checked;
};

// Only applies the values. What CheckConfigDVRelease found is taken over, and the release is not read again.
void ConfigDVRelease(InstallOptions& options, const CheckedConfig* checked = nullptr);
// Throws what ConfigDVRelease would throw before it changes the release, once these definitions are in place.
// Leaves the release's namespace in `helm_cfg`.
CheckedConfig CheckConfigDVRelease(InstallOptions& options, std::vector<Value> crds_first = {});

}  // namespace quarx::platform
