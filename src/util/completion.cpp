/*
 * Completes object names by asking the server for them. Both completers go through
 * CompGetResourceWithLabels, which gathers the names page by page, and the one for arguments then
 * drops those that are on the command line already.
 */
#include "src/util/completion.h"

#include "src/types/resources.h"

namespace quarx::util {

Strings CompGetResourceWithLabels(kube::Factory& factory, const kube::Resource& resource,
                                  const Strings& selectors, const cli::CompletionRequest& request) {
  // A kind without namespaces is listed with an empty one, even if the user gave "--namespace".
  const std::string ns = resource.namespaced() ? CompletionNamespace(factory, request) : "";
  Strings names;
  // Kubernetes reads the comma as "and", so an object must match every selector.
  factory.client().ListPages(resource, ns, {.label_selector = Join(selectors, ",")}, [&](const Array& items) {
    for (const Value& item : items) names.push_back(data::GetString(item, {"metadata", "name"}));
  });
  return request.Matching(std::move(names));
}

cli::Completer ResourceNameCompletionFunc(kube::Factory& factory, const kube::Resource& resource) {
  // The resource is copied into the completer, but the factory is held by reference and must
  // outlive it.
  return [&factory, resource](const cli::CompletionRequest& request) {
    Strings names = CompGetResourceWithLabels(factory, resource, {}, request);
    std::erase_if(names, [&](const std::string& name) { return Contains(request.args, name); });
    return names;
  };
}

cli::Completer ResourceFlagCompletionFunc(kube::Factory& factory, const kube::Resource& resource) {
  return [&factory, resource](const cli::CompletionRequest& request) {
    return CompGetResourceWithLabels(factory, resource, {}, request);
  };
}

void RegisterClusterCompletionFunc(cli::Command& command, kube::Factory& factory) {
  // A command without this flag is left as it is.
  if (cli::Flag* flag = command.flags().Find("cluster")) {
    flag->Completion(ResourceFlagCompletionFunc(factory, types::kClusters));
  }
}

std::string CompletionNamespace(kube::Factory& factory, const cli::CompletionRequest& request) {
  const cli::Flag* flag = request.command.FindFlag("namespace");
  // An empty flag counts as not given, and the factory's namespace is used.
  return flag != nullptr && !flag->text().empty() ? flag->text() : factory.Namespace();
}

}  // namespace quarx::util
