#include "src/apis/apps/v1/cluster_definition.h"

#include "lib/data/record_fields.h"

namespace quarx::apps::v1 {

FIELDS(ClusterTopologyComponent, ALWAYS(name), ALWAYS(compDef), WHEN_SET(template_))

FIELDS(ClusterTopologySharding, ALWAYS(name), ALWAYS(shardingDef))

FIELDS(ClusterTopologyOrders, NOT_EMPTY(provision), NOT_EMPTY(terminate), NOT_EMPTY(update))

FIELDS(ClusterTopology, ALWAYS(name), NOT_EMPTY(components), NOT_EMPTY(shardings), WHEN_SET(orders),
       NOT_EMPTY(default_))

FIELDS(ClusterDefinitionSpec, NOT_EMPTY(topologies))

FIELDS(ClusterDefinitionStatus, INLINE_BASE(DefinitionStatus), NOT_EMPTY(topologies))

FIELDS(ClusterDefinition, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

}  // namespace quarx::apps::v1
