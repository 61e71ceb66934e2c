// Installs, upgrades and removes one plug-in. The receipt is written after the files and the link and removed
// after them, so a step that failed can be tried again. Manifests must have been validated.
#pragma once

#include <string>

#include "src/plugin/manifest.h"
#include "src/plugin/paths.h"

namespace quarx::plugin {

// The kinds of the errors by which Install, Upgrade and Uninstall say that there was nothing to do.
struct ErrPluginNewestInstalled {};
struct ErrPluginNewestUpgraded {};
struct ErrPluginNotInstalled {};

// With an `archive_override`, that file is read instead of the address in the manifest.
void Install(const Paths& paths, const PluginEntry& entry, const std::string& archive_override = "");

// Only ever to a higher version. The old one works until the new one is linked.
void Upgrade(const Paths& paths, const PluginEntry& entry);

void Uninstall(const Paths& paths, const std::string& name);

}  // namespace quarx::plugin
