#include "src/apis/apps/v1/component.h"

#include "lib/data/record_fields.h"

namespace quarx::apps::v1 {

FIELDS(Sidecar, ALWAYS(name), ALWAYS(owner), ALWAYS(sidecarDef))

FIELDS(ComponentSpec, ALWAYS(terminationPolicy), ALWAYS(compDef), NOT_EMPTY(serviceVersion),
       NOT_EMPTY(serviceRefs), ALWAYS(labels), ALWAYS(annotations), NOT_EMPTY(env), ALWAYS(resources),
       NOT_EMPTY(volumeClaimTemplates), WHEN_SET(persistentVolumeClaimRetentionPolicy), NOT_EMPTY(volumes),
       NOT_EMPTY(services), NOT_EMPTY(systemAccounts), ALWAYS(replicas), NOT_EMPTY(configs),
       NOT_EMPTY(serviceAccountName), WHEN_SET(parallelPodManagementConcurrency), WHEN_SET(podUpdatePolicy),
       WHEN_SET(instanceUpdateStrategy), WHEN_SET(schedulingPolicy), WHEN_SET(tlsConfig),
       NOT_EMPTY(instances), NOT_EMPTY(offlineInstances), WHEN_SET(runtimeClassName),
       WHEN_SET(disableExporter), WHEN_SET(stop), NOT_EMPTY(sidecars))

FIELDS(ComponentStatus, NOT_EMPTY(observedGeneration), NOT_EMPTY(conditions), NOT_EMPTY(phase),
       NOT_EMPTY(message))

FIELDS(Component, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

}  // namespace quarx::apps::v1
