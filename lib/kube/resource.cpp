/*
 * Converts between the API's names for kinds and their texts, and holds the table of built-in
 * kinds. Parse and the ApiVersion methods are each other's reverse, and the latter share
 * JoinGroupVersion, so the rule for the core group is written once.
 */
#include "lib/kube/resource.h"

#include "lib/base/error.h"
#include "lib/base/strings.h"

namespace quarx::kube {
namespace {

// Copies the constants of the header. One added there is not listed by BuiltInResources until it
// is entered here too. The array has static storage, so spans of it stay valid.
constexpr Resource kBuiltIn[] = {kConfigMaps,
                                 kEndpoints,
                                 kEvents,
                                 kNamespaces,
                                 kNodes,
                                 kPersistentVolumeClaims,
                                 kPersistentVolumes,
                                 kPods,
                                 kSecrets,
                                 kServiceAccounts,
                                 kServices,
                                 kDaemonSets,
                                 kDeployments,
                                 kReplicaSets,
                                 kStatefulSets,
                                 kCronJobs,
                                 kJobs,
                                 kClusterRoleBindings,
                                 kClusterRoles,
                                 kRoleBindings,
                                 kRoles,
                                 kMutatingWebhookConfigurations,
                                 kValidatingWebhookConfigurations,
                                 kVolumeSnapshotClasses,
                                 kVolumeSnapshots,
                                 kCustomResourceDefinitions,
                                 kSelfSubjectAccessReviews,
                                 kIngresses,
                                 kPodDisruptionBudgets,
                                 kStorageClasses};

// An empty group drops the slash too: "" and "v1" give "v1", "apps" and "v1" give "apps/v1".
std::string JoinGroupVersion(std::string_view group, std::string_view version) {
  return group.empty() ? std::string(version) : fmt::format("{}/{}", group, version);
}

}  // namespace

GroupVersion GroupVersion::Parse(std::string_view api_version) {
  const Strings pieces = Split(api_version, "/");
  if (pieces.size() > 2) throw Error("unexpected GroupVersion string: {}", api_version);
  // A text without a slash is all version: "v1" gives an empty group, and "apps/v1" gives "apps"
  // and "v1".
  return {pieces.size() == 2 ? pieces.front() : "", pieces.back()};
}

std::string GroupVersion::ApiVersion() const { return JoinGroupVersion(group, version); }

std::string GroupVersionKind::ApiVersion() const { return JoinGroupVersion(group, version); }

// The slash stays even for the core group, so a Pod reads "/v1, Kind=Pod".
std::string GroupVersionKind::String() const { return fmt::format("{}/{}, Kind={}", group, version, kind); }

std::string GroupVersionResource::ApiVersion() const { return JoinGroupVersion(group, version); }

// The version is left out, so the same resource in two versions gives the same text.
std::string GroupVersionResource::GroupResource() const {
  return group.empty() ? resource : resource + "." + group;
}

std::string GroupVersionResource::String() const {
  return fmt::format("{}/{}, Resource={}", group, version, resource);
}

std::string Resource::ApiVersion() const { return JoinGroupVersion(group, version); }

// Copies the views into strings, so the result does not depend on how long their text lives.
GroupVersionKind Resource::gvk() const {
  return {std::string(group), std::string(version), std::string(kind)};
}

GroupVersionResource Resource::gvr() const {
  return {std::string(group), std::string(version), std::string(plural)};
}

std::span<const Resource> BuiltInResources() { return kBuiltIn; }

}  // namespace quarx::kube
