/*
 * Defines the field tables of the node count scaler's records; the replica counts are marked
 * ALWAYS, so a count of zero is listed like any other.
 */
#include "src/apis/experimental/v1alpha1/node_count_scaler.h"

#include "lib/data/record_fields.h"

namespace quarx::experimental::v1alpha1 {

FIELDS(NodeCountScalerSpec, ALWAYS(targetClusterName), NOT_EMPTY(targetComponentNames))

FIELDS(ComponentStatus, ALWAYS(name), ALWAYS(currentReplicas), ALWAYS(readyReplicas),
       ALWAYS(availableReplicas), ALWAYS(desiredReplicas))

FIELDS(NodeCountScalerStatus, NOT_EMPTY(componentStatuses), NOT_EMPTY(conditions), ALWAYS(lastScaleTime))

FIELDS(NodeCountScaler, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

}  // namespace quarx::experimental::v1alpha1
