/*
 * Works out which cluster a command line is aimed at, and completes names that belong to it. The
 * completers ask the server when they run, not when they are made, and hold the factory by
 * reference, so the factory must outlive them. Components and instance templates are read from the
 * spec of the Cluster object that TargetCluster fetches, whereas instances are looked up as pods
 * by their label.
 */
#include "src/util/cluster_flags.h"

#include "src/types/labels.h"
#include "src/types/resources.h"
#include "src/util/completion.h"

namespace quarx::util {
namespace {

// Null until there is an argument.
Value TargetCluster(kube::Factory& factory, const cli::CompletionRequest& request) {
  // The arguments are tested before the flag is looked at, so "--cluster" without an argument
  // leads to no request.
  if (request.args.empty()) return nullptr;
  return factory.client().Get(types::kClusters, CompletionNamespace(factory, request),
                              GetClusterNameFromArgsOrFlag(request.command, request.args));
}

void AppendNames(Strings& names, const Array& entries) {
  for (const Value& entry : entries) names.push_back(data::GetString(entry, {"name"}));
}

}  // namespace

// The flag wins where both are given: "--cluster a" with the argument "b" gives "a". An empty flag
// counts as not given.
std::string GetClusterNameFromArgsOrFlag(const cli::Command& command, const Strings& args) {
  const cli::Flag* flag = command.flags().Find("cluster");
  if (flag != nullptr && !flag->text().empty()) return flag->text();
  return args.empty() ? "" : args.front();
}

cli::Flag& AddComponentFlag(kube::Factory& factory, cli::Command& command, std::string& component,
                            std::string_view usage) {
  return command.flags().String("component", component, usage).Completion(CompleteComponents(factory));
}

cli::Flag& AddComponentsFlag(kube::Factory& factory, cli::Command& command, Strings& components,
                             std::string_view usage) {
  return command.flags().StringSlice("components", components, usage).Completion(CompleteComponents(factory));
}

cli::Completer CompleteComponents(kube::Factory& factory) {
  return [&factory](const cli::CompletionRequest& request) {
    Strings names;
    AppendNames(names, data::GetArray(TargetCluster(factory, request), {"spec", "componentSpecs"}));
    return request.Matching(std::move(names));
  };
}

cli::Completer CompleteInstances(kube::Factory& factory) {
  return [&factory](const cli::CompletionRequest& request) {
    if (request.args.empty()) return Strings();
    // The argument "pg" gives the selector "app.kubernetes.io/instance=pg".
    const std::string selector = fmt::format("{}={}", types::kAppInstanceLabel, request.args.front());
    return CompGetResourceWithLabels(factory, kube::kPods, {selector}, {request.command, request.args, ""});
  };
}

cli::Completer CompleteInstanceTemplates(kube::Factory& factory) {
  return [&factory](const cli::CompletionRequest& request) {
    const Value cluster = TargetCluster(factory, request);
    Strings names;
    for (const Value& component : data::GetArray(cluster, {"spec", "componentSpecs"})) {
      AppendNames(names, data::GetArray(component, {"instances"}));
    }
    // A sharding keeps its instance templates one level deeper, under "template". The names from
    // both places go into one list, and a name that two components use stands there twice.
    for (const Value& sharding : data::GetArray(cluster, {"spec", "shardings"})) {
      AppendNames(names, data::GetArray(sharding, {"template", "instances"}));
    }
    return names;
  };
}

}  // namespace quarx::util
