#include "src/cmd/addon/usage.h"

#include "src/printer/printer.h"
#include "src/types/labels.h"
#include "src/types/resources.h"
#include "src/util/prompt.h"
#include "src/util/selectors.h"

namespace quarx::cmd::addon {
namespace {

ClusterUsage UsageOf(const Value& cluster) {
  ClusterUsage usage{
      .name = data::GetString(cluster, {"metadata", "name"}),
      .namespace_ = data::GetString(cluster, {"metadata", "namespace"}),
      .addon = data::GetString(cluster, {"metadata", "labels", types::kClusterDefinitionLabel}),
  };
  for (const Value& component : data::GetArray(cluster, {"spec", "componentSpecs"})) {
    usage.component_defs.push_back(data::GetString(component, {"componentDef"}));
  }
  for (const Value& sharding : data::GetArray(cluster, {"spec", "shardings"})) {
    usage.component_defs.push_back(data::GetString(sharding, {"template", "componentDef"}));
  }
  return usage;
}

}  // namespace

std::vector<ClusterUsage> ListClusterUsage(const kube::Client& client, const std::string& selector) {
  std::vector<ClusterUsage> clusters;
  client.ListPages(types::kClusters, "", {.label_selector = selector}, [&](const Array& page) {
    for (const Value& cluster : page) clusters.push_back(UsageOf(cluster));
  });
  return clusters;
}

void CheckAddonUsedByCluster(const kube::Client& client, const Strings& addons,
                             const term::Streams& streams) {
  // Without names the selector would match every cluster.
  if (addons.empty()) return;

  std::string message = "There are addons are being used by clusters:\n";
  Strings in_use;
  for (const ClusterUsage& cluster : ListClusterUsage(client, util::BuildClusterLabel("", addons))) {
    message += fmt::format("cluster name: {} namespace: {} addon: {}\n", printer::BoldGreen(cluster.name),
                           printer::BoldYellow(cluster.namespace_), printer::BoldRed(cluster.addon));
    if (!Contains(in_use, cluster.addon)) in_use.push_back(cluster.addon);
  }
  if (in_use.empty()) return;
  message += fmt::format("In used addons [{}] to be deleted", printer::BoldRed(Join(in_use, ",")));
  util::Confirm(in_use, streams, message);
}

}  // namespace quarx::cmd::addon
