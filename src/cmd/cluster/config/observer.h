// What describe-config and explain-config share.
#pragma once

#include <functional>

#include "lib/cli/command.h"
#include "lib/kube/factory.h"
#include "lib/term/streams.h"
#include "src/cmd/cluster/config/context.h"

namespace quarx::cmd::cluster::config {

struct ConfigObserverOptions {
  kube::Factory& factory;
  term::Streams streams;

  // Each is empty for all.
  Strings component_names;
  Strings config_specs;

  void AddCommonFlags(cli::Command& command);

  // For each selected component or sharding, by name: a line that names it, then `print`.
  void Run(const Strings& args, const std::function<void(const ReconfigureContext&)>& print) const;
};

// Whether a flag that narrows the output lets this name through.
inline bool Selects(const Strings& selection, std::string_view name) {
  return selection.empty() || Contains(selection, name);
}

}  // namespace quarx::cmd::cluster::config
