#include "src/apis/workloads/v1/instance_set.h"

#include "lib/data/record_fields.h"

namespace quarx::workloads::v1 {

FIELDS(InstanceTemplate, INLINE_BASE(apps::v1::InstanceTemplateBase), WHEN_SET(schedulingPolicy),
       WHEN_SET(resources), NOT_EMPTY(env), NOT_EMPTY(volumeClaimTemplates))

FIELDS(MembershipReconfiguration, WHEN_SET(switchover))

FIELDS(ConfigTemplate, ALWAYS(name), ALWAYS(generation), WHEN_SET(reconfigure),
       NOT_EMPTY(reconfigureActionName), NOT_EMPTY(parameters))

FIELDS(InstanceSetSpec, WHEN_SET(replicas), ALWAYS(defaultTemplateOrdinals), NOT_EMPTY(minReadySeconds),
       ALWAYS(selector), ALWAYS(template_), NOT_EMPTY(instances), NOT_EMPTY(offlineInstances),
       NOT_EMPTY(volumeClaimTemplates), WHEN_SET(persistentVolumeClaimRetentionPolicy),
       NOT_EMPTY(podManagementPolicy), WHEN_SET(parallelPodManagementConcurrency), NOT_EMPTY(podUpdatePolicy),
       WHEN_SET(instanceUpdateStrategy), WHEN_SET(memberUpdateStrategy), NOT_EMPTY(roles),
       WHEN_SET(membershipReconfiguration), NOT_EMPTY(templateVars), NOT_EMPTY(paused), NOT_EMPTY(configs))

FIELDS(MemberStatus, ALWAYS(podName), WHEN_SET(role))

FIELDS(InstanceConfigStatus, ALWAYS(name), ALWAYS(generation))

FIELDS(InstanceStatus, ALWAYS(podName), NOT_EMPTY(configs))

FIELDS(InstanceTemplateStatus, ALWAYS(name), NOT_EMPTY(replicas), NOT_EMPTY(readyReplicas),
       NOT_EMPTY(availableReplicas), NOT_EMPTY(currentReplicas), NOT_EMPTY(updatedReplicas))

FIELDS(InstanceSetProgress, NOT_EMPTY(observedGeneration), ALWAYS(replicas), NOT_EMPTY(readyReplicas),
       NOT_EMPTY(currentReplicas), NOT_EMPTY(updatedReplicas), NOT_EMPTY(currentRevision),
       NOT_EMPTY(updateRevision), NOT_EMPTY(conditions), ALWAYS(availableReplicas), ALWAYS(initReplicas),
       NOT_EMPTY(readyInitReplicas))

FIELDS(InstanceSetStatus, INLINE_BASE(InstanceSetProgress), NOT_EMPTY(membersStatus),
       NOT_EMPTY(instanceStatus), NOT_EMPTY(currentRevisions), NOT_EMPTY(updateRevisions),
       NOT_EMPTY(templatesStatus))

FIELDS(InstanceSet, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

bool InstanceSet::IsInstancesReady() const {
  if (!spec.replicas || status.observedGeneration != metadata.generation ||
      status.readyInitReplicas != status.initReplicas) {
    return false;
  }
  const int32_t wanted = *spec.replicas;
  if (spec.minReadySeconds > 0 && status.availableReplicas != wanted) return false;
  return status.replicas == wanted && status.readyReplicas == wanted && status.updatedReplicas == wanted;
}

bool InstanceSet::IsInstanceSetReady() const {
  return IsInstancesReady() && (spec.roles.empty() || std::ssize(status.membersStatus) == spec.replicas);
}

}  // namespace quarx::workloads::v1
