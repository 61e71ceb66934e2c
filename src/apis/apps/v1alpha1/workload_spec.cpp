#include "src/apis/apps/v1alpha1/workload_spec.h"

#include "lib/data/record_fields.h"

namespace quarx::apps::v1alpha1 {

FIELDS(StatelessSetSpec, ALWAYS(updateStrategy))

FIELDS(StatefulSetSpec, NOT_EMPTY(updateStrategy), NOT_EMPTY(llPodManagementPolicy),
       NOT_EMPTY(llUpdateStrategy))

FIELDS(ConsensusMember, ALWAYS(name), ALWAYS(accessMode), WHEN_SET(replicas))

FIELDS(ConsensusSetSpec, INLINE_BASE(StatefulSetSpec), ALWAYS(leader), NOT_EMPTY(followers),
       WHEN_SET(learner))

FIELDS(ReplicationSetSpec, INLINE_BASE(StatefulSetSpec))

FIELDS(RSMSpec, NOT_EMPTY(roles), WHEN_SET(roleProbe), WHEN_SET(membershipReconfiguration),
       WHEN_SET(memberUpdateStrategy))

}  // namespace quarx::apps::v1alpha1
