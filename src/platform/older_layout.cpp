#include "src/platform/older_layout.h"

#include "lib/base/format.h"
#include "lib/base/signals.h"
#include "src/platform/aftermath.h"
#include "src/platform/deployments.h"
#include "src/platform/names.h"
#include "src/platform/steps.h"
#include "src/platform/upgrade.h"
#include "src/types/labels.h"
#include "src/util/installation.h"
#include "src/util/lookups.h"

namespace quarx::platform {
namespace {

// What the old release is told, so that it shares the cluster with the new one.
constexpr std::string_view kSharingValues[] = {"dualOperatorsMode=true", "keepAddons=true",
                                               "keepGlobalResources=true"};

// The cluster-wide objects that both charts have. The names are words.
struct GlobalObjects {
  kube::Resource resource;
  std::string_view names;
};

constexpr GlobalObjects kGlobalObjects[] = {
    {kube::kClusterRoles,
     "dorvane-cluster-pod-role dorvane dorvane-cluster-editor-role dorvane-clusterdefinition-editor-role "
     "dorvane-configconstraint-editor-role dorvane-metrics-reader dorvane-proxy-role "
     "dorvane-patroni-pod-role dorvane-manager-role dorvane-dataprotection-worker-role "
     "dorvane-helmhook-role dorvane-backup-editor-role dorvane-backuppolicy-editor-role "
     "dorvane-dataprotection-exec-worker-role dorvane-restore-editor-role "
     "dorvane-nodecountscaler-editor-role dorvane-editor-role dorvane-leader-election-role "
     "dorvane-rbac-manager-role dorvane-instanceset-editor-role"},
    {types::kAddons,
     "corvel-mysql etcd kafka llm mongodb mysql postgresql pulsar qdrant redis alertmanager-webhook-adaptor "
     "aws-load-balancer-controller csi-driver-nfs csi-hostpath-driver grafana prometheus snapshot-controller "
     "victoria-metrics-agent"},
    {types::kStorageProviders, "cos ftp gcs-s3comp minio nfs obs oss pvc s3"},
    {kube::kStorageClasses, "dv-default-sc"},
    {types::kBackupRepos, "dorvane-backuprepo"},
};

void SetGlobalResourcesHelmOwner(const Options& options) {
  options.streams.out << "Change the release owner for the global resources\n";
  for (const auto& [resource, names] : kGlobalObjects) {
    util::SetHelmOwner(options.client(), resource, kReleaseName, options.helm_cfg.namespace_,
                       SplitWords(names));
  }
}

// The component definitions that exist so far and are not yet marked as the old one's.
Strings UnmarkedDefinitions(const kube::Client& client) {
  Strings names;
  for (const kube::ApiObject& definition :
       client.List<kube::ApiObject>(types::kLegacyComponentDefinitions, "")) {
    if (ValueOf(definition.metadata.labels, types::kCrdApiVersionAnnotation).empty()) {
      names.push_back(definition.metadata.name);
    }
  }
  return names;
}

// Tells the operators that these component definitions are the old one's.
void SetCRDAPIVersion(const kube::Client& client, const Strings& definitions) {
  constexpr const kube::Resource& kDefinitions = types::kLegacyComponentDefinitions;
  Value patch;
  data::Set(patch, {"metadata", "annotations", types::kCrdApiVersionAnnotation},
            Value(kDefinitions.ApiVersion()));
  for (const std::string& name : definitions) {
    util::IgnoreNotFound([&] { client.Patch(kDefinitions, "", name, kube::PatchType::kMerge, patch); });
  }
}

// The old release, to be upgraded in place to share the cluster, which also starts what was stopped. With an
// empty namespace it must be the only release.
InstallOptions SharingRelease(const Options& options, std::string_view ns) {
  InstallOptions old{
      {.factory = options.factory, .streams = options.streams, .helm_cfg = options.helm_cfg, .wait = true}};
  old.helm_cfg.namespace_ = ns;
  old.value_opts.values.assign(std::begin(kSharingValues), std::end(kSharingValues));
  return old;
}

// The definitions have changed since the check, and the server is asked again what it serves.
CheckedConfig WithoutCapabilities(CheckedConfig checked) {
  if (!checked.checked) return checked;
  auto copy = std::make_shared<util::helm::Checked>(*checked.checked);
  copy->capabilities.reset();
  checked.checked = std::move(copy);
  return checked;
}

// The old operators, all read before the first of them is stopped.
struct OldOperators {
  std::vector<kube::Deployment> dorvane;
  std::vector<kube::Deployment> data_protection;
};

OldOperators FindOldOperators(const kube::Client& client) {
  return {util::GetDorvaneDeploys(client), util::GetDataProtectionDeploys(client)};
}

// Stops the old operators. `ns` becomes their namespace before the first of them is touched.
void StopOldOperators(const InstallOptions& options, const OldOperators& operators, std::string& ns) {
  const auto stop = [&](std::string_view title, const std::vector<kube::Deployment>& deployments) {
    for (const kube::Deployment& deployment : deployments) {
      ns = deployment.metadata.namespace_;
      RunStep(options.streams.out,
              fmt::format("Stop {} {}", title, ValueOf(deployment.metadata.labels, types::kAppVersionLabel)),
              [&] { StopDeploymentObject(options.client(), deployment); });
    }
  };
  stop("Dorvane", operators.dorvane);
  stop("DataProtection", operators.data_protection);
}

// Once the old operators were stopped, the move that did not end must say how they start again. Which
// command goes on depends on how far the new release got: an install is refused once there is one.
void AdviseOnStoppedOperators(const InstallOptions& options, std::string_view old_ns) {
  const Aftermath after = ReadAftermath(options, {});
  const bool known = after.release_known;
  const std::optional<helm::Release>& release = after.release;
  term::OutcomeStream out(options.streams);
  const std::string start = options
                                .Command(fmt::format("quarx dorvane config -n {} --set {}", ShellWord(old_ns),
                                                     Join(kSharingValues, ",")))
                                .Quoted();
  Print(out, "Dorvane 0.9 in namespace \"{}\" is stopped", old_ns);
  if (known && !release) {
    Print(out, ": run {} to go on; it starts Dorvane 0.9 at its end\n",
          options.Again("quarx dorvane install").Quoted());
    return;
  }
  // Whatever became of the new release, this starts the old operators.
  if (!known || release->info.status == helm::kStatusDeployed) {
    Print(out, ": run {} to start it\n", start);
    return;
  }
  const std::string& ns = options.helm_cfg.namespace_;
  const std::string& status = release->info.status;
  // Left so when not even the failure could be recorded: then an upgrade is refused as well.
  if (util::helm::UpgradeRefusal(*release)) {
    Print(
        out,
        ", and the release {} in namespace \"{}\" is {}, which neither an install nor an upgrade takes: run "
        "{} to start Dorvane 0.9\n",
        kReleaseName, ns, status, start);
    return;
  }
  const util::CommandLine repeat = options.Command(fmt::format(
      "quarx dorvane upgrade -n {} --version {}", ShellWord(ns), ShellWord(release->chart.metadata.version)));
  Print(
      out,
      ", and the release {} in namespace \"{}\" is {}, which another install would refuse: run {} to repeat "
      "it, and then {} to start Dorvane 0.9\n",
      kReleaseName, ns, status, repeat.Quoted(), start);
}

}  // namespace

std::vector<helm::ObjectName> HandedOverObjects() {
  std::vector<helm::ObjectName> objects;
  for (const auto& [resource, names] : kGlobalObjects) {
    for (std::string& name : SplitWords(names)) {
      objects.push_back({std::string(resource.group), std::string(resource.plural), std::move(name)});
    }
  }
  return objects;
}

void PreCheckUpgradeFrom09(const InstallOptions& options, std::string_view installed) {
  const std::string& ns = options.helm_cfg.namespace_;
  if (FirstIn(ns, util::GetDorvaneDeploys(options.client()))) {
    throw Error("cannot install Dorvane in the same namespace \"{}\" with Dorvane 0.9", ns);
  }
  ConfirmOperation(options.streams, fmt::format("You will Install Dorvane {} When existing Dorvane {} ",
                                                options.version, installed));
}

void InstallBeside09(InstallOptions& options, const std::function<std::vector<Value>()>& check,
                     const std::function<void()>& install) {
  options.value_opts.values.emplace_back("webhooks.conversionEnabled=true");
  InstallOptions old = SharingRelease(options, "");
  const CheckedConfig sharing = CheckConfigDVRelease(old);
  const CheckedConfig restarting = WithoutCapabilities(sharing);
  // The old release starts again beside the new definitions, which may no longer serve what it needs.
  InstallOptions restart = SharingRelease(options, "");
  CheckConfigDVRelease(restart, check());
  ConfigDVRelease(old, &sharing);

  // What the steps after the stop work on is read before it.
  const OldOperators operators = FindOldOperators(options.client());
  const Strings definitions = UnmarkedDefinitions(options.client());

  std::string old_ns;
  // A signal from here on cancels the work, so that the user hears how the old operators start again.
  const SignalGuard cancellation(OnSignal::kCancel);
  try {
    StopOldOperators(options, operators, old_ns);
    SetGlobalResourcesHelmOwner(options);
    SetCRDAPIVersion(options.client(), definitions);
    install();
    options.streams.out << "Start Dorvane 0.9\n";
    InstallOptions again = SharingRelease(options, old_ns);
    ConfigDVRelease(again, &restarting);
  } catch (const Error&) {
    if (!old_ns.empty()) AdviseOnStoppedOperators(options, old_ns);
    throw;
  }
}

}  // namespace quarx::platform
