/*
 * Produces the descriptions of kinds that the rest of the server works with, from two sources.
 * Built-in kinds come from a constant table, and custom ones from the versions of a
 * CustomResourceDefinition. Both end as shared Resource values of the same form, so that
 * discovery, schemas and reads need not care where a kind came from, except where the "custom"
 * flag makes a difference. The names derived here identify a kind within its group and leave out
 * its version.
 */
#include "tests/support/server/resource.h"

#include <fmt/core.h>

namespace quarx::apiserver {
namespace {

enum class Scope { kNamespace, kCluster };
using enum Scope;

// The lists are words. A kind with the field "status" has that subresource.
struct BuiltIn {
  // Either "group/version" or, for the core group, the version alone.
  std::string_view api_version;
  std::string_view kind;
  std::string_view plural;
  Scope scope;
  // The top-level fields besides apiVersion, kind and metadata. They become the properties of the
  // kind's schema, so a field that is left out here is unknown to it.
  std::string_view fields;
  std::string_view short_names = {};
  // Paths that a field selector may name beyond the metadata, written without a leading dot,
  // unlike the paths of columns.
  std::string_view selectable_fields = {};
};

// BuiltInResources keeps the order of these rows. Adding a kind takes one row, plus a word in the
// list below if it belongs to the category "all".
constexpr BuiltIn kBuiltIns[] = {
    {"v1", "ConfigMap", "configmaps", kNamespace, "immutable data binaryData", "cm"},
    {"v1", "Endpoints", "endpoints", kNamespace, "subsets", "ep"},
    {"v1", "Event", "events", kNamespace,
     "involvedObject reason message source firstTimestamp lastTimestamp count type eventTime series action "
     "related reportingComponent reportingInstance",
     "ev",
     "involvedObject.kind involvedObject.namespace involvedObject.name involvedObject.uid "
     "involvedObject.apiVersion involvedObject.resourceVersion involvedObject.fieldPath reason type"},
    {"v1", "LimitRange", "limitranges", kNamespace, "spec", "limits"},
    {"v1", "Namespace", "namespaces", kCluster, "spec status", "ns", "status.phase"},
    {"v1", "Node", "nodes", kCluster, "spec status", "no", "spec.unschedulable"},
    {"v1", "PersistentVolumeClaim", "persistentvolumeclaims", kNamespace, "spec status", "pvc"},
    {"v1", "PersistentVolume", "persistentvolumes", kCluster, "spec status", "pv"},
    {"v1", "Pod", "pods", kNamespace, "spec status", "po",
     "spec.nodeName spec.restartPolicy spec.serviceAccountName status.phase status.podIP"},
    {"v1", "ResourceQuota", "resourcequotas", kNamespace, "spec status", "quota"},
    {"v1", "Secret", "secrets", kNamespace, "immutable data stringData type", "", "type"},
    {"v1", "ServiceAccount", "serviceaccounts", kNamespace,
     "secrets imagePullSecrets automountServiceAccountToken", "sa"},
    {"v1", "Service", "services", kNamespace, "spec status", "svc"},
    {"apps/v1", "ControllerRevision", "controllerrevisions", kNamespace, "data revision"},
    {"apps/v1", "DaemonSet", "daemonsets", kNamespace, "spec status", "ds"},
    {"apps/v1", "Deployment", "deployments", kNamespace, "spec status", "deploy"},
    {"apps/v1", "ReplicaSet", "replicasets", kNamespace, "spec status", "rs"},
    {"apps/v1", "StatefulSet", "statefulsets", kNamespace, "spec status", "sts"},
    {"authorization.k8s.io/v1", "SelfSubjectAccessReview", "selfsubjectaccessreviews", kCluster, "spec"},
    {"autoscaling/v2", "HorizontalPodAutoscaler", "horizontalpodautoscalers", kNamespace, "spec status",
     "hpa"},
    {"batch/v1", "CronJob", "cronjobs", kNamespace, "spec status", "cj"},
    {"batch/v1", "Job", "jobs", kNamespace, "spec status"},
    {"networking.k8s.io/v1", "Ingress", "ingresses", kNamespace, "spec status", "ing"},
    {"networking.k8s.io/v1", "NetworkPolicy", "networkpolicies", kNamespace, "spec", "netpol"},
    {"policy/v1", "PodDisruptionBudget", "poddisruptionbudgets", kNamespace, "spec status", "pdb"},
    {"rbac.authorization.k8s.io/v1", "ClusterRoleBinding", "clusterrolebindings", kCluster,
     "subjects roleRef"},
    {"rbac.authorization.k8s.io/v1", "ClusterRole", "clusterroles", kCluster, "rules aggregationRule"},
    {"rbac.authorization.k8s.io/v1", "RoleBinding", "rolebindings", kNamespace, "subjects roleRef"},
    {"rbac.authorization.k8s.io/v1", "Role", "roles", kNamespace, "rules"},
    {"storage.k8s.io/v1", "CSIDriver", "csidrivers", kCluster, "spec"},
    {"storage.k8s.io/v1", "StorageClass", "storageclasses", kCluster,
     "provisioner parameters reclaimPolicy mountOptions allowVolumeExpansion volumeBindingMode "
     "allowedTopologies",
     "sc"},
    {"admissionregistration.k8s.io/v1", "MutatingWebhookConfiguration", "mutatingwebhookconfigurations",
     kCluster, "webhooks"},
    {"admissionregistration.k8s.io/v1", "ValidatingWebhookConfiguration", "validatingwebhookconfigurations",
     kCluster, "webhooks"},
    {"apiextensions.k8s.io/v1", "CustomResourceDefinition", "customresourcedefinitions", kCluster,
     "spec status", "crd crds"},
    {"scheduling.k8s.io/v1", "PriorityClass", "priorityclasses", kCluster,
     "value globalDefault description preemptionPolicy", "pc"},
    {"coordination.k8s.io/v1", "Lease", "leases", kNamespace, "spec"},
    {"discovery.k8s.io/v1", "EndpointSlice", "endpointslices", kNamespace, "addressType endpoints ports"},
};

// The kinds that "kubectl get all" shows. The words are compared with the kind and not with the
// plural, so they must be spelled as in the table.
constexpr std::string_view kCategoryAll =
    "Pod Service DaemonSet Deployment ReplicaSet StatefulSet HorizontalPodAutoscaler CronJob Job";

// Shared by the built-in kinds and by definitions without columns of their own. The type "date"
// makes clients show the time that has passed since then.
Object AgeColumn() {
  return {{"name", "Age"}, {"type", "date"}, {"jsonPath", ".metadata.creationTimestamp"}};
}

// Fills a Resource from one row. The singular name and the "custom" flag are not set and keep
// their defaults.
Resource Describe(const BuiltIn& row) {
  // "apps/v1" splits into two parts, the group and the version. "v1" gives one part, which is the
  // version, and the group stays empty.
  const Strings group_version = Split(row.api_version, "/");
  const Strings fields = SplitWords(row.fields);
  // The subresource follows from the list of fields: "spec status" has it, while "spec" alone, as
  // for a NetworkPolicy, does not.
  Resource resource{.group = group_version.size() == 2 ? group_version.front() : "",
                    .version = group_version.back(),
                    .kind = std::string(row.kind),
                    .plural = std::string(row.plural),
                    .short_names = SplitWords(row.short_names),
                    .namespaced = row.scope == kNamespace,
                    .has_status = Contains(fields, "status"),
                    .selectable_fields = SplitWords(row.selectable_fields),
                    .schema = Object{{"type", "object"}}};
  if (Contains(SplitWords(kCategoryAll), row.kind)) resource.categories = {"all"};
  // Age is the only column that is described here for a built-in kind.
  resource.columns.push_back(AgeColumn());
  for (const std::string& field : fields) {
    // Creates the property along with its mark, which leaves everything below the field open. For
    // a ConfigMap the schema thus knows "immutable", "data" and "binaryData", but says nothing
    // about what they hold.
    data::Set(resource.schema, {"properties", field, "x-kubernetes-preserve-unknown-fields"}, true);
  }
  return resource;
}

}  // namespace

// Gives "apps/v1", or just "v1" for the core group, in the form that objects carry in apiVersion.
std::string Resource::ApiVersion() const { return group.empty() ? version : group + "/" + version; }

// Gives "deployments.apps", or "pods" in the core group. All versions of a kind share this name,
// so a watch on one version also sees changes that were written through another.
std::string Resource::FullName() const { return Qualified(plural, group); }

// The core group adds no dot, since a trailing one would make a different name.
std::string Qualified(std::string_view name, std::string_view group) {
  return group.empty() ? std::string(name) : fmt::format("{}.{}", name, group);
}

// Builds new values on each call, so two callers do not share them.
std::vector<ResourceRef> BuiltInResources() {
  std::vector<ResourceRef> resources;
  for (const BuiltIn& row : kBuiltIns) resources.push_back(std::make_shared<Resource>(Describe(row)));
  return resources;
}

// Gives one Resource for each served version, in the order of the definition. A definition with
// the versions v1 and v1alpha1 gives two that differ in version, and perhaps in columns, status
// and schema, but have the same names and scope.
std::vector<ResourceRef> DefinedResources(const Value& definition) {
  const Value& spec = data::Get(definition, {"spec"});
  std::vector<ResourceRef> resources;
  for (const Value& version : data::GetArray(spec, {"versions"})) {
    // A version that is not served gets no Resource. If none is served, the result is empty.
    if (!data::GetBool(version, {"served"})) continue;
    // Names, scope and group come from the spec as a whole, but columns, status and schema from
    // the version. For the status subresource its key is enough, even with an empty object. A
    // scope other than "Namespaced" makes the kind cluster-wide.
    Resource resource{.group = data::GetString(spec, {"group"}),
                      .version = data::GetString(version, {"name"}),
                      .kind = data::GetString(spec, {"names", "kind"}),
                      .plural = data::GetString(spec, {"names", "plural"}),
                      .singular = data::GetString(spec, {"names", "singular"}),
                      .short_names = data::GetStrings(spec, {"names", "shortNames"}),
                      .categories = data::GetStrings(spec, {"names", "categories"}),
                      .namespaced = data::GetString(spec, {"scope"}) == "Namespaced",
                      .has_status = data::Find(version, {"subresources", "status"}) != nullptr,
                      .custom = true,
                      .columns = data::GetArray(version, {"additionalPrinterColumns"}),
                      .schema = data::Get(version, {"schema", "openAPIV3Schema"})};
    // As in Kubernetes, the age is a fallback: a definition that lists any columns gets exactly
    // those and must name the age itself if it wants one.
    if (resource.columns.empty()) resource.columns.push_back(AgeColumn());
    resources.push_back(std::make_shared<Resource>(std::move(resource)));
  }
  return resources;
}

}  // namespace quarx::apiserver
