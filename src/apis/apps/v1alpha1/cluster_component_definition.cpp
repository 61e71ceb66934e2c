#include "src/apis/apps/v1alpha1/cluster_component_definition.h"

#include "lib/data/record_fields.h"

namespace quarx::apps::v1alpha1 {

FIELDS(ClusterDefinitionProbeCMDs, NOT_EMPTY(writes), NOT_EMPTY(queries))

FIELDS(ClusterDefinitionProbe, NOT_EMPTY(periodSeconds), NOT_EMPTY(timeoutSeconds),
       NOT_EMPTY(failureThreshold), WHEN_SET(commands))

FIELDS(ClusterDefinitionProbes, WHEN_SET(runningProbe), WHEN_SET(statusProbe), WHEN_SET(roleProbe),
       NOT_EMPTY(roleProbeTimeoutAfterPodsReady))

FIELDS(ServicePort, NOT_EMPTY(name), NOT_EMPTY(protocol), WHEN_SET(appProtocol), ALWAYS(port),
       ALWAYS(targetPort))

FIELDS(ServiceSpec, NOT_EMPTY(ports))

FIELDS(HorizontalScalePolicy, NOT_EMPTY(type), NOT_EMPTY(backupPolicyTemplateName),
       NOT_EMPTY(volumeMountsName))

FIELDS(CommandExecutorEnvItem, ALWAYS(image), NOT_EMPTY(env))

FIELDS(CommandExecutorItem, ALWAYS(command), NOT_EMPTY(args))

FIELDS(CmdExecutorConfig, INLINE_BASE(CommandExecutorEnvItem), INLINE_BASE(CommandExecutorItem))

FIELDS(ProvisionStatements, ALWAYS(creation), NOT_EMPTY(update), NOT_EMPTY(deletion))

FIELDS(ProvisionPolicy, ALWAYS(type), ALWAYS(scope), WHEN_SET(statements), WHEN_SET(secretRef))

FIELDS(SystemAccountConfig, ALWAYS(name), ALWAYS(provisionPolicy))

FIELDS(SystemAccountSpec, ALWAYS(cmdExecutorConfig), ALWAYS(passwordConfig), ALWAYS(accounts))

FIELDS(VolumeTypeSpec, ALWAYS(name), NOT_EMPTY(type))

FIELDS(GVKResource, ALWAYS(gvk), NOT_EMPTY(selector))

FIELDS(CustomLabelSpec, ALWAYS(key), ALWAYS(value), NOT_EMPTY(resources))

FIELDS(SwitchoverAction, ALWAYS(cmdExecutorConfig), NOT_EMPTY(scriptSpecSelectors))

FIELDS(SwitchoverSpec, WHEN_SET(withCandidate), WHEN_SET(withoutCandidate))

FIELDS(PostStartAction, ALWAYS(cmdExecutorConfig), NOT_EMPTY(scriptSpecSelectors))

FIELDS(ProtectedVolume, NOT_EMPTY(name), WHEN_SET(highWatermark))

FIELDS(VolumeProtectionSpec, NOT_EMPTY(highWatermark), NOT_EMPTY(volumes))

FIELDS(ComponentValueFrom, ALWAYS(type), NOT_EMPTY(fieldPath), NOT_EMPTY(format), NOT_EMPTY(joinWith))

FIELDS(ComponentRefEnv, ALWAYS(name), NOT_EMPTY(value), WHEN_SET(valueFrom))

FIELDS(ComponentDefRef, ALWAYS(componentDefName), NOT_EMPTY(failurePolicy), ALWAYS(componentRefEnv))

FIELDS(ClusterComponentDefinition, ALWAYS(name), NOT_EMPTY(description), ALWAYS(workloadType),
       NOT_EMPTY(characterType), NOT_EMPTY(configSpecs), NOT_EMPTY(scriptSpecs), WHEN_SET(probes),
       NOT_EMPTY(logConfigs), WHEN_SET(podSpec), WHEN_SET(service), WHEN_SET(statelessSpec),
       WHEN_SET(statefulSpec), WHEN_SET(consensusSpec), WHEN_SET(replicationSpec), WHEN_SET(rsmSpec),
       WHEN_SET(horizontalScalePolicy), WHEN_SET(systemAccounts), NOT_EMPTY(volumeTypes),
       NOT_EMPTY(customLabelSpecs), WHEN_SET(switchoverSpec), WHEN_SET(postStartSpec),
       WHEN_SET(volumeProtectionSpec), NOT_EMPTY(componentDefRef), NOT_EMPTY(serviceRefDeclarations),
       WHEN_SET(exporter), WHEN_SET(monitor))

}  // namespace quarx::apps::v1alpha1
