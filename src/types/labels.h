// The keys of the labels and annotations that the platform and its charts put on objects.
#pragma once

namespace quarx::types {

// The labels that Kubernetes recommends.
inline constexpr char kAppNameLabel[] = "app.kubernetes.io/name";
inline constexpr char kAppInstanceLabel[] = "app.kubernetes.io/instance";
inline constexpr char kAppComponentLabel[] = "app.kubernetes.io/component";
inline constexpr char kAppVersionLabel[] = "app.kubernetes.io/version";
inline constexpr char kAppManagedByLabel[] = "app.kubernetes.io/managed-by";

// Of nodes.
inline constexpr char kHostnameLabel[] = "kubernetes.io/hostname";
inline constexpr char kRegionLabel[] = "topology.kubernetes.io/region";
inline constexpr char kZoneLabel[] = "topology.kubernetes.io/zone";

// Of a cluster and what belongs to it.
inline constexpr char kClusterDefinitionLabel[] = "clusterdefinition.dorvane.io/name";
inline constexpr char kClusterUidLabel[] = "apps.dorvane.io/cluster-uid";
inline constexpr char kComponentNameLabel[] = "apps.dorvane.io/component-name";
inline constexpr char kShardingNameLabel[] = "apps.dorvane.io/sharding-name";
inline constexpr char kInstanceTemplateLabel[] = "apps.dorvane.io/instance-template";
inline constexpr char kVolumeClaimTemplateLabel[] = "apps.dorvane.io/vct-name";
inline constexpr char kRoleLabel[] = "dorvane.io/role";
inline constexpr char kOpsRequestAnnotation[] = "dorvane.io/ops-request";
inline constexpr char kSkipPreTerminateAnnotation[] = "apps.dorvane.io/skip-pre-terminate";

// Of backups, their policies and their repositories.
inline constexpr char kBackupNameLabel[] = "dataprotection.dorvane.io/backup-name";
inline constexpr char kBackupRepoNameLabel[] = "dataprotection.dorvane.io/backup-repo-name";
// Marks the credential Secret of a repository until the repository owns it, with a value of its own to each
// run of `backuprepo create`, so that a run whose answer was lost can find what it wrote.
inline constexpr char kBackupRepoCredentialLabel[] = "dataprotection.dorvane.io/backup-repo-credential";
inline constexpr char kBackupTypeLabel[] = "dataprotection.dorvane.io/backup-type";
inline constexpr char kBackupClusterUidLabel[] = "dataprotection.dorvane.io/cluster-uid";
inline constexpr char kDefaultBackupPolicyAnnotation[] = "dataprotection.dorvane.io/is-default-policy";
inline constexpr char kDefaultBackupRepoAnnotation[] = "dataprotection.dorvane.io/is-default-repo";

// Of add-ons.
inline constexpr char kAddonVersionLabel[] = "addon.dorvane.io/version";
inline constexpr char kAddonModelLabel[] = "addon.dorvane.io/model";
inline constexpr char kAddonProviderLabel[] = "addon.dorvane.io/provider";
inline constexpr char kProviderLabel[] = "dorvane.io/provider";
// The range of the platform's versions that the add-on works with.
inline constexpr char kAddonPlatformVersionAnnotation[] = "addon.dorvane.io/dorvane-version";

// Of what a Helm release has made.
inline constexpr char kHelmReleaseNameAnnotation[] = "meta.helm.sh/release-name";
inline constexpr char kHelmReleaseNamespaceAnnotation[] = "meta.helm.sh/release-namespace";
inline constexpr char kHelmResourcePolicyAnnotation[] = "helm.sh/resource-policy";

// The API version for which the operator treats an object.
inline constexpr char kCrdApiVersionAnnotation[] = "dorvane.io/crd-api-version";
// Holds as JSON what another API version has no field for, so that converting back restores it.
inline constexpr char kIncrementConverterAnnotation[] = "dv-increment-converter";

}  // namespace quarx::types
