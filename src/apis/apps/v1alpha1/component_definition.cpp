#include "src/apis/apps/v1alpha1/component_definition.h"

#include "lib/data/record_fields.h"

namespace quarx::apps::v1alpha1 {

FIELDS(SystemAccount, ALWAYS(name), NOT_EMPTY(initAccount), NOT_EMPTY(statement),
       ALWAYS(passwordGenerationPolicy), WHEN_SET(secretRef))

FIELDS(ReplicaRole, ALWAYS(name), NOT_EMPTY(serviceable), NOT_EMPTY(writable), NOT_EMPTY(votable))

FIELDS(ComponentDefinitionSpec, NOT_EMPTY(provider), NOT_EMPTY(description), NOT_EMPTY(serviceKind),
       NOT_EMPTY(serviceVersion), ALWAYS(runtime), WHEN_SET(monitor), WHEN_SET(exporter), NOT_EMPTY(vars),
       ALWAYS(volumes), WHEN_SET(hostNetwork), NOT_EMPTY(services), NOT_EMPTY(configs), NOT_EMPTY(logConfigs),
       NOT_EMPTY(scripts), NOT_EMPTY(policyRules), NOT_EMPTY(labels), NOT_EMPTY(annotations),
       WHEN_SET(replicasLimit), NOT_EMPTY(systemAccounts), WHEN_SET(updateStrategy),
       WHEN_SET(podManagementPolicy), NOT_EMPTY(roles), WHEN_SET(roleArbitrator), WHEN_SET(lifecycleActions),
       NOT_EMPTY(serviceRefDeclarations), NOT_EMPTY(minReadySeconds))

FIELDS(ComponentDefinition, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

}  // namespace quarx::apps::v1alpha1
