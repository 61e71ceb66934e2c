// What configure and edit-config share. Neither writes a file: each checks a change of parameters, and asks
// the operator to make it with a "Reconfiguring" request.
#pragma once

#include <string>
#include <string_view>

#include "src/cmd/cluster/config/context.h"
#include "src/cmd/cluster/ops/operations.h"

namespace quarx::cmd::cluster::config {

inline constexpr char kRestartWarning[] =
    "The parameter change incurs a cluster restart, which brings the cluster down for a while. Enter to "
    "continue...\n, ";

struct ConfigOpsOptions {
  ConfigOpsOptions(kube::Factory& factory, const term::Streams& streams);

  void BuildReconfigureCommonFlags(cli::Command& command);

  // Reads the context, and fills in the component, the file and the template that the user has left open. Of
  // several components only the first is looked at; the request gives them all the same parameters.
  void ResolveTarget();

  void Submit(const configuration::ParameterTexts& key_values);

  // The config map that holds the cluster's files of the component's template.
  std::string StoredName(std::string_view spec) const {
    return configuration::GetComponentCfgName(context.cluster_name, context.comp_name, spec);
  }

  const term::Streams& streams() const { return ops.create.streams; }
  // What is said on the way. A dry run prints the request alone, and asks nothing.
  std::ostream& progress() const { return ops.create.ProgressStream(); }
  bool dry_run() const { return ops.create.GetDryRunStrategy() != action::DryRunStrategy::kNone; }
  // The warning before the question. A dry run asks none, and so only tells of a restart, in a line of its
  // own.
  void WarnBeforeAsking(std::string_view warning) const;

  ops::OperationsOptions ops;
  Strings parameters;
  std::string config_spec;
  std::string config_file;
  std::string local_file_path;
  bool force_restart = false;
  bool replace_file = false;

  // As the user named it, so possibly empty.
  std::string component_name;
  ReconfigureContext context;
};

}  // namespace quarx::cmd::cluster::config
