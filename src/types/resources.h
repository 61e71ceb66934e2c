// The platform's API groups and kinds.
#pragma once

#include <string_view>

#include "lib/kube/resource.h"

namespace quarx::types {

// A group and a version together make the apiVersion of an object, such as "apps.dorvane.io/v1".
// The label keys in labels.h spell out their prefixes themselves, so a change here does not reach
// them.
inline constexpr std::string_view kAppsGroup = "apps.dorvane.io";
inline constexpr std::string_view kDataprotectionGroup = "dataprotection.dorvane.io";
inline constexpr std::string_view kExperimentalGroup = "experimental.dorvane.io";
inline constexpr std::string_view kExtensionsGroup = "extensions.dorvane.io";
inline constexpr std::string_view kOperationsGroup = "operations.dorvane.io";
inline constexpr std::string_view kParametersGroup = "parameters.dorvane.io";
inline constexpr std::string_view kWorkloadsGroup = "workloads.dorvane.io";

// The fields are group, version, kind, plural and scope. The kind is what stands in a manifest,
// and the plural is what stands in the server's paths: clusters of the namespace "demo" are under
// /apis/apps.dorvane.io/v1/namespaces/demo/clusters.
inline constexpr kube::Resource kClusters{kAppsGroup, "v1", "Cluster", "clusters", kube::Scope::kNamespaced};
// Scope::kCluster speaks of the Kubernetes cluster and not of the kind Cluster above. Such an
// object belongs to no namespace, its path has no namespace part, and its name is unique in the
// whole Kubernetes cluster.
inline constexpr kube::Resource kClusterDefinitions{kAppsGroup, "v1", "ClusterDefinition",
                                                    "clusterdefinitions", kube::Scope::kCluster};
inline constexpr kube::Resource kComponents{kAppsGroup, "v1", "Component", "components",
                                            kube::Scope::kNamespaced};
inline constexpr kube::Resource kComponentDefinitions{kAppsGroup, "v1", "ComponentDefinition",
                                                      "componentdefinitions", kube::Scope::kCluster};
inline constexpr kube::Resource kComponentVersions{kAppsGroup, "v1", "ComponentVersion", "componentversions",
                                                   kube::Scope::kCluster};
// Lives in a namespace, as Cluster and Component do, while the definitions and versions in this
// group do not.
inline constexpr kube::Resource kServiceDescriptors{kAppsGroup, "v1", "ServiceDescriptor",
                                                    "servicedescriptors", kube::Scope::kNamespaced};
// This kind and SidecarDefinition have no v1alpha1 entry among the legacy ones below.
inline constexpr kube::Resource kShardingDefinitions{kAppsGroup, "v1", "ShardingDefinition",
                                                     "shardingdefinitions", kube::Scope::kCluster};
inline constexpr kube::Resource kSidecarDefinitions{kAppsGroup, "v1", "SidecarDefinition",
                                                    "sidecardefinitions", kube::Scope::kCluster};

// At v1beta1, while the other current kinds of this group are at v1. Its apiVersion therefore
// cannot be had by joining the group and "v1", and FindKind, which compares the whole apiVersion,
// would not match it by that.
inline constexpr kube::Resource kConfigConstraints{kAppsGroup, "v1beta1", "ConfigConstraint",
                                                   "configconstraints", kube::Scope::kCluster};

// For this group v1alpha1 is the current version. The same word marks a legacy entry in the apps
// and workloads groups, so the version alone does not tell whether an entry is old.
inline constexpr kube::Resource kActionSets{kDataprotectionGroup, "v1alpha1", "ActionSet", "actionsets",
                                            kube::Scope::kCluster};
inline constexpr kube::Resource kBackups{kDataprotectionGroup, "v1alpha1", "Backup", "backups",
                                         kube::Scope::kNamespaced};
// The plural is not the kind with an "s" added, so a path cannot be derived from the kind by that
// rule.
inline constexpr kube::Resource kBackupPolicies{kDataprotectionGroup, "v1alpha1", "BackupPolicy",
                                                "backuppolicies", kube::Scope::kNamespaced};
// Shared by all namespaces, whereas a BackupPolicy belongs to one.
inline constexpr kube::Resource kBackupPolicyTemplates{
    kDataprotectionGroup, "v1alpha1", "BackupPolicyTemplate", "backuppolicytemplates", kube::Scope::kCluster};
// Kubernetes lets an object without a namespace own one that has a namespace, but not the reverse.
// That is what allows a repository to own its credential Secret, which lies in a namespace.
inline constexpr kube::Resource kBackupRepos{kDataprotectionGroup, "v1alpha1", "BackupRepo", "backuprepos",
                                             kube::Scope::kCluster};
// Namespaced like Backup, BackupPolicy and Restore, so a lookup by name needs the namespace as
// well.
inline constexpr kube::Resource kBackupSchedules{kDataprotectionGroup, "v1alpha1", "BackupSchedule",
                                                 "backupschedules", kube::Scope::kNamespaced};
inline constexpr kube::Resource kRestores{kDataprotectionGroup, "v1alpha1", "Restore", "restores",
                                          kube::Scope::kNamespaced};
inline constexpr kube::Resource kStorageProviders{kDataprotectionGroup, "v1alpha1", "StorageProvider",
                                                  "storageproviders", kube::Scope::kCluster};

// The one kind here of the experimental group.
inline constexpr kube::Resource kNodeCountScalers{kExperimentalGroup, "v1alpha1", "NodeCountScaler",
                                                  "nodecountscalers", kube::Scope::kNamespaced};

// Without a namespace, so there is at most one add-on of a name in a Kubernetes cluster.
inline constexpr kube::Resource kAddons{kExtensionsGroup, "v1alpha1", "Addon", "addons",
                                        kube::Scope::kCluster};

// The definition is shared by the whole Kubernetes cluster, while the OpsRequest below is made in
// a namespace.
inline constexpr kube::Resource kOpsDefinitions{kOperationsGroup, "v1alpha1", "OpsDefinition",
                                                "opsdefinitions", kube::Scope::kCluster};
inline constexpr kube::Resource kOpsRequests{kOperationsGroup, "v1alpha1", "OpsRequest", "opsrequests",
                                             kube::Scope::kNamespaced};

inline constexpr kube::Resource kComponentParameters{kParametersGroup, "v1alpha1", "ComponentParameter",
                                                     "componentparameters", kube::Scope::kNamespaced};
inline constexpr kube::Resource kParamConfigRenderers{kParametersGroup, "v1alpha1", "ParamConfigRenderer",
                                                      "paramconfigrenderers", kube::Scope::kCluster};
inline constexpr kube::Resource kParameters{kParametersGroup, "v1alpha1", "Parameter", "parameters",
                                            kube::Scope::kNamespaced};
// The kind has an "s" before "Definition", where the kind Parameter has none. Kinds are compared
// letter by letter, so "ParameterDefinition" would not be found.
inline constexpr kube::Resource kParametersDefinitions{kParametersGroup, "v1alpha1", "ParametersDefinition",
                                                       "parametersdefinitions", kube::Scope::kCluster};

// In the workloads group, although the kinds Cluster and Component are in the apps group. Code
// that goes from one to the other has to change the group too.
inline constexpr kube::Resource kInstanceSets{kWorkloadsGroup, "v1", "InstanceSet", "instancesets",
                                              kube::Scope::kNamespaced};

// The versions that earlier releases of the platform served.
inline constexpr kube::Resource kLegacyClusters{kAppsGroup, "v1alpha1", "Cluster", "clusters",
                                                kube::Scope::kNamespaced};
// Differs from kClusterDefinitions in the version alone. Where a server serves several versions of
// a kind, they are views of the same objects, so a name is found under each, but the fields may be
// laid out differently.
inline constexpr kube::Resource kLegacyClusterDefinitions{kAppsGroup, "v1alpha1", "ClusterDefinition",
                                                          "clusterdefinitions", kube::Scope::kCluster};
inline constexpr kube::Resource kLegacyComponents{kAppsGroup, "v1alpha1", "Component", "components",
                                                  kube::Scope::kNamespaced};
inline constexpr kube::Resource kLegacyComponentDefinitions{kAppsGroup, "v1alpha1", "ComponentDefinition",
                                                            "componentdefinitions", kube::Scope::kCluster};
inline constexpr kube::Resource kLegacyComponentVersions{kAppsGroup, "v1alpha1", "ComponentVersion",
                                                         "componentversions", kube::Scope::kCluster};
// The newer entry for this kind is the one at v1beta1.
inline constexpr kube::Resource kLegacyConfigConstraints{kAppsGroup, "v1alpha1", "ConfigConstraint",
                                                         "configconstraints", kube::Scope::kCluster};
// The one legacy kind that has no entry with a newer version above.
inline constexpr kube::Resource kLegacyConfigurations{kAppsGroup, "v1alpha1", "Configuration",
                                                      "configurations", kube::Scope::kNamespaced};
inline constexpr kube::Resource kLegacyServiceDescriptors{kAppsGroup, "v1alpha1", "ServiceDescriptor",
                                                          "servicedescriptors", kube::Scope::kNamespaced};

// The one legacy entry outside the apps group.
inline constexpr kube::Resource kLegacyInstanceSets{kWorkloadsGroup, "v1alpha1", "InstanceSet",
                                                    "instancesets", kube::Scope::kNamespaced};

}  // namespace quarx::types
