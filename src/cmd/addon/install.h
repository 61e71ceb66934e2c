// Taking a version of an add-on from an index: the steps that install and upgrade share.
#pragma once

#include <string>

#include "lib/cli/command.h"
#include "lib/kube/factory.h"
#include "lib/term/streams.h"
#include "src/cmd/addon/indexes.h"

namespace quarx::cmd::addon {

struct InstallOptions {
  kube::Factory& factory;
  term::Streams streams;

  std::string name;
  bool force = false;
  // Empty is the newest; Complete then fills it in.
  std::string version;
  std::string index = kDefaultIndexName;
  std::string cluster_chart_version;
  std::string cluster_chart_repo;
  // A folder of manifests that takes the place of the indexes.
  std::string path;

  // The manifest that Complete chose.
  Addon addon;

  // --path and the two flags of the cluster chart.
  void AddSourceFlags(cli::Command& command);

  void Complete();

  // The platform must be installed and, unless forced, be of a version that the add-on accepts.
  void Validate() const;

  // Creates the Addon.
  void Run() const;

  // Makes `cluster create` offer the add-on's engine.
  void RegisterClusterChart() const;
};

}  // namespace quarx::cmd::addon
