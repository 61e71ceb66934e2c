// Installs, upgrades and uninstalls a release: with retries, and only from a status in which that is safe.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "lib/helm/chart.h"
#include "lib/helm/value_options.h"
#include "src/util/helm/config.h"

namespace quarx::util::helm {

using quarx::helm::Release;

// The kinds of the errors that refuse a release for its status.
struct ErrNotDeployed {};
struct ErrNotUpgradable {};
// The kind of the error by which an install refuses a release that is deployed already, with its chart's
// version.
struct ErrDeployed {
  std::string version;
};

// What an install does with a release of its name that is deployed already: takes it for the one to install,
// or refuses it, for a caller that has looked for one itself and found none deployed. For a caller that found
// no record of the name at all, one in any status that the install finds is another install's, and is
// refused as a deployed one is.
enum class OnDeployed { kTake, kRefuse, kRefuseAny };

// What a check has found and loaded, for the action that follows it to take over rather than find again.
struct Checked {
  // The version that the chart was asked for at.
  std::string version;
  quarx::helm::Chart chart;
  // The user's, merged.
  Object values;
  // What the chart was rendered with, for the action to take over rather than ask the server again. It holds
  // only while nothing but the definitions that the check foresaw changes the server's APIs.
  std::optional<quarx::helm::Capabilities> capabilities;
};

struct InstallOpts {
  std::string name;
  // "repository/chart", a URL or a path.
  std::string chart;
  std::string namespace_;
  bool wait = false;
  // Empty is the newest for an install, and the installed app version for an upgrade.
  std::string version;
  // One less than the number of retries.
  int try_times = 0;
  bool create_namespace = false;
  quarx::helm::ValueOptions value_opts;
  // Of an install or upgrade; zero is ten minutes.
  Duration timeout{0};
  // Of an install.
  bool atomic = false;
  // These two are of an uninstall. With the second, deleting the records that a failed one leaves counts as
  // success.
  bool disable_hooks = false;
  bool force_uninstall = false;
  // When present, even as false, an install renders without a cluster, and the last two apply.
  std::optional<bool> dry_run;
  std::string output_dir;
  bool include_crd = false;
  // The definitions that the caller puts in place before Install or Upgrade, each in place of the one of its
  // name: the checks render as the action will once the server serves them.
  std::vector<Value> crds_first;
  // Cluster-scoped objects that the caller gives the release's marks before Install or Upgrade: the checks
  // take them as the release's.
  std::vector<quarx::helm::ObjectName> marked_first;

  // Of an install without a dry run.
  OnDeployed on_deployed = OnDeployed::kTake;

  // Set by the checks below.
  std::shared_ptr<const Checked> checked;

  // A release that is deployed already is given as it is, unless `on_deployed` refuses it.
  Release Install(const Config& config) const;

  // The values of the installed revision, its chart's defaults among them, win over the new chart's defaults.
  void Upgrade(const Config& config) const;

  // Do all that Install and Upgrade do short of a change, by the same steps and with their retries, and throw
  // what those would throw: they choose the release and apply the rule of its status, find and load the
  // chart, merge the values, and run the Helm layer's install or upgrade up to its first write. They keep the
  // chart and the merged values in `checked`, and the capabilities that they rendered with, for the Install
  // or Upgrade that follows, which chooses the release and renders again. An upgrade's check foresees the
  // chart's files of crds/ too, which Upgrade puts in place before it renders.
  void CheckInstall(const Config& config);
  void CheckUpgrade(const Config& config);

  // Gives `config` the release's namespace if it has none. A signal only prints a message. The result is the
  // failure that `force_uninstall` has overridden, if any.
  std::optional<Error> Uninstall(Config& config) const;

  // The newest revision, which must be deployed, or for an upgrade also failed or superseded.
  Release GetInstalled(const ActionConfig& config) const;
  Release GetInstalledForUpgrade(const ActionConfig& config) const;

  // Deletes the Secrets of the uninstalling and superseded revisions, and tells how many there were.
  size_t RemoveRemainSecrets(const ActionConfig& config) const;

 private:
  // With `check`, they stop short of the first change, and fill it.
  Release TryInstall(ActionConfig& config, std::optional<Checked>* check) const;
  void TryUpgrade(ActionConfig& config, std::optional<Checked>* check) const;
  // The chart at that version, and the user's values: those of `checked` when it has them.
  Checked Find(std::string_view chart_version) const;
  std::optional<Error> TryUninstall(ActionConfig& config) const;
};

// Why an upgrade refuses the release whose newest revision this is, if it does: an upgrade asks this before
// anything else, and so may a caller that has work to do before it.
std::optional<Error> UpgradeRefusal(const Release& release);

// The user's values over the chart's defaults.
Object GetValues(std::string_view release, const Config& config);

// The newest revision, whatever its status.
Release GetHelmRelease(const Config& config, std::string_view release);

bool ReleaseNotFound(const Error& error);

}  // namespace quarx::util::helm
