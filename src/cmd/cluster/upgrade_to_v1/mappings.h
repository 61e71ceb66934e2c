// How the engines of legacy clusters are named in v1.
//
// A legacy cluster names its engine either by a cluster version, with a reference for each component, or by
// the component definitions of the 0.9 add-ons. The names of v1 definitions end in the version of their
// add-on, so only their prefixes can be known here.
#pragma once

#include <optional>
#include <string_view>

namespace quarx::cmd::cluster::upgrade_to_v1 {

struct ComponentDefRefConvert {
  std::string_view cluster_version;
  std::string_view component_def_ref;
  std::string_view cmpd_prefix;
  std::string_view service_version;
};

bool IsKnownClusterVersion(std::string_view cluster_version);

// Null when there is none.
const ComponentDefRefConvert* FindComponentDefRef(std::string_view cluster_version,
                                                  std::string_view component_def_ref);

// The prefix of the v1 definitions that succeed one of 0.9.
std::optional<std::string_view> FindComponentDefPrefix(std::string_view component_def);

// Whether a v1 definition is among those that the prefix stands for.
bool BelongsToPrefix(std::string_view definition, std::string_view prefix);

// Nothing when the service version stays.
std::optional<std::string_view> FindNewServiceVersion(std::string_view component_def,
                                                      std::string_view service_version);

// The system account that the connection credential of a cluster with a cluster version belongs to.
struct DefinitionAccount {
  std::string_view cluster_definition;
  // As the cluster definition names it: what the cluster's component gives as its componentDefRef.
  std::string_view component;
  std::string_view account;
};

// Null when there is none.
const DefinitionAccount* FindAccount(std::string_view cluster_definition);

}  // namespace quarx::cmd::cluster::upgrade_to_v1
