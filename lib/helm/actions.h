// Install, upgrade and uninstall, as Helm 3 does them.
//
// Under a SignalGuard that cancels, an install or upgrade stops at the signal and records itself as failed.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/helm/cluster.h"
#include "lib/helm/storage.h"

namespace quarx::helm {

// Where releases live.
struct ActionConfig {
  // Nothing is contacted before the first action. `driver` is that of NewStorage.
  ActionConfig(kube::ConnectionFlags connection, std::string user_agent, std::string_view driver,
               LogFunction log);

  // Keeps releases in memory and touches no cluster.
  explicit ActionConfig(Capabilities capabilities);

  // Null without a cluster.
  std::unique_ptr<kube::Factory> factory;
  Cluster cluster;
  std::unique_ptr<Storage> storage;
};

// A cluster-scoped object, by the group and plural name of its kind.
struct ObjectName {
  std::string group;
  std::string resource;
  std::string name;
};

struct ReleaseOptions {
  std::string name;
  std::string namespace_;
  // Until the objects are ready and the jobs complete; for an uninstall, until the objects are gone.
  bool wait = false;
  // For the wait, and for each hook.
  Duration timeout = std::chrono::minutes(5);
  bool disable_hooks = false;
  // The definitions that the caller puts in place before the action, in this order, each in place of the one
  // of its name. The checks render as the action will render once they are served.
  std::vector<Value> crds_first;
  // Cluster-scoped objects that the caller gives the release's marks before the action, where they exist:
  // the checks take them as the release's.
  std::vector<ObjectName> marked_first;
  // What a check has rendered with, for the action that follows it, in place of the server's version and
  // APIs. Only while nothing but `crds_first` has changed the APIs since the check.
  std::optional<Capabilities> capabilities;
};

struct InstallOptions : ReleaseOptions {
  bool create_namespace = false;
  // Waits, and uninstalls the release again when it fails.
  bool atomic = false;
  // Renders, but changes and stores nothing.
  bool dry_run = false;
  // Puts the files of crds/ into the manifest too. Only for a configuration without a cluster.
  bool include_crds = false;
};

// An object that exists already is adopted when it carries the release's marks, and is an error otherwise.
Release Install(ActionConfig& config, Chart chart, const Object& values, const InstallOptions& options);

// Without any values, those of the current revision are used. The files of crds/ are not applied. A revision
// that cannot be decoded is left out, as Helm's storage leaves out every record that it cannot decode. That a
// last revision which cannot be decoded is refused is a rule of this program: left out, it would have the new
// revision's number clash with its record.
Release Upgrade(ActionConfig& config, Chart chart, Object values, const ReleaseOptions& options);

// These two are Install and Upgrade, stopped at their first write, which the server is only asked to answer:
// they throw what those would throw up to there. They choose the revisions, check the chart's dependencies,
// kubeVersion and the values against the schemas, render, build the objects of the new revision and, for an
// upgrade, of the current one, look at those that exist to see whether they may be taken over, and try the
// new record. They apply neither `crds_first` nor the files of crds/, but render and build as if the server
// served them: for an install, `crds_first` and then those files of crds/ that are not in the cluster. They
// give the capabilities that they rendered with.
Capabilities CheckInstall(ActionConfig& config, Chart chart, const Object& values,
                          const InstallOptions& options);
Capabilities CheckUpgrade(ActionConfig& config, Chart chart, Object values, const ReleaseOptions& options);

// Creates or patches what the files of crds/ define, and waits until the server serves it.
void UpdateCrds(const Cluster& cluster, const Chart& chart);
// The definitions that UpdateCrds puts in place.
std::vector<Value> ChartCrds(const Cluster& cluster, const Chart& chart);

// Deletes the objects, but for those to be kept, and then the release's history.
void Uninstall(ActionConfig& config, const ReleaseOptions& options);

}  // namespace quarx::helm
