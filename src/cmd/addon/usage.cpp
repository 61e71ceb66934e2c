#include "src/cmd/addon/usage.h"

#include <algorithm>
#include <optional>

#include "lib/term/color.h"
#include "src/types/labels.h"
#include "src/types/resources.h"
#include "src/util/lookups.h"
#include "src/util/names.h"
#include "src/util/prompt.h"

namespace quarx::cmd::addon {
namespace {

// The component definition that each sharding definition names, read once for all clusters and only when a
// sharding names one. A server that serves none has none.
class ShardingComponentDefs {
 public:
  explicit ShardingComponentDefs(const kube::Client& client) : client_(client) {}

  const std::string& Of(std::string_view sharding_def) {
    if (!names_) {
      names_.emplace();
      WithContext("failed to list resources for " + types::kShardingDefinitions.gvr().String(), [&] {
        util::IgnoreNotFound([&] {
          client_.ListPages(types::kShardingDefinitions, "", {}, [&](const Array& page) {
            for (const Value& definition : page) {
              (*names_)[data::GetString(definition, {"metadata", "name"})] =
                  data::GetString(definition, {"spec", "template", "compDef"});
            }
          });
        });
      });
    }
    return ValueOf(*names_, sharding_def);
  }

 private:
  const kube::Client& client_;
  std::optional<StringMap> names_;
};

ClusterUsage UsageOf(ShardingComponentDefs& sharding_component_defs, const Value& cluster) {
  ClusterUsage usage{
      .name = data::GetString(cluster, {"metadata", "name"}),
      .namespace_ = data::GetString(cluster, {"metadata", "namespace"}),
      .addon = data::GetString(cluster, {"metadata", "labels", types::kClusterDefinitionLabel}),
      .cluster_def = data::GetString(cluster, {"spec", "clusterDef"}),
  };
  for (const Value& component : data::GetArray(cluster, {"spec", "componentSpecs"})) {
    usage.component_defs.push_back(data::GetString(component, {"componentDef"}));
  }
  // A sharding runs on the definition of its template, and on that of its sharding definition when that
  // names another. One that is not found names none.
  for (const Value& sharding : data::GetArray(cluster, {"spec", "shardings"})) {
    const std::string own = data::GetString(sharding, {"template", "componentDef"});
    usage.component_defs.push_back(own);
    const std::string sharding_def = data::GetString(sharding, {"shardingDef"});
    usage.sharding_defs.push_back(sharding_def);
    if (sharding_def.empty()) continue;
    const std::string& resolved = sharding_component_defs.Of(sharding_def);
    if (!resolved.empty() && resolved != own) usage.component_defs.push_back(resolved);
  }
  return usage;
}

util::StringSet ListAddonObjects(const kube::Client& client, const kube::Resource& resource,
                                 const std::string& addon) {
  util::StringSet names;
  WithContext("failed to list resources for " + resource.gvr().String(), [&] {
    client.ListPages(resource, "", {}, [&](const Array& page) {
      for (const Value& object : page) {
        if (BelongsToAddon(object, addon)) names.insert(data::GetString(object, {"metadata", "name"}));
      }
    });
  });
  return names;
}

}  // namespace

bool BelongsToAddon(const Value& object, std::string_view addon) {
  return data::GetString(object, {"metadata", "annotations", types::kHelmReleaseNameAnnotation}) ==
         util::BuildAddonReleaseName(addon);
}

util::StringSet ListAddonDefinitions(const kube::Client& client, const std::string& addon) {
  return ListAddonObjects(client, types::kComponentDefinitions, addon);
}

AddonDefinitions ListAllAddonDefinitions(const kube::Client& client, const std::string& addon) {
  AddonDefinitions definitions{.component_defs = ListAddonDefinitions(client, addon)};
  util::IgnoreNotFound(
      [&] { definitions.sharding_defs = ListAddonObjects(client, types::kShardingDefinitions, addon); });
  util::IgnoreNotFound(
      [&] { definitions.cluster_defs = ListAddonObjects(client, types::kClusterDefinitions, addon); });
  return definitions;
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

bool ClusterUsage::Uses(std::string_view addon_name, const AddonDefinitions& definitions) const {
  const auto names_one = [&](const std::string& component_def) {
    return !DefinitionsNamedBy(component_def, definitions.component_defs).empty();
  };
  const auto is_addons = [&](const std::string& sharding_def) {
    return definitions.sharding_defs.contains(sharding_def);
  };
  return addon == addon_name || definitions.cluster_defs.contains(cluster_def) ||
         std::ranges::any_of(sharding_defs, is_addons) || std::ranges::any_of(component_defs, names_one);
}

std::vector<ClusterUsage> ListClusterUsage(const kube::Client& client) {
  std::vector<ClusterUsage> clusters;
  ShardingComponentDefs sharding_component_defs(client);
  client.ListPages(types::kClusters, "", {}, [&](const Array& page) {
    for (const Value& cluster : page) clusters.push_back(UsageOf(sharding_component_defs, cluster));
  });
  return clusters;
}

void CheckAddonUsedByCluster(const kube::Client& client, const Strings& addons,
                             const term::Streams& streams) {
  if (addons.empty()) return;
  std::vector<std::pair<std::string, AddonDefinitions>> definitions;
  for (const std::string& addon : addons)
    definitions.emplace_back(addon, ListAllAddonDefinitions(client, addon));

  std::string message = "There are addons are being used by clusters:\n";
  Strings in_use;
  for (const ClusterUsage& cluster : ListClusterUsage(client)) {
    Strings used;
    for (const auto& [addon, names] : definitions) {
      if (cluster.Uses(addon, names) && !Contains(used, addon)) used.push_back(addon);
    }
    if (used.empty()) continue;
    message += fmt::format("cluster name: {} namespace: {} addon: {}\n",
                           term::StyledShownText(term::kBoldGreen, cluster.name),
                           term::StyledShownText(term::kBoldYellow, cluster.namespace_),
                           term::StyledShownText(term::kBoldRed, Join(used, ",")));
    for (const std::string& addon : used) {
      if (!Contains(in_use, addon)) in_use.push_back(addon);
    }
  }
  if (in_use.empty()) return;
  message += fmt::format("In used addons [{}] to be deleted",
                         term::StyledShownText(term::kBoldRed, Join(in_use, ",")));
  util::Confirm(in_use, streams, term::ShownLines::Verbatim(message));
}

}  // namespace quarx::cmd::addon
