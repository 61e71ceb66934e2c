/*
 * Works out which configuration belongs to a component or sharding of a cluster.
 * GenerateReconfigureContext goes from the name to a component definition, from there to the one
 * matching renderer, and from the renderer to its parameters definitions and config descriptions.
 * ResolveConfigTemplate takes the finished context and reads the config maps behind the templates
 * that its descriptions use. Lookups that find nothing usable end in an Error, except that a
 * component without a renderer is valid and leaves the context's configs empty.
 */
#include "src/cmd/cluster/config/context.h"

#include "lib/base/format.h"
#include "lib/kube/config_map.h"
#include "src/util/components.h"
#include "src/util/lookups.h"

namespace quarx::cmd::cluster::config {
namespace {

using apps::v1::ComponentDefinition;
using parameters::v1alpha1::ParamConfigRenderer;

// Components are searched before shardings, so a component wins if both have the name. The result
// may be empty, which the caller has to check.
std::string ResolveComponentDefName(const kube::Client& client, const apps::v1::Cluster& cluster,
                                    std::string_view name) {
  if (const auto* component = FindByName(cluster.spec.componentSpecs, name)) return component->componentDef;
  const auto* sharding = FindByName(cluster.spec.shardings, name);
  if (sharding == nullptr) {
    throw Error(
        "cluster[name={}] does not have component[name={}]. Please check that --component is spelled "
        "correctly.",
        cluster.metadata.name, name);
  }
  std::string definition = util::ShardingComponentDef(client, *sharding);
  // Only a sharding that names a ShardingDefinition is reported here. Without one the empty name
  // is returned, and GenerateReconfigureContext throws its own error for it.
  if (definition.empty() && !sharding->shardingDef.empty()) {
    throw Error("the referenced ShardingDefinition has no ComponentDefinition");
  }
  return definition;
}

// An empty one when the definition has none.
ParamConfigRenderer ResolveComponentConfigRender(const kube::Client& client, const ComponentDefinition& cmpd,
                                                 const data::DecodeOptions& reading) {
  ParamConfigRenderer match;
  Strings names;
  for (ParamConfigRenderer& renderer : client.List<ParamConfigRenderer>({}, {}, reading)) {
    const std::string& version = renderer.spec.serviceVersion;
    if (renderer.spec.componentDef != cmpd.metadata.name) continue;
    // A renderer without a service version fits any version of the definition. For a definition at
    // 8.0, renderers with "" and "8.0" both match, which is then ambiguous, while one with "5.7"
    // is skipped.
    if (!version.empty() && version != cmpd.spec.serviceVersion) continue;
    names.push_back(renderer.metadata.name);
    // The move comes last because `version` and the name pushed above refer to the renderer's own
    // fields.
    match = std::move(renderer);
  }
  if (names.size() > 1) {
    throw Error("the ParamConfigRenderer is ambiguous which referenced cmpd[{}], prcs: [{}]",
                cmpd.metadata.name, FormatList(names));
  }
  return match;
}

}  // namespace

// The result refers into `args`, so it must not outlive them.
const std::string& ClusterNameOf(const Strings& args) {
  if (args.empty() || args.front().empty()) throw Error("cluster name should be specified, using --help.");
  return args.front();
}

ReconfigureContext GenerateReconfigureContext(const kube::Client& client, const apps::v1::Cluster& cluster,
                                              std::string_view comp_name,
                                              const data::DecodeOptions& reading) {
  ReconfigureContext context = {.cluster_name = cluster.metadata.name, .comp_name = std::string(comp_name)};
  if (comp_name.empty()) {
    const Strings names = util::GetComponentsOrShards(cluster);
    if (names.empty()) throw Error("cluster not have any component or sharding");
    context.comp_name = names.front();
  }

  const std::string cmpd_name = ResolveComponentDefName(client, cluster, context.comp_name);
  if (cmpd_name.empty()) throw Error("the referenced ComponentDefinition is empty");
  context.cmpd = client.Get<ComponentDefinition>("", cmpd_name, reading);

  ParamConfigRenderer renderer = ResolveComponentConfigRender(client, context.cmpd, reading);
  for (const std::string& name : renderer.spec.parametersDefs) {
    context.parameters_defs.push_back(client.Get<configuration::ParametersDefinition>("", name, reading));
  }
  // The descriptions are handed over only along with parameters definitions, which keeps the two
  // fields empty together.
  if (!context.parameters_defs.empty()) context.configs = std::move(renderer.spec.configs);
  return context;
}

std::vector<configuration::TemplateFiles> ResolveConfigTemplate(const kube::Client& client,
                                                                const ReconfigureContext& context) {
  const auto& declared = context.cmpd.spec.configs;
  // Holds the templates still to be read. A template that several files share is entered once.
  util::StringSet used;
  for (const auto& description : context.configs) {
    if (FindByName(declared, description.templateName) == nullptr) {
      throw Error("cannot find config spec[{}] for component[name={}] in the cluster[name={}]",
                  description.templateName, context.comp_name, context.cluster_name);
    }
    used.insert(description.templateName);
  }
  std::vector<configuration::TemplateFiles> templates;
  for (const apps::v1::ComponentFileTemplate& each : declared) {
    // Erasing tests and marks in one step: it gives 0 for a template that no description uses, and
    // also for a name already handled, so no template is read twice.
    if (used.erase(each.name) == 0) continue;
    const auto source =
        util::GetResourceObjectFromGVR<kube::ConfigMap>(client, each.namespace_, each.template_);
    templates.push_back({each.name, Keys(source.data)});
  }
  return templates;
}

}  // namespace quarx::cmd::cluster::config
