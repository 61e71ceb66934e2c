/*
 * Lists the fields that make up the reported status of a request, from the overall phase down to
 * the single action tasks, and sets the outcome of a progress entry.
 */
#include "src/apis/operations/v1alpha1/ops_request_status.h"

#include "lib/data/record_fields.h"

namespace quarx::operations::v1alpha1 {

// The resource requirements are a base and are taken in on the same level as replicas and shards.
// Those two are WHEN_SET, so a recorded 0 is kept and only an unset count is left out.
FIELDS(LastComponentConfiguration, WHEN_SET(replicas), WHEN_SET(shards),
       INLINE_BASE(kube::ResourceRequirements), NOT_EMPTY(volumeClaimTemplates), NOT_EMPTY(services),
       NOT_EMPTY(instances), NOT_EMPTY(offlineInstances), NOT_EMPTY(serviceVersion),
       NOT_EMPTY(componentDefinitionName))

FIELDS(LastConfiguration, NOT_EMPTY(components))

FIELDS(PreCheckResult, ALWAYS(pass), NOT_EMPTY(message))

FIELDS(ActionTask, ALWAYS(objectKey), ALWAYS(namespace_), ALWAYS(status), NOT_EMPTY(targetPodName),
       NOT_EMPTY(retries))

FIELDS(ProgressStatusDetail, NOT_EMPTY(group), NOT_EMPTY(objectKey), NOT_EMPTY(actionName),
       NOT_EMPTY(actionTasks), ALWAYS(status), NOT_EMPTY(message), ALWAYS(startTime), ALWAYS(endTime))

FIELDS(OpsRequestComponentStatus, NOT_EMPTY(phase), ALWAYS(lastFailedTime), WHEN_SET(preCheck),
       NOT_EMPTY(progressDetails), NOT_EMPTY(reason), NOT_EMPTY(message))

FIELDS(OpsRequestStatus, NOT_EMPTY(clusterGeneration), NOT_EMPTY(phase), ALWAYS(progress),
       ALWAYS(lastConfiguration), NOT_EMPTY(components), NOT_EMPTY(extras), ALWAYS(startTimestamp),
       ALWAYS(completionTimestamp), ALWAYS(cancelTimestamp), NOT_EMPTY(conditions))

void ProgressStatusDetail::SetStatusAndMessage(std::string new_status, std::string new_message) {
  // Both texts are replaced together, so an empty message clears the old one. startTime and
  // endTime are not touched and are left to the caller.
  status = std::move(new_status);
  message = std::move(new_message);
}

}  // namespace quarx::operations::v1alpha1
