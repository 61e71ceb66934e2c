#include "src/apis/workloads/v1alpha1/instance_set.h"

#include "lib/data/record_fields.h"

namespace quarx::workloads::v1alpha1 {

FIELDS(InstanceTemplate, INLINE_BASE(apps::v1::InstanceTemplateBase), WHEN_SET(image),
       WHEN_SET(schedulingPolicy), WHEN_SET(resources), NOT_EMPTY(env), NOT_EMPTY(volumes),
       NOT_EMPTY(volumeMounts), NOT_EMPTY(volumeClaimTemplates))

FIELDS(InstanceUpdateStrategy, WHEN_SET(partition), WHEN_SET(maxUnavailable), WHEN_SET(memberUpdateStrategy))

FIELDS(ReplicaRole, ALWAYS(name), ALWAYS(accessMode), ALWAYS(canVote), ALWAYS(isLeader))

FIELDS(Action, NOT_EMPTY(image), ALWAYS(command), NOT_EMPTY(args))

FIELDS(RoleProbe, WHEN_SET(builtinHandlerName), NOT_EMPTY(customHandler), NOT_EMPTY(initialDelaySeconds),
       NOT_EMPTY(timeoutSeconds), NOT_EMPTY(periodSeconds), NOT_EMPTY(successThreshold),
       NOT_EMPTY(failureThreshold), NOT_EMPTY(roleUpdateMechanism))

FIELDS(MembershipReconfiguration, WHEN_SET(switchoverAction), WHEN_SET(memberJoinAction),
       WHEN_SET(memberLeaveAction), WHEN_SET(logSyncAction), WHEN_SET(promoteAction))

FIELDS(Credential, ALWAYS(username), ALWAYS(password))

FIELDS(InstanceSetSpec, WHEN_SET(replicas), ALWAYS(defaultTemplateOrdinals), NOT_EMPTY(minReadySeconds),
       ALWAYS(selector), WHEN_SET(service), ALWAYS(template_), NOT_EMPTY(instances),
       NOT_EMPTY(offlineInstances), NOT_EMPTY(volumeClaimTemplates), NOT_EMPTY(podManagementPolicy),
       WHEN_SET(parallelPodManagementConcurrency), NOT_EMPTY(podUpdatePolicy), WHEN_SET(updateStrategy),
       NOT_EMPTY(roles), WHEN_SET(roleProbe), WHEN_SET(membershipReconfiguration),
       WHEN_SET(memberUpdateStrategy), NOT_EMPTY(paused), WHEN_SET(credential))

FIELDS(MemberStatus, ALWAYS(podName), WHEN_SET(role))

FIELDS(InstanceSetStatus, INLINE_BASE(v1::InstanceSetProgress), NOT_EMPTY(membersStatus),
       NOT_EMPTY(readyWithoutPrimary), NOT_EMPTY(currentRevisions), NOT_EMPTY(updateRevisions),
       NOT_EMPTY(templatesStatus))

FIELDS(InstanceSet, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

}  // namespace quarx::workloads::v1alpha1
