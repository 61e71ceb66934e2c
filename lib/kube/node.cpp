#include "lib/kube/node.h"

#include "lib/data/record_fields.h"

namespace quarx::kube {

FIELDS(NodeSpec, NOT_EMPTY(providerID), NOT_EMPTY(unschedulable), NOT_EMPTY(taints), OTHER_KEYS(other_keys))

FIELDS(NodeAddress, ALWAYS(type), ALWAYS(address), OTHER_KEYS(other_keys))

FIELDS(NodeStatus, NOT_EMPTY(capacity), NOT_EMPTY(allocatable), NOT_EMPTY(conditions), NOT_EMPTY(addresses),
       NOT_EMPTY(nodeInfo), OTHER_KEYS(other_keys))

FIELDS(Node, INLINE_BASE(ApiObject), ALWAYS(spec), ALWAYS(status), OTHER_KEYS(other_keys))

}  // namespace quarx::kube
