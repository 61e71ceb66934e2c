#include "src/apis/apps/v1alpha1/component.h"

#include "lib/data/record_fields.h"

namespace quarx::apps::v1alpha1 {

FIELDS(TLSConfig, NOT_EMPTY(enable), WHEN_SET(issuer))

FIELDS(ComponentSpec, ALWAYS(compDef), NOT_EMPTY(serviceVersion), NOT_EMPTY(serviceRefs), NOT_EMPTY(labels),
       NOT_EMPTY(annotations), NOT_EMPTY(env), ALWAYS(resources), NOT_EMPTY(volumeClaimTemplates),
       NOT_EMPTY(volumes), NOT_EMPTY(services), NOT_EMPTY(systemAccounts), ALWAYS(replicas),
       NOT_EMPTY(configs), NOT_EMPTY(enabledLogs), NOT_EMPTY(serviceAccountName),
       WHEN_SET(instanceUpdateStrategy), WHEN_SET(parallelPodManagementConcurrency),
       WHEN_SET(podUpdatePolicy), WHEN_SET(affinity), NOT_EMPTY(tolerations), WHEN_SET(schedulingPolicy),
       WHEN_SET(tlsConfig), NOT_EMPTY(instances), NOT_EMPTY(offlineInstances), WHEN_SET(runtimeClassName),
       WHEN_SET(disableExporter), WHEN_SET(stop))

FIELDS(Component, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

}  // namespace quarx::apps::v1alpha1
