#include "src/cmd/addon/usage.h"

#include <algorithm>

#include "src/printer/printer.h"
#include "src/types/labels.h"
#include "src/types/resources.h"
#include "src/util/installation.h"
#include "src/util/names.h"
#include "src/util/prompt.h"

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

bool BelongsToAddon(const Value& object, std::string_view addon) {
  return data::GetString(object, {"metadata", "annotations", types::kHelmReleaseNameAnnotation}) ==
         util::BuildAddonReleaseName(addon);
}

util::StringSet ListAddonDefinitions(const kube::Client& client, const std::string& addon) {
  util::StringSet names;
  WithContext("failed to list resources for " + types::kComponentDefinitions.gvr().String(), [&] {
    client.ListPages(types::kComponentDefinitions, "", {}, [&](const Array& page) {
      for (const Value& definition : page) {
        if (BelongsToAddon(definition, addon)) {
          names.insert(data::GetString(definition, {"metadata", "name"}));
        }
      }
    });
  });
  return names;
}

util::StringSet DefinitionsNamedBy(std::string_view component_def, const util::StringSet& definitions) {
  if (component_def.empty()) return {};
  if (definitions.contains(component_def)) return {std::string(component_def)};
  util::StringSet fitting;
  for (const std::string& definition : definitions) {
    if (util::PrefixOrRegexMatched(definition, component_def)) fitting.insert(definition);
  }
  return fitting;
}

bool ClusterUsage::Uses(std::string_view addon_name, const util::StringSet& definitions) const {
  return addon == addon_name || std::ranges::any_of(component_defs, [&](const std::string& component_def) {
           return !DefinitionsNamedBy(component_def, definitions).empty();
         });
}

std::vector<ClusterUsage> ListClusterUsage(const kube::Client& client) {
  std::vector<ClusterUsage> clusters;
  client.ListPages(types::kClusters, "", {}, [&](const Array& page) {
    for (const Value& cluster : page) clusters.push_back(UsageOf(cluster));
  });
  return clusters;
}

void CheckAddonUsedByCluster(const kube::Client& client, const Strings& addons,
                             const term::Streams& streams) {
  if (addons.empty()) return;
  std::vector<std::pair<std::string, util::StringSet>> definitions;
  for (const std::string& addon : addons)
    definitions.emplace_back(addon, ListAddonDefinitions(client, addon));

  std::string message = "There are addons are being used by clusters:\n";
  Strings in_use;
  for (const ClusterUsage& cluster : ListClusterUsage(client)) {
    Strings used;
    for (const auto& [addon, names] : definitions) {
      if (cluster.Uses(addon, names) && !Contains(used, addon)) used.push_back(addon);
    }
    if (used.empty()) continue;
    message += fmt::format("cluster name: {} namespace: {} addon: {}\n", printer::BoldGreen(cluster.name),
                           printer::BoldYellow(cluster.namespace_), printer::BoldRed(Join(used, ",")));
    for (const std::string& addon : used) {
      if (!Contains(in_use, addon)) in_use.push_back(addon);
    }
  }
  if (in_use.empty()) return;
  message += fmt::format("In used addons [{}] to be deleted", printer::BoldRed(Join(in_use, ",")));
  util::Confirm(in_use, streams, message);
}

}  // namespace quarx::cmd::addon
