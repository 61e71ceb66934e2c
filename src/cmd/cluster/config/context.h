// What the server knows about the configuration of a cluster's component.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/kube/client.h"
#include "src/apis/apps/v1/cluster.h"
#include "src/apis/apps/v1/component_definition.h"
#include "src/configuration/classify.h"

namespace quarx::cmd::cluster::config {

struct ReconfigureContext {
  std::string cluster_name;
  // Of a component or of a sharding.
  std::string comp_name;
  apps::v1::ComponentDefinition cmpd;
  // Both are empty unless the component has a ParamConfigRenderer that lists parameters definitions.
  configuration::ConfigDescriptions configs;
  configuration::ParametersDefinitions parameters_defs;
};

// The first argument. Throws when there is none.
const std::string& ClusterNameOf(const Strings& args);

// Without a name it takes the first component, or else the first sharding. What only shows the context
// reads the definitions with data::kShown; what reconfigures from it reads them strictly.
ReconfigureContext GenerateReconfigureContext(const kube::Client& client, const apps::v1::Cluster& cluster,
                                              std::string_view comp_name,
                                              const data::DecodeOptions& reading = {});

// The config templates that `configs` uses, in the component definition's order. Their files are those of the
// template's own config map, not of the one rendered for the cluster.
std::vector<configuration::TemplateFiles> ResolveConfigTemplate(const kube::Client& client,
                                                                const ReconfigureContext& context);

}  // namespace quarx::cmd::cluster::config
