/*
 * Holds the fixed tables that lead from legacy names to their v1 successors, and the lookups over
 * them. A cluster that names a cluster version is looked up by that version and a component
 * reference; one without goes by the name of its component definition. Both ways end in a prefix,
 * which is matched against the definitions that are installed. A lookup that finds nothing says so
 * with a null or an empty optional and does not throw, which leaves the decision to the caller.
 */
#include "src/cmd/cluster/upgrade_to_v1/mappings.h"

#include <algorithm>

namespace quarx::cmd::cluster::upgrade_to_v1 {
namespace {

constexpr ComponentDefRefConvert kClusterVersionConverts[] = {
    {"cv-mysql-8.0.30", "mysql", "corvel-mysql", "8.0.30"},
    {"cv-mysql-8.0.30", "vtcontroller", "corvel-mysql", "8.0.30"},
    {"cv-mysql-8.0.30", "vtgate", "corvel-mysql", "8.0.30"},
    {"cv-mysql-8.0.30-1", "mysql", "corvel-mysql", "8.0.30"},
    {"cv-mysql-8.0.30-1", "vtcontroller", "corvel-mysql", "8.0.30"},
    {"cv-mysql-8.0.30-1", "vtgate", "corvel-mysql", "8.0.30"},
    {"clickhouse-24.8.3", "clickhouse", "clickhouse-24", "24.8.3"},
    {"clickhouse-24.8.3", "ch-keeper", "clickhouse-keeper-24", "24.8.3"},
    {"clickhouse-24.8.3", "zookeeper", "zookeeper", "3.8.4"},
    {"elasticsearch-8.8.2", "elasticsearch", "elasticsearch-8", "8.8.2"},
    {"etcd-v3.5.6", "etcd", "etcd-3", "3.5.6"},
    {"greptimedb-0.3.2", "datanode", "greptimedb-datanode", "0.3.2"},
    {"greptimedb-0.3.2", "etcd", "etcd-3", "3.5.6"},
    {"greptimedb-0.3.2", "meta", "greptimedb-meta", "0.3.2"},
    {"greptimedb-0.3.2", "frontend", "greptimedb-frontend", "0.3.2"},
    {"influxdb-2.7.4", "influxdb", "influxdb", "2.7.4"},
    {"kafka-3.3.2", "kafka-server", "kafka-combine", "3.3.2"},
    {"kafka-3.3.2", "kafka-broker", "kafka-broker", "3.3.2"},
    {"kafka-3.3.2", "controller", "kafka-controller", "3.3.2"},
    {"kafka-3.3.2", "kafka-exporter", "kafka-exporter", "3.3.2"},
    {"mariadb-10.6.15", "mariadb-compdef", "mariadb", "10.6.15"},
    {"mogdb-5.0.5", "mogdb", "mogdb", "5.0.5"},
    {"mongodb-5.0", "mongodb", "mongodb", "5.0.28"},
    {"mongodb-6.0", "mongodb", "mongodb", "6.0.16"},
    {"mongodb-4.4", "mongodb", "mongodb", "4.4.29"},
    {"mongodb-4.2", "mongodb", "mongodb", "4.2.24"},
    {"mysql-8.0.33", "mysql", "mysql-8.0", "8.0.33"},
    {"mysql-5.7.44", "mysql", "mysql-5.7", "5.7.44"},
    {"mysql-8.4.2", "mysql", "mysql-8.4", "8.4.2"},
    {"nebula-v3.5.0", "nebula-console", "nebula-console", "3.5.0"},
    {"nebula-v3.5.0", "nebula-graphd", "nebula-graphd", "3.5.0"},
    {"nebula-v3.5.0", "nebula-metad", "nebula-metad", "3.5.0"},
    {"nebula-v3.5.0", "nebula-storaged", "nebula-storaged", "3.5.0"},
    {"neon-pg14-1.0.0", "neon-compute", "neon-compute", "1.0.0"},
    {"neon-pg14-1.0.0", "neon-storagebroker", "neon-storagebroker", "1.0.0"},
    {"neon-pg14-1.0.0", "neon-safekeeper", "neon-safekeeper", "1.0.0"},
    {"neon-pg14-1.0.0", "neon-pageserver", "neon-pageserver", "1.0.0"},
    {"ob-ce-4.3.0.1-100000242024032211", "ob-ce", "oceanbase-ce", "4.3.0.1"},
    {"opensearch-2.7.0", "opensearch", "opensearch", "2.7.0"},
    {"orioledb-beta1", "orioledb", "orioledb", "14.7.2"},
    {"polardbx-v2.3", "gms", "polardbx-gms", "2.3.0"},
    {"polardbx-v2.3", "dn", "polardbx-dn", "2.3.0"},
    {"polardbx-v2.3", "cn", "polardbx-cn", "2.3.0"},
    {"polardbx-v2.3", "cdc", "polardbx-cdc", "2.3.0"},
    {"postgresql-14.7.2", "postgresql", "postgresql-14", "14.7.2"},
    {"postgresql-12.14.1", "postgresql", "postgresql-12", "12.14.1"},
    {"postgresql-12.15.0", "postgresql", "postgresql-12", "12.15.0"},
    {"postgresql-14.8.0", "postgresql", "postgresql-14", "14.8.0"},
    {"postgresql-12.14.0", "postgresql", "postgresql-12", "12.14.0"},
    {"postgresql-15.7.0", "postgresql", "postgresql-15", "15.7.0"},
    {"postgresql-16.4.0", "postgresql", "postgresql-16", "16.4.0"},
    {"pulsar-2.11.2", "bookies", "pulsar-bookkeeper-2", "2.11.2"},
    {"pulsar-2.11.2", "bookies-recovery", "pulsar-bookies-recovery-2", "2.11.2"},
    {"pulsar-2.11.2", "pulsar-broker", "pulsar-broker-2", "2.11.2"},
    {"pulsar-2.11.2", "zookeeper", "pulsar-zookeeper-2", "2.11.2"},
    {"pulsar-2.11.2", "pulsar-proxy", "pulsar-proxy-2", "2.11.2"},
    {"pulsar-3.0.2", "bookies", "pulsar-bookkeeper-3", "3.0.2"},
    {"pulsar-3.0.2", "bookies-recovery", "pulsar-bookies-recovery-3", "3.0.2"},
    {"pulsar-3.0.2", "pulsar-broker", "pulsar-broker-3", "3.0.2"},
    {"pulsar-3.0.2", "zookeeper", "pulsar-zookeeper-3", "3.0.2"},
    {"pulsar-3.0.2", "pulsar-proxy", "pulsar-proxy-3", "3.0.2"},
    {"qdrant-1.5.0", "qdrant", "qdrant", "1.5.0"},
    {"qdrant-1.7.3", "qdrant", "qdrant", "1.7.3"},
    {"qdrant-1.8.1", "qdrant", "qdrant", "1.8.1"},
    {"qdrant-1.8.4", "qdrant", "qdrant", "1.8.4"},
    {"qdrant-1.10.0", "qdrant", "qdrant", "1.10.0"},
    {"redis-7.2.4", "redis", "redis-7", "7.2.4"},
    {"redis-7.0.6", "redis", "redis-7", "7.0.6"},
    {"risingwave-v1.0.0", "meta", "risingwave-meta", "v1.0.0"},
    {"risingwave-v1.0.0", "frontend", "risingwave-frontend", "v1.0.0"},
    {"risingwave-v1.0.0", "compute", "risingwave-compute", "v1.0.0"},
    {"risingwave-v1.0.0", "compactor", "risingwave-compactor", "v1.0.0"},
    {"risingwave-v1.0.0", "connector", "risingwave-connector", "v1.0.0"},
    {"tdengine-3.0.5.0", "tdengine", "tdengine", "3.0.5"},
    {"weaviate-1.18.0", "weaviate", "weaviate", "1.19.6"},
    {"yashandb-personal-23.1.1.100", "yashandb-compdef", "yashandb", "23.1.1-100"},
};

// These names are themselves the prefixes of their v1 definitions.
// clang-format off
constexpr std::string_view kKnownComponentDefPrefixes[] = {
    "clickhouse-24", "corvel-mysql", "elasticsearch-8", "elasticsearch-7", "kafka-combine",
    "kafka-controller", "kafka-exporter", "kafka-broker", "loki-backend", "loki-gateway", "loki-write",
    "loki-read", "milvus-datanode", "milvus-indexnode", "milvus-minio", "milvus-mixcoord", "milvus-proxy",
    "milvus-querynode", "milvus-standalone", "minio", "mongodb", "mysql-8.0", "mysql-8.4", "mysql-5.7",
    "ob-ce", "orchestrator-raft", "orchestrator-shareend", "postgresql-12", "postgresql-14",
    "postgresql-15", "postgresql-16", "qdrant", "rabbitmq", "redis-7", "redis-cluster-7",
    "redis-sentinel-7", "redis-twemproxy-0.5", "pulsar-bookkeeper", "pulsar-broker-3", "pulsar-proxy-3",
    "pulsar-zookeeper-3", "starrocks-ce-be", "starrocks-ce-fe", "vanilla-postgresql-12",
    "vanilla-postgresql-14", "vanilla-postgresql-15", "vanilla-postgresql-supabase15", "vm-insert",
    "vm-select", "vm-storage", "weaviate", "zookeeper",
};
// clang-format on

struct PrefixRename {
  // Compared with the start of a legacy name, so one row covers all the versions that follow:
  // etcd-3.5.6 and etcd-3 both match etcd- and become etcd-3.
  std::string_view old_prefix;
  // May equal the old prefix. Such a row still does work, because it accepts longer names: tikv-8
  // is cut to tikv, where the list of known prefixes would have asked for tikv exactly.
  std::string_view new_prefix;
};

// No old prefix begins with another.
constexpr PrefixRename kComponentDefPrefixRenames[] = {
    {"etcd-", "etcd-3"},
    {"ch-keeper-24", "clickhouse-keeper-24"},
    {"pulsar-bkrecovery", "pulsar-bookies-recovery-3"},
    {"tidb-pd", "tidb-pd"},
    {"tidb-7", "tidb"},
    {"tidb-8", "tidb"},
    {"tikv", "tikv"},
};

// One service version that changes for one component definition. Both of the first two fields have
// to match in full.
struct ServiceVersionConvert {
  std::string_view component_def;
  std::string_view from_service_version;
  std::string_view to_service_version;
};

// A definition or version without a row here keeps the service version of its v1 form, so only
// exceptions need an entry.
constexpr ServiceVersionConvert kServiceVersionConverts[] = {
    {"minio", "0.9.0", "2024.6.29"},
};

// Each cluster definition has one row, and FindAccount returns the first that matches, so a second
// row for the same definition would never be reached.
constexpr DefinitionAccount kClusterDefinitionAccounts[] = {
    {"corvel-mysql", "mysql", "root"},
    {"mysql", "mysql", "root"},
    {"etcd", "etcd", "root"},
    {"neon", "neon-compute", "cloud_admin"},
    {"redis", "redis", "default"},
    {"qdrant", "qdrant", "root"},
    {"mongodb", "mongodb", "root"},
    {"orioledb", "orioledb", "postgres"},
    {"polardbx", "gms", "polardbx_root"},
    {"weaviate", "weaviate", "root"},
    {"postgresql", "postgresql", "postgres"},
};

}  // namespace

// True as soon as one row has the version, whatever its component. This lets the conversion tell a
// version that is unknown as a whole, where it leaves the components alone, from a known one that
// lacks a single component, where it fills in placeholders. The match is exact: mysql-8.0.33 is
// known, mysql-8.0 is not.
bool IsKnownClusterVersion(std::string_view cluster_version) {
  return std::ranges::count(kClusterVersionConverts, cluster_version,
                            &ComponentDefRefConvert::cluster_version) > 0;
}

// Returns a pointer into the static table, which stays valid for the whole run and is not the
// caller's to free. Null means that the pair has no row, even if the version and the reference
// each occur in other rows.
const ComponentDefRefConvert* FindComponentDefRef(std::string_view cluster_version,
                                                  std::string_view component_def_ref) {
  for (const ComponentDefRefConvert& row : kClusterVersionConverts) {
    if (row.cluster_version == cluster_version && row.component_def_ref == component_def_ref) return &row;
  }
  return nullptr;
}

// Tries the exact names first and the renames by prefix after that. So mysql-8.0 gives itself,
// tidb-7.5 gives tidb, and mysql-8.0.33 gives nothing, since a known name has to match in full.
// The view returned is that of the table and not of the argument, so it outlives the string passed
// in.
std::optional<std::string_view> FindComponentDefPrefix(std::string_view component_def) {
  for (const std::string_view prefix : kKnownComponentDefPrefixes) {
    if (prefix == component_def) return prefix;
  }
  // The order of the rows does not matter as long as at most one old prefix can match a name. A
  // new row that begins like another would make the first one win.
  for (const auto& [old_prefix, new_prefix] : kComponentDefPrefixRenames) {
    if (component_def.starts_with(old_prefix)) return new_prefix;
  }
  return std::nullopt;
}

bool BelongsToPrefix(std::string_view definition, std::string_view prefix) {
  // The placement driver is a component of its own, whose definitions sort after those of the database.
  if (prefix == "tidb" && definition.starts_with("tidb-pd")) return false;
  // Only the start counts, so vanilla-postgresql-14 does not belong to postgresql-14. A match also
  // means that the name is at least as long as the prefix, which GetLatestComponentDef needs when
  // it cuts the prefix off.
  return definition.starts_with(prefix);
}

// Gives a version only where it has to change: minio at 0.9.0 becomes 2024.6.29, while minio at
// another version gives nothing. The caller then leaves the serviceVersion field as it is.
std::optional<std::string_view> FindNewServiceVersion(std::string_view component_def,
                                                      std::string_view service_version) {
  for (const ServiceVersionConvert& row : kServiceVersionConverts) {
    if (row.component_def == component_def && row.from_service_version == service_version) {
      // A rewrite to nothing keeps the version that the v1 form has.
      if (row.to_service_version.empty()) return std::nullopt;
      return row.to_service_version;
    }
  }
  return std::nullopt;
}

// Matches the cluster definition in full and returns a row of the static table, or null where
// there is none, so the result needs a check before use. For neon the row names neon-compute and
// cloud_admin, which shows that the other two values cannot be derived from the definition's name.
const DefinitionAccount* FindAccount(std::string_view cluster_definition) {
  for (const DefinitionAccount& row : kClusterDefinitionAccounts) {
    if (row.cluster_definition == cluster_definition) return &row;
  }
  return nullptr;
}

}  // namespace quarx::cmd::cluster::upgrade_to_v1
