#pragma once

#include <vector>

#include "lib/term/streams.h"
#include "src/plugin/manifest.h"

namespace quarx::plugin {

// Installs plug-ins and tells the user how to use them. InitPlugin must have run.
struct PluginInstallOption {
  term::Streams streams;

  std::vector<PluginEntry> plugins = {};

  // Finds the manifest for each NAME or INDEX/NAME that is not installed yet.
  void Complete(const Strings& references);
  // Goes on past a plug-in that fails, and throws at the end.
  void Install() const;
};

}  // namespace quarx::plugin
