// Changing the installed release in place. Both operations leave the release's namespace in `helm_cfg`.
#pragma once

#include "src/platform/install.h"

namespace quarx::platform {

// To another version, or with other values. Does what a plain upgrade of the chart cannot: it stops the
// operators, replaces the definitions and migrates their objects. Nothing is undone after a failure; running
// it again repeats all steps.
void Upgrade(InstallOptions& options);

// Only applies the values. What CheckConfigDVRelease found is taken over.
void ConfigDVRelease(InstallOptions& options, std::shared_ptr<const util::helm::Checked> checked = nullptr);
// Throws what ConfigDVRelease would throw before it changes the release, once these definitions are in place.
std::shared_ptr<const util::helm::Checked> CheckConfigDVRelease(InstallOptions& options,
                                                                std::vector<Value> crds_first = {});

}  // namespace quarx::platform
