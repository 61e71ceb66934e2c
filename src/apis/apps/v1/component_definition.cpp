#include "src/apis/apps/v1/component_definition.h"

#include "lib/data/record_fields.h"

namespace quarx::apps::v1 {

FIELDS(ComponentVolume, ALWAYS(name), NOT_EMPTY(needSnapshot), NOT_EMPTY(highWatermark))

FIELDS(HostNetworkContainerPort, ALWAYS(container), ALWAYS(ports))

FIELDS(HostNetwork, NOT_EMPTY(containerPorts))

FIELDS(ComponentFileTemplate, ALWAYS(name), NOT_EMPTY(template_), NOT_EMPTY(namespace_),
       NOT_EMPTY(volumeName), WHEN_SET(defaultMode), WHEN_SET(externalManaged), WHEN_SET(restartOnFileChange))

FIELDS(LogConfig, ALWAYS(name), ALWAYS(filePathPattern))

FIELDS(ReplicasLimit, ALWAYS(minReplicas), ALWAYS(maxReplicas))

FIELDS(ReplicaRole, ALWAYS(name), ALWAYS(updatePriority), ALWAYS(participatesInQuorum))

FIELDS(Exporter, NOT_EMPTY(containerName), NOT_EMPTY(scrapePath), NOT_EMPTY(scrapePort),
       NOT_EMPTY(scrapeScheme))

FIELDS(ComponentDefinitionSpec, NOT_EMPTY(provider), NOT_EMPTY(description), NOT_EMPTY(serviceKind),
       NOT_EMPTY(serviceVersion), NOT_EMPTY(labels), NOT_EMPTY(annotations), ALWAYS(runtime), NOT_EMPTY(vars),
       ALWAYS(volumes), WHEN_SET(hostNetwork), NOT_EMPTY(services), NOT_EMPTY(configs), NOT_EMPTY(scripts),
       NOT_EMPTY(logConfigs), NOT_EMPTY(systemAccounts), WHEN_SET(tls), WHEN_SET(replicasLimit),
       WHEN_SET(available), NOT_EMPTY(roles), NOT_EMPTY(minReadySeconds), WHEN_SET(updateStrategy),
       WHEN_SET(podManagementPolicy), NOT_EMPTY(policyRules), WHEN_SET(lifecycleActions),
       NOT_EMPTY(serviceRefDeclarations), WHEN_SET(exporter))

FIELDS(ComponentDefinition, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

}  // namespace quarx::apps::v1
