#include "src/platform/older_layout.h"

#include "src/platform/deployments.h"
#include "src/platform/names.h"
#include "src/platform/steps.h"
#include "src/platform/upgrade.h"
#include "src/types/labels.h"
#include "src/util/installation.h"
#include "src/util/lookups.h"

namespace quarx::platform {
namespace {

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

// Tells the operators that the component definitions which exist so far are the old one's.
void SetCRDAPIVersion(const kube::Client& client) {
  constexpr const kube::Resource& kDefinitions = types::kLegacyComponentDefinitions;
  Value patch;
  data::Set(patch, {"metadata", "annotations", types::kCrdApiVersionAnnotation},
            Value(kDefinitions.ApiVersion()));
  for (const kube::ApiObject& definition : client.List<kube::ApiObject>(kDefinitions, "")) {
    if (!ValueOf(definition.metadata.labels, types::kCrdApiVersionAnnotation).empty()) continue;
    util::IgnoreNotFound(
        [&] { client.Patch(kDefinitions, "", definition.metadata.name, kube::PatchType::kMerge, patch); });
  }
}

}  // namespace

void PreCheckUpgradeFrom09(const InstallOptions& options, std::string_view installed) {
  const std::string& ns = options.helm_cfg.namespace_;
  if (FirstIn(ns, util::GetDorvaneDeploys(options.client()))) {
    throw Error("cannot install Dorvane in the same namespace \"{}\" with Dorvane 0.9", ns);
  }
  ConfirmOperation(options.streams, fmt::format("You will Install Dorvane {} When existing Dorvane {} ",
                                                options.version, installed));
}

std::string PreInstallWhenUpgradeFrom09(InstallOptions& options) {
  const kube::Client& client = options.client();
  options.value_opts.values.emplace_back("webhooks.conversionEnabled=true");
  ConfigDV09(options, "");

  std::string ns;
  const auto stop = [&](std::string_view title, const std::vector<kube::Deployment>& deployments) {
    for (const kube::Deployment& deployment : deployments) {
      ns = deployment.metadata.namespace_;
      RunStep(options.streams.out,
              fmt::format("Stop {} {}", title, ValueOf(deployment.metadata.labels, types::kAppVersionLabel)),
              [&] { StopDeploymentObject(client, deployment); });
    }
  };
  stop("Dorvane", util::GetDorvaneDeploys(client));
  stop("DataProtection", util::GetDataProtectionDeploys(client));

  SetGlobalResourcesHelmOwner(options);
  SetCRDAPIVersion(client);
  return ns;
}

void ConfigDV09(const Options& options, std::string_view ns) {
  InstallOptions old{
      {.factory = options.factory, .streams = options.streams, .helm_cfg = options.helm_cfg, .wait = true}};
  old.helm_cfg.namespace_ = ns;
  old.value_opts.values = {"dualOperatorsMode=true", "keepAddons=true", "keepGlobalResources=true"};
  ConfigDVRelease(old);
}

}  // namespace quarx::platform
