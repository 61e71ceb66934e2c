/*
 * Holds the part common to the commands that only display configuration: the shared flags, and the
 * walk over the selected components. Run fetches the cluster, makes a context for each name and
 * then calls the given printer once for each context.
 */
#include "src/cmd/cluster/config/observer.h"

#include "lib/base/format.h"
#include "src/util/cluster_flags.h"
#include "src/util/completion.h"
#include "src/util/components.h"

namespace quarx::cmd::cluster::config {

void ConfigObserverOptions::AddCommonFlags(cli::Command& command) {
  command.CompleteArgs(util::ResourceNameCompletionFunc(factory, types::kClusters));
  command.flags().StringSlice("config-specs", config_specs,
                              "Specify the name of the configuration template to describe. (e.g. for "
                              "corvel-mysql: --config-specs=mysql-3node-tpl)");
  util::AddComponentsFlag(
      factory, command, component_names,
      "Specify the component to describe. Leave it unset when the cluster has only one component.");
}

void ConfigObserverOptions::Run(const Strings& args,
                                const std::function<void(const ReconfigureContext&)>& print) const {
  const std::string& cluster_name = ClusterNameOf(args);
  const kube::Client& client = factory.client();
  const auto cluster = client.Get<apps::v1::Cluster>(factory.Namespace(), cluster_name, data::kShown);
  // The contexts are all made before anything is printed, so a name that cannot be resolved fails
  // without partial output. The key is the component name, so --components=mysql,mysql prints
  // mysql once.
  Map<ReconfigureContext> contexts;
  for (const std::string& name :
       component_names.empty() ? util::GetComponentsOrShards(cluster) : component_names) {
    // Uses the same reading options as the cluster above, those meant for display.
    const ReconfigureContext context = GenerateReconfigureContext(client, cluster, name, data::kShown);
    contexts.emplace(context.comp_name, context);
  }
  for (const auto& [name, context] : contexts) {
    Print(streams.out, "component: {}\n", name);
    print(context);
  }
}

}  // namespace quarx::cmd::cluster::config
