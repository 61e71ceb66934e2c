/*
 * Turns a constant table of custom kinds into CustomResourceDefinition objects and puts them into
 * the test server one by one, as a client would create them. Each row yields one definition, whose
 * versions all share the same printer columns and an open schema. Separately, a write hook on
 * add-ons patches their status from their spec. The hook looks add-ons up by their plural name, so
 * their kind has to be installed before one can be written.
 */
#include "tests/support/server/platform.h"

#include <fmt/core.h>

namespace quarx {
namespace {

// DefinedResources compares the scope with this exact spelling and takes any other value for a
// cluster-wide kind.
constexpr std::string_view kNamespaced = "Namespaced";
constexpr std::string_view kCluster = "Cluster";

// The lists are words. The first version is the stored one, and a column is "HEADING=path".
struct PlatformKind {
  // The plural and the group, joined by a dot. InstallPlatformKinds cuts at the first dot and
  // relies on there being one.
  std::string_view full_name;
  std::string_view kind;
  std::string_view scope;
  std::string_view versions = "v1alpha1";
  // A heading cannot hold a blank, because blanks separate the columns; hence the hyphens in the
  // table.
  std::string_view columns = {};
};

constexpr PlatformKind kKinds[] = {
    {"clusters.apps.dorvane.io", "Cluster", kNamespaced, "v1 v1alpha1",
     "CLUSTER-DEFINITION=.spec.clusterDef TERMINATION-POLICY=.spec.terminationPolicy"},
    {"clusterdefinitions.apps.dorvane.io", "ClusterDefinition", kCluster, "v1 v1alpha1",
     "TOPOLOGIES=.status.topologies"},
    {"components.apps.dorvane.io", "Component", kNamespaced, "v1 v1alpha1",
     "DEFINITION=.spec.compDef SERVICE-VERSION=.spec.serviceVersion"},
    {"componentdefinitions.apps.dorvane.io", "ComponentDefinition", kCluster, "v1 v1alpha1",
     "SERVICE=.spec.serviceKind SERVICE-VERSION=.spec.serviceVersion"},
    {"componentversions.apps.dorvane.io", "ComponentVersion", kCluster, "v1 v1alpha1",
     "VERSIONS=.status.serviceVersions"},
    {"servicedescriptors.apps.dorvane.io", "ServiceDescriptor", kNamespaced, "v1 v1alpha1"},
    {"shardingdefinitions.apps.dorvane.io", "ShardingDefinition", kCluster, "v1"},
    {"sidecardefinitions.apps.dorvane.io", "SidecarDefinition", kCluster, "v1"},
    {"configconstraints.apps.dorvane.io", "ConfigConstraint", kCluster, "v1beta1 v1alpha1"},
    {"configurations.apps.dorvane.io", "Configuration", kNamespaced},
    {"actionsets.dataprotection.dorvane.io", "ActionSet", kCluster, "v1alpha1",
     "BACKUP-TYPE=.spec.backupType"},
    {"backups.dataprotection.dorvane.io", "Backup", kNamespaced, "v1alpha1",
     "POLICY=.spec.backupPolicyName METHOD=.spec.backupMethod"},
    {"backuppolicies.dataprotection.dorvane.io", "BackupPolicy", kNamespaced, "v1alpha1",
     "BACKUP-REPO=.spec.backupRepoName"},
    {"backuppolicytemplates.dataprotection.dorvane.io", "BackupPolicyTemplate", kCluster},
    {"backuprepos.dataprotection.dorvane.io", "BackupRepo", kCluster, "v1alpha1",
     "STORAGE-PROVIDER=.spec.storageProviderRef"},
    {"backupschedules.dataprotection.dorvane.io", "BackupSchedule", kNamespaced},
    {"restores.dataprotection.dorvane.io", "Restore", kNamespaced, "v1alpha1", "BACKUP=.spec.backup.name"},
    {"storageproviders.dataprotection.dorvane.io", "StorageProvider", kCluster},
    {"nodecountscalers.experimental.dorvane.io", "NodeCountScaler", kNamespaced},
    {"addons.extensions.dorvane.io", "Addon", kCluster, "v1alpha1", "TYPE=.spec.type VERSION=.spec.version"},
    {"opsdefinitions.operations.dorvane.io", "OpsDefinition", kCluster},
    {"opsrequests.operations.dorvane.io", "OpsRequest", kNamespaced, "v1alpha1",
     "TYPE=.spec.type CLUSTER=.spec.clusterName"},
    {"componentparameters.parameters.dorvane.io", "ComponentParameter", kNamespaced},
    {"paramconfigrenderers.parameters.dorvane.io", "ParamConfigRenderer", kCluster},
    {"parameters.parameters.dorvane.io", "Parameter", kNamespaced},
    {"parametersdefinitions.parameters.dorvane.io", "ParametersDefinition", kCluster},
    {"instancesets.workloads.dorvane.io", "InstanceSet", kNamespaced, "v1 v1alpha1"},
    {"volumesnapshotclasses.snapshot.storage.k8s.io", "VolumeSnapshotClass", kCluster, "v1"},
    {"volumesnapshots.snapshot.storage.k8s.io", "VolumeSnapshot", kNamespaced, "v1"},
};

// Columns keep the order of the row, followed by STATUS and AGE. An ActionSet thus shows
// BACKUP-TYPE, STATUS and AGE, and a row without columns shows the last two.
Array Columns(const PlatformKind& row) {
  Array columns;
  for (const std::string& column : SplitWords(fmt::format("{} STATUS=.status.phase", row.columns))) {
    // The result of Cut is used unchecked, so each word of a row's columns must contain "=".
    const auto [heading, path] = *Cut(column, "=");
    columns.push_back(Object{{"name", heading}, {"type", "string"}, {"jsonPath", path}});
  }
  // The age has to be given here, since DefinedResources adds its own only to a version without
  // any columns, and STATUS is always present.
  columns.push_back(Object{{"name", "AGE"}, {"type", "date"}, {"jsonPath", ".metadata.creationTimestamp"}});
  return columns;
}

// Kubernetes wants exactly one stored version in a definition. The array is empty only while the
// first name is handled, so "v1 v1alpha1" marks v1 as stored and v1alpha1 as merely served.
Array Versions(const PlatformKind& row) {
  Array versions;
  for (const std::string& name : SplitWords(row.versions)) {
    Value version = Object{{"name", name},
                           {"served", true},
                           {"storage", versions.empty()},
                           {"additionalPrinterColumns", Columns(row)}};
    // An empty object is enough, because DefinedResources asks only whether the key exists.
    data::Set(version, {"subresources", "status"}, Object());
    data::Set(version, {"schema", "openAPIV3Schema"},
              Object{{"type", "object"}, {"x-kubernetes-preserve-unknown-fields", true}});
    versions.push_back(std::move(version));
  }
  return versions;
}

}  // namespace

void InstallPlatformKinds(ApiServer& server) {
  for (const PlatformKind& row : kKinds) {
    // "clusters.apps.dorvane.io" gives the plural "clusters" and the group "apps.dorvane.io".
    // Later dots stay in the group.
    const auto [plural, group] = *Cut(row.full_name, ".");
    Value definition =
        Object{{"apiVersion", "apiextensions.k8s.io/v1"}, {"kind", "CustomResourceDefinition"}};
    // Kubernetes requires a definition to be named by its plural and group, which is the full name
    // as it stands in the table.
    data::Set(definition, {"metadata", "name"}, Value(row.full_name));
    data::Set(definition, {"spec"},
              Object{{"group", group}, {"scope", row.scope}, {"versions", Versions(row)}});
    // This must follow the assignment of "spec", which would otherwise replace the names.
    data::Set(definition, {"spec", "names"}, Object{{"plural", plural}, {"kind", row.kind}});
    server.Put(std::move(definition));
  }
}

void RunAddonController(ApiServer& server) {
  // The hook keeps a reference to the server, so the server must live as long as the hook can be
  // called.
  server.OnWrite("addons", [&server](const Value& addon) {
    const std::string name = data::GetString(addon, {"metadata", "name"});
    // The write may have taken the last finalizer away.
    if (server.Get("addons", name).is_null()) return;
    // The patch is YAML, and doubled braces print as single ones: "status: {phase: Enabled,
    // observedGeneration: 2}". The generation is that of the add-on passed to the hook, so a
    // client can tell which write the status answers. No namespace is needed, as add-ons are
    // cluster-wide.
    server.Patch("addons", name,
                 fmt::format("status: {{phase: {}, observedGeneration: {}}}",
                             data::GetBool(addon, {"spec", "install", "enabled"}) ? "Enabled" : "Disabled",
                             data::GetInt(addon, {"metadata", "generation"})));
  });
}

}  // namespace quarx
