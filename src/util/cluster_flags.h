// Flags that name a part of the cluster that a command is aimed at. Their completions offer nothing until
// there is an argument.
#pragma once

#include <string>
#include <string_view>

#include "lib/cli/command.h"
#include "lib/kube/factory.h"

namespace quarx::util {

// The command's own flag "cluster" (the global one names an entry of the kubeconfig), else the first
// argument, else the empty text.
std::string GetClusterNameFromArgsOrFlag(const cli::Command& command, const Strings& args);

// --component and --components, which complete to the cluster's components.
cli::Flag& AddComponentFlag(kube::Factory& factory, cli::Command& command, std::string& component,
                            std::string_view usage);
cli::Flag& AddComponentsFlag(kube::Factory& factory, cli::Command& command, Strings& components,
                             std::string_view usage);

// For Flag::Completion: the cluster's components, its pods and its instance templates.
cli::Completer CompleteComponents(kube::Factory& factory);
cli::Completer CompleteInstances(kube::Factory& factory);
cli::Completer CompleteInstanceTemplates(kube::Factory& factory);

}  // namespace quarx::util
