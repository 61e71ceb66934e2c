#include "src/apis/apps/v1/cluster.h"

#include <fmt/core.h>

#include "lib/data/record_fields.h"

namespace quarx::apps::v1 {

FIELDS(ClusterComponentSpec, ALWAYS(name), NOT_EMPTY(componentDef), NOT_EMPTY(serviceVersion),
       NOT_EMPTY(serviceRefs), NOT_EMPTY(labels), NOT_EMPTY(annotations), NOT_EMPTY(env), ALWAYS(replicas),
       WHEN_SET(schedulingPolicy), ALWAYS(resources), NOT_EMPTY(volumeClaimTemplates),
       WHEN_SET(persistentVolumeClaimRetentionPolicy), NOT_EMPTY(volumes), NOT_EMPTY(services),
       NOT_EMPTY(systemAccounts), NOT_EMPTY(configs), NOT_EMPTY(tls), WHEN_SET(issuer),
       NOT_EMPTY(serviceAccountName), WHEN_SET(parallelPodManagementConcurrency), WHEN_SET(podUpdatePolicy),
       WHEN_SET(instanceUpdateStrategy), NOT_EMPTY(instances), NOT_EMPTY(offlineInstances),
       WHEN_SET(disableExporter), WHEN_SET(stop))

FIELDS(ClusterSharding, ALWAYS(name), NOT_EMPTY(shardingDef), ALWAYS(template_), NOT_EMPTY(shards))

FIELDS(ClusterBackup, WHEN_SET(enabled), NOT_EMPTY(retentionPeriod), ALWAYS(method),
       NOT_EMPTY(cronExpression), WHEN_SET(startingDeadlineMinutes), NOT_EMPTY(repoName),
       WHEN_SET(pitrEnabled), NOT_EMPTY(continuousMethod), WHEN_SET(incrementalBackupEnabled),
       NOT_EMPTY(incrementalCronExpression))

FIELDS(ClusterSpec, NOT_EMPTY(clusterDef), NOT_EMPTY(topology), ALWAYS(terminationPolicy),
       NOT_EMPTY(componentSpecs), NOT_EMPTY(shardings), WHEN_SET(runtimeClassName),
       WHEN_SET(schedulingPolicy), NOT_EMPTY(services), WHEN_SET(backup))

FIELDS(ClusterComponentStatus, NOT_EMPTY(phase), NOT_EMPTY(message), NOT_EMPTY(observedGeneration),
       NOT_EMPTY(upToDate))

FIELDS(ClusterStatus, NOT_EMPTY(observedGeneration), NOT_EMPTY(phase), NOT_EMPTY(message),
       NOT_EMPTY(components), NOT_EMPTY(shardings), NOT_EMPTY(conditions))

FIELDS(Cluster, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

const ClusterComponentSpec* ClusterSpec::GetComponentByName(std::string_view name) const {
  return FindByName(componentSpecs, name);
}

const ClusterSharding* ClusterSpec::GetShardingByName(std::string_view name) const {
  return FindByName(shardings, name);
}

const std::string& ClusterComponentStatus::GetObjectMessage(std::string_view kind,
                                                            std::string_view name) const {
  return ValueOf(message, fmt::format("{}/{}", kind, name));
}

void ClusterStatus::SetComponentStatus(std::string name, ClusterComponentStatus status) {
  components.insert_or_assign(std::move(name), std::move(status));
}

bool Cluster::IsDeleting() const {
  return !metadata.deletionTimestamp.IsZero() && spec.terminationPolicy != kDoNotTerminate;
}

bool Cluster::IsUpdating() const { return status.observedGeneration != metadata.generation; }

}  // namespace quarx::apps::v1
