/*
 * Takes an install from its first checks to the closing text. PreCheck settles the namespace and
 * version and sets upgrade_from_09 and release_recorded, which steer the later calls.
 * CompleteInstallOptions must run before Install, because CheckChart builds the chart's options
 * from the values that it adds. Install then checks the chart before anything is written to the
 * cluster, and hands the same checked chart to the writing steps, either directly or through
 * InstallBeside09.
 */
#include "src/platform/install.h"

#include "lib/base/format.h"
#include "lib/base/log.h"
#include "lib/data/json.h"
#include "src/platform/addons.h"
#include "src/platform/crds.h"
#include "src/platform/image_registry.h"
#include "src/platform/names.h"
#include "src/platform/objects.h"
#include "src/platform/older_layout.h"
#include "src/platform/steps.h"
#include "src/platform/versions.h"
#include "src/printer/printer.h"
#include "src/util/helm/repo.h"
#include "src/util/installation.h"
#include "src/util/prompt.h"
#include "src/util/provider.h"
#include "src/util/scheduling.h"

namespace quarx::platform {
namespace {

// Lets the operators run on the nodes that are set aside for them.
constexpr char kControllerToleration[] = "dv-controller=true:NoSchedule";
constexpr int kTryTimes = 2;

// The default namespace dv-system switches creation on, so the lookup is skipped for it. With
// another name and no create_namespace the cluster is asked, and a missing namespace ends the
// install here.
void CheckNamespace(InstallOptions& options) {
  if (options.helm_cfg.namespace_.empty()) options.helm_cfg.namespace_ = options.namespace_;
  if (options.namespace_ == kDefaultNamespace) options.create_namespace = true;
  Print(options.streams.out, "Dorvane will be installed to namespace \"{}\"\n", options.helm_cfg.namespace_);
  if (options.create_namespace || options.client().Find(kube::kNamespaces, "", options.namespace_)) return;
  throw Error("namespace {} not found, please use --create-namespace to create it", options.namespace_);
}

// No add-ons are passed, so only the platform's own release and its definitions are searched.
// Leftover config maps a and b give the line "configmaps: a,b" and refuse the install, while
// volumes and claims alone do not.
void CheckRemainedResource(const InstallOptions& options) {
  if (!options.check) return;
  const GatheredObjects gathered = GetDVObjects(options.client(), options.namespace_, {});
  if (gathered.error) {
    // A failed read is only reported: whatever could be gathered is still judged below.
    printer::PrintShown(options.streams.err, "Failed to get resources left by Dorvane before: {}\n",
                        *gathered.error);
  }
  std::string lines;
  for (const auto& [resource, names] : GetRemainedResource(gathered.objects)) {
    lines += fmt::format("  {}: {}\n", resource, Join(names, ","));
  }
  if (lines.empty()) return;
  throw Error("there are resources left by previous Dorvane version, try to run {} to clean up\n{}",
              options.Command("quarx dorvane uninstall").Quoted(), lines);
}

// The chart's options, with the image registry among the values, checked as far as the Helm layer goes
// without a change, and the definitions that go before it.
struct CheckedChart {
  util::helm::InstallOpts chart;
  // Kept beside the chart's values because InstallChart saves it once the install has gone
  // through.
  std::string registry;
  // Downloaded once, so that the definitions written later are the very ones that were checked.
  CrdsFile crds;
};

Error RepeatedInstallation(std::string_view installed) {
  return Error("Dorvane {} already exists, repeated installation is not supported", installed);
}

// Only the not-found error means that there is no record. Any other failure is passed on, as
// CheckChart would otherwise choose how strictly to refuse from a guess.
bool IsReleaseRecorded(const util::helm::Config& config) {
  try {
    util::helm::GetHelmRelease(config, kReleaseName);
    return true;
  } catch (const Error& error) {
    if (util::helm::ReleaseNotFound(error)) return false;
    throw;
  }
}

// PreCheck has found no installation: a release that is deployed now, or one in any status where PreCheck
// found no record of it, is another install's.
void RefusingAnotherInstall(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& error) {
    // Gives the same message as PreCheck does for an installed version. Other errors pass
    // unchanged.
    if (const auto* deployed = error.Find<util::helm::ErrDeployed>())
      throw RepeatedInstallation(deployed->version);
    throw;
  }
}

// The order matters: the registry must be among the values before ChartOptions reads them, and the
// definitions and flags must be set before CheckInstall judges the chart. The registry stays in
// the options afterwards, so a second call would append it again.
CheckedChart CheckChart(InstallOptions& options) {
  std::string registry =
      ChooseImageRegistry(options.value_opts.values, options.client(), options.streams.err);
  if (!registry.empty()) {
    log::V(1, "Use image registry {}", registry);
    options.value_opts.values.push_back(fmt::format("{}={}", kImageRegistryValue, registry));
  }
  CheckedChart checked{options.ChartOptions(), std::move(registry), WithContext("install crds failed", [&] {
                         return CrdsFile::Download(options.version);
                       })};
  // Install's check also returns this list to InstallBeside09, which checks the restart of the old
  // release against it.
  checked.chart.crds_first = checked.crds.crds.value_or(std::vector<Value>());
  // Beside 0.9 these shared objects get their new owner only after this check, shortly before the
  // install, so the chart has to be told of them.
  if (options.upgrade_from_09) checked.chart.marked_first = HandedOverObjects();
  checked.chart.on_deployed =
      options.release_recorded ? util::helm::OnDeployed::kRefuse : util::helm::OnDeployed::kRefuseAny;
  RefusingAnotherInstall([&] { checked.chart.CheckInstall(options.helm_cfg); });
  return checked;
}

// The registry is saved only after Install has returned, so a failed install leaves the setting
// alone. An empty one is not saved, as the choice was then the chart's.
void InstallChart(const InstallOptions& options, const CheckedChart& checked) {
  // Refused here as well as in CheckChart, since another install may have finished between the
  // two.
  RefusingAnotherInstall([&] { checked.chart.Install(options.helm_cfg); });
  if (!checked.registry.empty()) SaveImageRegistry(checked.registry, options.streams.err);
}

void PrintOutcome(const InstallOptions& options) {
  term::OutcomeStream out(options.streams);
  const std::string& ns = options.helm_cfg.namespace_;
  // Without waiting, the operators may not run yet, so the other text claims only that the install
  // has begun.
  if (options.wait) {
    Print(out, "\nDorvane {} installed to namespace {} SUCCESSFULLY!\n", options.version, ns);
  } else {
    Print(out, "\nDorvane {} is installing to namespace {}.\n", options.version, ns);
    out << "You can check the Dorvane status by running \"quarx dorvane status\"\n";
  }
  PrintNextSteps(options);
}

// All that an install writes when there is no older layout to move from.
void InstallRelease(InstallOptions& options, const CheckedChart& chart) {
  std::ostream& out = options.streams.out;
  // The definitions go before the chart, for the server refuses objects of a kind that it does not
  // know yet.
  RunStep(out, "Create CRDs", [&] {
    WithContext("install crds failed", [&] { CreateOrUpdateCRDS(options.client(), chart.crds, out); });
  });
  RunStep(out, "Install Dorvane " + options.version, [&] { InstallChart(options, chart); });
  try {
    WaitAddonsEnabled(options);
  } catch (const Error&) {
    // The chart is installed by now and stays so. The hint appears even with `quiet`, and the
    // error still reaches the caller.
    term::OutcomeStream(options.streams)
        << "Failed to wait for auto-install addons to be enabled, run \"quarx dorvane status\" to check the "
           "status\n";
    throw;
  }
  if (!options.quiet) PrintOutcome(options);
}

}  // namespace

// CheckNamespace comes first, as it may fill in the Helm namespace in which the release is then
// looked up. An installed 0.9 is let through for a side-by-side install, any other installed
// version is refused.
void InstallOptions::PreCheck() {
  CheckNamespace(*this);
  release_recorded = IsReleaseRecorded(helm_cfg);
  // Trimmed once here, so that the comparison with 0.9, the check for published versions and the
  // chart's options all see the same form.
  version = util::TrimVersionPrefix(version);
  const util::VersionRecord versions = RequireVersions(client());
  const std::string& installed = versions.platform_version;

  upgrade_from_09 = CheckUpgradeFrom09(installed, version);
  if (upgrade_from_09) {
    PreCheckUpgradeFrom09(*this, installed);
  } else if (!installed.empty()) {
    throw RepeatedInstallation(installed);
  } else {
    // Searched only when no version is installed: beside 0.9, the objects of the running platform
    // would count as leftovers.
    CheckRemainedResource(*this);
  }
  CheckVersion(versions);
}

void InstallOptions::CheckVersion(const util::VersionRecord& versions) const {
  if (!check) return;
  CheckVersionsExist({version}, streams.err);

  const std::string kubernetes = util::GetK8sSemVer(versions.kubernetes_version);
  if (kubernetes.empty()) throw Error("failed to get kubernetes version");
  Print(streams.out, "Kubernetes version {}\n", kubernetes);

  const util::K8sProvider provider = WithContext("failed to get kubernetes provider", [&] {
    return util::GetK8sProvider(versions.kubernetes_version, client());
  });
  if (util::IsCloud(provider)) Print(streams.out, "Kubernetes provider {}\n", String(provider));
  Print(streams.out, "quarx version {}\n", versions.cli_version);
}

// Each option becomes one key=JSON entry, which carries nested objects and lists whole.
void InstallOptions::CompleteInstallOptions() {
  const auto set_json = [&](std::string_view key, const Value& value) {
    value_opts.json_values.push_back(fmt::format("{}={}", key, data::ToJson(value)));
  };
  if (!pod_anti_affinity.empty() || !topology_keys.empty()) {
    set_json("affinity.podAntiAffinity",
             data::Encode(util::BuildPodAntiAffinity(pod_anti_affinity, topology_keys)));
  }
  if (const auto affinity = util::BuildNodeAffinity(node_labels)) {
    set_json("affinity.nodeAffinity", data::Encode(*affinity));
  }
  // Added before the list is built, so the chart gets this toleration beside the user's, or alone
  // if there are none. A second call would add it twice.
  tolerations_raw.emplace_back(kControllerToleration);
  set_json("tolerations", util::BuildTolerations(tolerations_raw));
}

// What the chart's install would refuse is refused before the first write. The repository comes first, as the
// chart is found through it.
void InstallOptions::Install() {
  AddRepoStep(streams.out);
  // Filled by `check` and read by `install`, which both hold it by reference, so `install` must
  // not run first.
  std::optional<CheckedChart> chart;
  const auto check = [&] {
    chart = CheckChart(*this);
    return chart->chart.crds_first;
  };
  const auto install = [&] { InstallRelease(*this, *chart); };
  if (upgrade_from_09) {
    // InstallBeside09 calls `check` while the old operators still run, and `install` only after it
    // has stopped them.
    InstallBeside09(*this, check, install);
  } else {
    check();
    install();
  }
}

// Holds what an install and an upgrade share. CheckChart adds crds_first, marked_first and
// on_deployed to the result.
util::helm::InstallOpts InstallOptions::ChartOptions() const {
  return {.name = kReleaseName,
          .chart = kChartReference,
          .namespace_ = helm_cfg.namespace_,
          .wait = wait,
          .version = version,
          .try_times = kTryTimes,
          .create_namespace = create_namespace,
          .value_opts = value_opts,
          .timeout = timeout};
}

// The error comes inside the result and is thrown here, so that no caller takes an empty
// platform_version after a failed read for a cluster without the platform.
util::VersionRecord RequireVersions(const kube::Client& client) {
  util::VersionInfo info = util::GetVersionInfo(&client);
  if (info.error) throw *info.error;
  return std::move(info.versions);
}

void ConfirmOperation(const term::Streams& streams, const term::ShownLines& message) {
  util::Confirm({}, streams, message, "Please type 'Yes/yes' to confirm your operation:");
}

void AddRepoStep(std::ostream& out) {
  RunStep(out, fmt::format("Add and update repo {}", util::helm::kPlatformRepo), AddPlatformRepo);
}

void PrintNextSteps(const Options& options) {
  options.streams.out << R"(
-> Basic commands for cluster:
    quarx cluster create -h     # help information about creating a database cluster
    quarx cluster list          # list all database clusters
    quarx cluster describe <cluster name>  # get cluster information

-> Uninstall Dorvane:
)";
  Print(options.streams.out, "    {}\n", options.Command("quarx dorvane uninstall").Line());
}

}  // namespace quarx::platform
