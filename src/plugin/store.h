// Installs, upgrades and removes one plug-in. The receipt is written after the files and the link and removed
// after them, so a step that failed can be tried again. Manifests must have been validated.
#pragma once

#include <optional>
#include <string>

#include "lib/base/error.h"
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

// Lets a run over several plug-ins go on past those that fail, and name them at its end.
class PluginFailures {
 public:
  // As in "failed to install some plugins".
  explicit PluginFailures(std::string verb) : verb_(std::move(verb)) {}

  // Warns of the failure. An interruption ends the run at once.
  void Add(const std::string& name, const Error& error);

  // With the first failure as the cause.
  void ThrowIfAny() const;

 private:
  std::string verb_;
  Strings names_;
  std::optional<Error> first_;
};

}  // namespace quarx::plugin
