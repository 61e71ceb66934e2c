/*
 * Builds the field tables that the workload records declare as Fields(). The four controllers
 * share one shape: the ApiObject base, then spec and status under ALWAYS, then OTHER_KEYS. They
 * differ in the status record, whose members have a table of their own.
 */
#include "lib/kube/workloads.h"

#include "lib/data/record_fields.h"

namespace quarx::kube {

// Both optional members go under WHEN_SET, which leaves a replica count of 0 distinct from none
// given.
FIELDS(WorkloadSpec, WHEN_SET(replicas), WHEN_SET(selector), ALWAYS(template_), OTHER_KEYS(other_keys))

FIELDS(ReplicaStatus, NOT_EMPTY(observedGeneration), NOT_EMPTY(replicas), NOT_EMPTY(updatedReplicas),
       NOT_EMPTY(readyReplicas), NOT_EMPTY(availableReplicas), NOT_EMPTY(conditions), OTHER_KEYS(other_keys))

FIELDS(Deployment, INLINE_BASE(ApiObject), ALWAYS(spec), ALWAYS(status), OTHER_KEYS(other_keys))

FIELDS(StatefulSet, INLINE_BASE(ApiObject), ALWAYS(spec), ALWAYS(status), OTHER_KEYS(other_keys))

FIELDS(DaemonSetStatus, ALWAYS(desiredNumberScheduled), ALWAYS(numberReady), NOT_EMPTY(numberAvailable),
       OTHER_KEYS(other_keys))

FIELDS(DaemonSet, INLINE_BASE(ApiObject), ALWAYS(spec), ALWAYS(status), OTHER_KEYS(other_keys))

FIELDS(JobStatus, NOT_EMPTY(conditions), NOT_EMPTY(startTime), NOT_EMPTY(completionTime), NOT_EMPTY(active),
       NOT_EMPTY(succeeded), NOT_EMPTY(failed), OTHER_KEYS(other_keys))

FIELDS(Job, INLINE_BASE(ApiObject), ALWAYS(spec), ALWAYS(status), OTHER_KEYS(other_keys))

}  // namespace quarx::kube
