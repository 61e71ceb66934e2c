// Shell completion of the names of objects on the server. A failure just means no candidates.
#pragma once

#include "lib/cli/command.h"
#include "lib/kube/factory.h"

namespace quarx::util {

// The names that begin with `typed`, of the objects that match all of the label selectors. For a namespaced
// kind it looks in the command's namespace.
Strings CompGetResourceWithLabels(kube::Factory& factory, const kube::Resource& resource,
                                  const Strings& selectors, const cli::CompletionRequest& request);

// For arguments: the names of that kind, less those that have been typed already.
cli::Completer ResourceNameCompletionFunc(kube::Factory& factory, const kube::Resource& resource);

// For a flag: all names of that kind.
cli::Completer ResourceFlagCompletionFunc(kube::Factory& factory, const kube::Resource& resource);

// Makes the command's own flag "cluster", if it has one, complete to the names of clusters.
void RegisterClusterCompletionFunc(cli::Command& command, kube::Factory& factory);

// The namespace in effect, also where the command's own flag "namespace" hides the global one.
std::string CompletionNamespace(kube::Factory& factory, const cli::CompletionRequest& request);

}  // namespace quarx::util
