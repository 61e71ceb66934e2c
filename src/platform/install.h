// Installing the platform, and what upgrading it shares with that.
#pragma once

#include <string>

#include "lib/term/color.h"
#include "src/platform/options.h"
#include "src/util/helm/install.h"
#include "src/util/version.h"

namespace quarx::platform {

// An install is PreCheck, CompleteInstallOptions and Install, once each. Nothing is undone after a failure.
struct InstallOptions : Options {
  std::string version;
  // Leaves out the closing texts.
  bool quiet = false;
  bool create_namespace = false;
  // Whether to check the version, the environment and what an earlier installation has left.
  bool check = false;
  // Of an upgrade.
  bool auto_approve = false;
  helm::ValueOptions value_opts;

  std::string pod_anti_affinity;
  Strings topology_keys;
  StringMap node_labels;
  Strings tolerations_raw;

  // Set by PreCheck: the platform is to run beside an installed 0.9.
  bool upgrade_from_09 = false;
  // Set by PreCheck: the release has a record, in any status.
  bool release_recorded = false;

  // Changes nothing in the cluster.
  void PreCheck();
  // Turns the scheduling options into values of the chart.
  void CompleteInstallOptions();
  void Install();

  // With `check`, makes sure that the version is published, and prints what it will run on.
  void CheckVersion(const util::VersionRecord& versions) const;
  // For installing or upgrading the platform's release.
  util::helm::InstallOpts ChartOptions() const;
};

// The versions in the cluster, or else the error that kept one of them from being found.
util::VersionRecord RequireVersions(const kube::Client& client);

// Asks the user to type "yes".
void ConfirmOperation(const term::Streams& streams, const term::ShownLines& message);

void AddRepoStep(std::ostream& out);
// Ends the texts of a command that went well.
void PrintNextSteps(const Options& options);

}  // namespace quarx::platform
