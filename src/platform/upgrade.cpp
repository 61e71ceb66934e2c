#include "src/platform/upgrade.h"

#include <map>

#include "lib/base/log.h"
#include "lib/base/signals.h"
#include "src/platform/addons.h"
#include "src/platform/aftermath.h"
#include "src/platform/constraint_migration.h"
#include "src/platform/crds.h"
#include "src/platform/deployments.h"
#include "src/platform/names.h"
#include "src/platform/steps.h"
#include "src/platform/versions.h"
#include "src/printer/printer.h"
#include "src/util/addresses.h"
#include "src/util/installation.h"
#include "src/util/lookups.h"

namespace quarx::platform {
namespace {

bool HasValues(const helm::ValueOptions& options) {
  return !options.value_files.empty() || !options.values.empty() || !options.string_values.empty() ||
         !options.file_values.empty() || !options.json_values.empty();
}

std::string LocateRelease(const Options& options) {
  const util::DorvaneNamespace found = util::GetDorvaneNamespace(options.client(), options.namespace_);
  if (found.error) {
    printer::Warning(options.streams.out, "Failed to find deployed Dorvane.\n\n");
    Print(options.streams.out, "Use {} to install Dorvane.\n",
          options.Command("quarx dorvane install").Quoted());
    options.streams.out << "Use \"quarx dorvane status\" to get information in more details.\n";
  }
  return found.OrThrow();
}

helm::Release GetDVRelease(Options& options) {
  std::string& ns = options.helm_cfg.namespace_;
  if (ns.empty()) ns = LocateRelease(options);
  try {
    return util::helm::GetHelmRelease(options.helm_cfg, kReleaseName);
  } catch (const Error& error) {
    throw Error("failed to get Helm release: {} in namespace {}", error, ns);
  }
}

void ConfirmVersionChange(const InstallOptions& options, const std::string& current) {
  if (SemVer::ParseLenient(current) <= SemVer::ParseLenient(options.version)) {
    ValidateUpgradeVersion(current, options.version);
    ConfirmOperation(options.streams, fmt::format("Upgrade Dorvane from {} to {}", current, options.version));
    return;
  }
  const std::string warning = fmt::format(
      "Warning: You're attempting to downgrade Dorvane version from {} to {}, this action may cause your "
      "clusters and some Dorvane feature unavailable.\n"
      "Ensure you proceed after reviewing detailed release notes at {}.",
      current, options.version, util::kReleaseNotesUrl.Get());
  ConfirmOperation(options.streams,
                   term::ShownLines::Verbatim(term::StyledShownText(term::kBoldYellow, warning)));
}

using DeploymentsGetter = std::vector<kube::Deployment> (*)(const kube::Client&);

// A deployment that the upgrade has begun to stop, with what it runs, such as "Dorvane 1.0.2".
struct Stopping {
  std::string what;
  kube::Deployment deployment;
  StopAnswer answer = StopAnswer::kKnown;
};

// Read before the first stop, so that nothing but the stops comes between them.
std::optional<kube::Deployment> FindDeployment(const Options& options, DeploymentsGetter get) {
  std::optional<kube::Deployment> deployment;
  util::IgnoreNotFound([&] { deployment = FirstIn(options.helm_cfg.namespace_, get(options.client())); });
  return deployment;
}

void StopDeployment(const Options& options, std::string_view what,
                    const std::optional<kube::Deployment>& deployment, std::vector<Stopping>& stopping) {
  RunStep(options.streams.out, fmt::format("Stop {}", what), [&] {
    if (!deployment) {
      log::V(1, "deployment is not found, no need to stop");
      return;
    }
    LogDeployment(*deployment);
    stopping.push_back({std::string(what), *deployment});
    Stopping& stop = stopping.back();
    StopDeploymentObject(options.client(), stop.deployment, &stop.answer);
  });
}

// "Dorvane 1.0.2 and DataProtection in namespace "dv-system" are stopped", or "... may be stopped" where that
// could not be read.
std::string StoppedPhrase(const Strings& stopped, const Strings& unknown, std::string_view ns) {
  if (stopped.empty()) {
    return fmt::format("{} in namespace \"{}\" may be stopped", Join(unknown, " and "), ns);
  }
  std::string phrase = fmt::format("{} in namespace \"{}\" {} stopped", Join(stopped, " and "), ns,
                                   stopped.size() == 1 ? "is" : "are");
  if (!unknown.empty()) phrase += fmt::format(" and {} may be", Join(unknown, " and "));
  return phrase;
}

// Starts them with the replicas that each had before the stop, at least one, for where no run of quarx can:
// one command for each number of replicas.
std::string ScaleCommands(const InstallOptions& options,
                          const std::vector<const kube::Deployment*>& stopped) {
  std::map<int32_t, std::string> names;
  for (const kube::Deployment* deployment : stopped) {
    names[std::max(deployment->spec.replicas.value_or(1), 1)] += " " + ShellWord(deployment->metadata.name);
  }
  Strings commands;
  for (const auto& [replicas, words] : names) {
    commands.push_back(options
                           .Command(fmt::format("kubectl scale deployment{} -n {} --replicas={}", words,
                                                ShellWord(options.helm_cfg.namespace_), replicas))
                           .Quoted());
  }
  return Join(commands, " and ");
}

// An upgrade that ends once it has begun to stop the operators says which of them are stopped. Running it
// again repeats every step, and the chart starts them, unless the release was left in a status that an
// upgrade refuses, as when not even the failure could be recorded.
void AdviseOnStoppedOperators(const InstallOptions& options, const std::vector<Stopping>& stopping) {
  std::vector<kube::Deployment> deployments;
  for (const Stopping& each : stopping) deployments.push_back(each.deployment);
  const Aftermath after = ReadAftermath(options, deployments);
  Strings stopped;
  Strings unknown;
  std::vector<const kube::Deployment*> to_start;
  for (size_t i = 0; i < stopping.size(); ++i) {
    const std::optional<bool>& is_stopped = after.stopped[i];
    // A stop that had no answer may be carried out after the read.
    const bool may_stop = stopping[i].answer == StopAnswer::kMissing;
    if (is_stopped == false && !may_stop) continue;
    (is_stopped == true ? stopped : unknown).push_back(stopping[i].what);
    to_start.push_back(&stopping[i].deployment);
  }
  if (to_start.empty()) return;
  const std::string& ns = options.helm_cfg.namespace_;
  term::OutcomeStream out(options.streams);
  out << StoppedPhrase(stopped, unknown, ns);
  if (after.release && util::helm::UpgradeRefusal(*after.release)) {
    Print(out,
          ", and the release {} in namespace \"{}\" is {}, which an upgrade refuses: run {} to start {}\n",
          kReleaseName, ns, after.release->info.status, ScaleCommands(options, to_start),
          to_start.size() == 1 ? "it" : "them");
    return;
  }
  Print(out, ": run {} to go on\n", options.Again("quarx dorvane upgrade").Quoted());
}

// The constraints of the older API, read before the operators are stopped, as that is a pure read which may
// fail, and written back in the new API once the new definitions are in place.
class ConstraintMigration {
 public:
  ConstraintMigration(const InstallOptions& options, const std::string& current)
      : options_(options), conversion_(options.client(), current, options.version) {
    if (!conversion_.NeedConversion()) return;
    Step(fmt::format("Conversion old version[{}] CRs to new version[{}]", current, options.version),
         "conversion crs failed", [&] { constraints_ = conversion_.FetchAndConversionResources(); });
  }

  void UpgradeDefinitions(const CrdsFile& crds) const {
    std::ostream& out = options_.streams.out;
    Step("Upgrade CRDs", "upgrade crds failed", [&] { CreateOrUpdateCRDS(options_.client(), crds, out); });
    if (!conversion_.NeedConversion()) return;
    Step("update new version CRs", "update new crs failed",
         [&] { conversion_.UpdateNewVersionResources(constraints_); });
  }

 private:
  void Step(std::string_view title, std::string_view failure, const std::function<void()>& action) const {
    RunStep(options_.streams.out, title, [&] { WithContext(failure, action); });
  }

  const InstallOptions& options_;
  const VersionConversion conversion_;
  Array constraints_;
};

// The chart's own handling of the definitions is switched off, whatever the user says.
util::helm::InstallOpts UpgradeChartOptions(const InstallOptions& options) {
  util::helm::InstallOpts chart = options.ChartOptions();
  chart.value_opts.values.emplace_back("crd.enabled=false");
  return chart;
}

}  // namespace

void Upgrade(InstallOptions& options) {
  std::ostream& out = options.streams.out;
  log::V(1, "##### Start to upgrade Dorvane #####");
  const helm::Release release = GetDVRelease(options);
  const std::string& current = release.chart.metadata.version;
  options.version = util::TrimVersionPrefix(options.version);
  const std::string& target = options.version;

  if (target.empty() && !HasValues(options.value_opts)) {
    out << "Nothing to upgrade, --set, --version should be specified.\n";
    return;
  }
  if (current.empty()) {
    throw Error("Dorvane does not exist, try to run {} to install",
                options.Command("quarx dorvane install").Quoted());
  }
  // The chart is upgraded last, and a release that it would refuse must not have its operators stopped first.
  // An upgrade that failed has recorded its version too, and has left the operators stopped: it is run again.
  if (std::optional<Error> refusal = util::helm::UpgradeRefusal(release)) throw *std::move(refusal);
  if (target == current && !HasValues(options.value_opts) && release.info.status == helm::kStatusDeployed) {
    Print(out, "Current version {} is same with the upgraded version, no need to upgrade.\n", target);
    return;
  }
  Print(out, "Current Dorvane version {}.\n", term::CellText(current));
  options.CheckVersion(RequireVersions(options.client()));
  if (!options.auto_approve && !target.empty()) ConfirmVersionChange(options, current);

  AddRepoStep(out);
  // Whatever the chart's upgrade would refuse must not leave the operators stopped or the definitions
  // changed.
  const CrdsFile crds = WithContext("upgrade crds failed",
                                    [&] { return CrdsFile::Download(target.empty() ? current : target); });
  util::helm::InstallOpts chart = UpgradeChartOptions(options);
  chart.crds_first = crds.crds.value_or(std::vector<Value>());
  chart.CheckUpgrade(options.helm_cfg);
  const ConstraintMigration migration(options, current);
  std::optional<kube::Deployment> operator_deployment;
  std::optional<kube::Deployment> data_protection;
  if (!target.empty()) {
    operator_deployment = FindDeployment(options, util::GetDorvaneDeploys);
    data_protection = FindDeployment(options, util::GetDataProtectionDeploys);
  }
  std::vector<Stopping> stopping;
  // A signal from here on cancels the work, so that the user hears of what it has stopped.
  const SignalGuard cancellation(OnSignal::kCancel);
  const std::string phrase = target.empty() ? "" : "to " + target;
  try {
    if (!target.empty()) {
      RunStep(out, "Keep addons", [&] { KeepAddons(options.client()); });
      StopDeployment(options, "Dorvane " + ShownText(current), operator_deployment, stopping);
      StopDeployment(options, "DataProtection", data_protection, stopping);
    }
    migration.UpgradeDefinitions(crds);
    RunStep(out, "Upgrading Dorvane " + phrase, [&] { chart.Upgrade(options.helm_cfg); });
  } catch (const Error&) {
    AdviseOnStoppedOperators(options, stopping);
    throw;
  }
  if (options.quiet) return;
  term::OutcomeStream outcome(options.streams);
  Print(outcome, "\nDorvane has been upgraded {} SUCCESSFULLY!\n", phrase);
  PrintNextSteps(options);
}

void ConfigDVRelease(InstallOptions& options, const CheckedConfig* checked) {
  const std::string current =
      checked != nullptr ? checked->current : GetDVRelease(options).chart.metadata.version;
  if (!HasValues(options.value_opts)) {
    options.streams.out << "--set should be specified.\n";
    return;
  }
  util::helm::InstallOpts chart = UpgradeChartOptions(options);
  if (checked != nullptr) chart.checked = checked->checked;
  RunStep(options.streams.out, "Config Dorvane " + current, [&] { chart.Upgrade(options.helm_cfg); });
}

CheckedConfig CheckConfigDVRelease(InstallOptions& options, std::vector<Value> crds_first) {
  std::string current = GetDVRelease(options).chart.metadata.version;
  util::helm::InstallOpts chart = UpgradeChartOptions(options);
  chart.crds_first = std::move(crds_first);
  chart.CheckUpgrade(options.helm_cfg);
  return {std::move(current), chart.checked};
}

}  // namespace quarx::platform
