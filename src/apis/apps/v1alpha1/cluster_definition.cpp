#include "src/apis/apps/v1alpha1/cluster_definition.h"

#include "lib/data/record_fields.h"

namespace quarx::apps::v1alpha1 {

FIELDS(ClusterTopologyComponent, ALWAYS(name), ALWAYS(compDef))

FIELDS(ClusterTopology, ALWAYS(name), ALWAYS(components), WHEN_SET(orders), NOT_EMPTY(default_))

FIELDS(ClusterDefinitionSpec, NOT_EMPTY(type), ALWAYS(componentDefs), NOT_EMPTY(connectionCredential),
       NOT_EMPTY(topologies))

FIELDS(ClusterDefinitionStatus, NOT_EMPTY(observedGeneration), NOT_EMPTY(phase), NOT_EMPTY(message),
       NOT_EMPTY(topologies), NOT_EMPTY(serviceRefs))

FIELDS(ClusterDefinition, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

}  // namespace quarx::apps::v1alpha1
