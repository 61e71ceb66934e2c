// The names by which the API server knows kinds of objects, and those of the built-in kinds.
#pragma once

#include <compare>
#include <span>
#include <string>
#include <string_view>

namespace quarx::kube {

// The core group is the empty text.
struct GroupVersion {
  // "apps" in "apps/v1".
  std::string group;
  std::string version;

  // Reads an apiVersion: "apps/v1" or "v1". Throws on more than one slash.
  static GroupVersion Parse(std::string_view api_version);

  // Undoes Parse: an empty group gives the version alone, without a slash.
  std::string ApiVersion() const;
  // Compares the group first and then the version, both as plain text, so "v10" comes before "v2".
  auto operator<=>(const GroupVersion&) const = default;
};

// Names a type of object the way its manifest does, by apiVersion and kind. The kind does not give
// the plural by a simple rule: Ingress becomes ingresses, but Endpoints stays endpoints. That is
// why Resource carries both.
struct GroupVersionKind {
  std::string group;
  std::string version;
  std::string kind;

  std::string ApiVersion() const;
  // "apps/v1, Kind=Deployment"
  std::string String() const;
  // Orders by group, then version, then kind, so that values can be keys of ordered maps.
  auto operator<=>(const GroupVersionKind&) const = default;
};

// Names a collection the way a request path does. CollectionPath in rest.cpp takes it apart into
// "/apis/apps/v1" and "deployments", with the namespace between them if there is one.
struct GroupVersionResource {
  std::string group;
  std::string version;
  // The plural name.
  std::string resource;

  std::string ApiVersion() const;
  // "deployments.apps" or "pods", as the server's messages have it.
  std::string GroupResource() const;
  // "apps/v1, Resource=deployments"
  std::string String() const;
  auto operator<=>(const GroupVersionResource&) const = default;
};

// Whether objects of a kind live in a namespace or belong to the cluster as a whole, which decides
// if their paths have a namespace part.
enum class Scope { kNamespaced, kCluster };

// A kind that is known at compile time, so that addressing it takes no discovery.
struct Resource {
  // Views rather than strings keep the struct usable in constant expressions. The text has to
  // outlive it, as the literals below do.
  std::string_view group;
  std::string_view version;
  // Spelled as in manifests, with capitals; the plural is in lower case, as in request paths.
  std::string_view kind;
  std::string_view plural;
  Scope scope;

  constexpr bool namespaced() const { return scope == Scope::kNamespaced; }
  std::string ApiVersion() const;
  // Builds new strings at each call, as do gvr() and the conversion below.
  GroupVersionKind gvk() const;
  GroupVersionResource gvr() const;
  // Implicit, so that a Resource can be passed straight to functions such as CollectionPath. Kind
  // and scope are lost on the way.
  operator GroupVersionResource() const { return gvr(); }
  // Compares the characters of the views, not their addresses, and the scope too.
  bool operator==(const Resource&) const = default;
};

// The core group. Its empty name also sends requests to "/api" instead of "/apis". Being inline,
// each constant is one object for the whole program, so Pod::kResource can refer to it.
inline constexpr Resource kConfigMaps{"", "v1", "ConfigMap", "configmaps", Scope::kNamespaced};
inline constexpr Resource kEndpoints{"", "v1", "Endpoints", "endpoints", Scope::kNamespaced};
inline constexpr Resource kEvents{"", "v1", "Event", "events", Scope::kNamespaced};
// A Namespace is itself an object of the cluster and does not live in a namespace.
inline constexpr Resource kNamespaces{"", "v1", "Namespace", "namespaces", Scope::kCluster};
inline constexpr Resource kNodes{"", "v1", "Node", "nodes", Scope::kCluster};
inline constexpr Resource kPersistentVolumeClaims{"", "v1", "PersistentVolumeClaim", "persistentvolumeclaims",
                                                  Scope::kNamespaced};
// The volume belongs to the cluster, while the claim that binds it lives in a namespace.
inline constexpr Resource kPersistentVolumes{"", "v1", "PersistentVolume", "persistentvolumes",
                                             Scope::kCluster};
inline constexpr Resource kPods{"", "v1", "Pod", "pods", Scope::kNamespaced};
inline constexpr Resource kSecrets{"", "v1", "Secret", "secrets", Scope::kNamespaced};
inline constexpr Resource kServiceAccounts{"", "v1", "ServiceAccount", "serviceaccounts", Scope::kNamespaced};
inline constexpr Resource kServices{"", "v1", "Service", "services", Scope::kNamespaced};

// Controllers that keep pods running.
inline constexpr Resource kDaemonSets{"apps", "v1", "DaemonSet", "daemonsets", Scope::kNamespaced};
inline constexpr Resource kDeployments{"apps", "v1", "Deployment", "deployments", Scope::kNamespaced};
inline constexpr Resource kReplicaSets{"apps", "v1", "ReplicaSet", "replicasets", Scope::kNamespaced};
inline constexpr Resource kStatefulSets{"apps", "v1", "StatefulSet", "statefulsets", Scope::kNamespaced};

inline constexpr Resource kCronJobs{"batch", "v1", "CronJob", "cronjobs", Scope::kNamespaced};
inline constexpr Resource kJobs{"batch", "v1", "Job", "jobs", Scope::kNamespaced};

// Used in apiVersion and in request paths alike, so it has to be the full group name.
inline constexpr std::string_view kRbacGroup = "rbac.authorization.k8s.io";
// The cluster-wide kinds and the namespaced ones are separate resources with their own plural
// names, not one resource with two scopes.
inline constexpr Resource kClusterRoleBindings{kRbacGroup, "v1", "ClusterRoleBinding", "clusterrolebindings",
                                               Scope::kCluster};
inline constexpr Resource kClusterRoles{kRbacGroup, "v1", "ClusterRole", "clusterroles", Scope::kCluster};
inline constexpr Resource kRoleBindings{kRbacGroup, "v1", "RoleBinding", "rolebindings", Scope::kNamespaced};
inline constexpr Resource kRoles{kRbacGroup, "v1", "Role", "roles", Scope::kNamespaced};

inline constexpr std::string_view kAdmissionGroup = "admissionregistration.k8s.io";
inline constexpr Resource kMutatingWebhookConfigurations{
    kAdmissionGroup, "v1", "MutatingWebhookConfiguration", "mutatingwebhookconfigurations", Scope::kCluster};
inline constexpr Resource kValidatingWebhookConfigurations{
    kAdmissionGroup, "v1", "ValidatingWebhookConfiguration", "validatingwebhookconfigurations",
    Scope::kCluster};

// Snapshots are custom resources: a cluster serves them only where their definitions are
// installed, although they are listed here among the built-in kinds.
inline constexpr std::string_view kSnapshotGroup = "snapshot.storage.k8s.io";
inline constexpr Resource kVolumeSnapshotClasses{kSnapshotGroup, "v1", "VolumeSnapshotClass",
                                                 "volumesnapshotclasses", Scope::kCluster};
inline constexpr Resource kVolumeSnapshots{kSnapshotGroup, "v1", "VolumeSnapshot", "volumesnapshots",
                                           Scope::kNamespaced};

inline constexpr Resource kCustomResourceDefinitions{"apiextensions.k8s.io", "v1", "CustomResourceDefinition",
                                                     "customresourcedefinitions", Scope::kCluster};
// Can only be created: the server answers the request with its verdict and stores no object.
inline constexpr Resource kSelfSubjectAccessReviews{"authorization.k8s.io", "v1", "SelfSubjectAccessReview",
                                                    "selfsubjectaccessreviews", Scope::kCluster};
inline constexpr Resource kIngresses{"networking.k8s.io", "v1", "Ingress", "ingresses", Scope::kNamespaced};
inline constexpr Resource kPodDisruptionBudgets{"policy", "v1", "PodDisruptionBudget", "poddisruptionbudgets",
                                                Scope::kNamespaced};
inline constexpr Resource kStorageClasses{"storage.k8s.io", "v1", "StorageClass", "storageclasses",
                                          Scope::kCluster};

// All of the above.
std::span<const Resource> BuiltInResources();

}  // namespace quarx::kube
