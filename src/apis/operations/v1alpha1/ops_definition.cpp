/*
 * Builds the field table behind the static Fields() that each record of the header declares, one
 * FIELDS entry to a type. The tables nest as the records do: that of OpsDefinition leads through
 * its spec to the actions, and from there to the pod spec, command or patches of each. Members are
 * listed by hand, so one that is added to a struct stays unknown to its table until it is added
 * here too.
 */
#include "src/apis/operations/v1alpha1/ops_definition.h"

#include "lib/data/record_fields.h"

namespace quarx::operations::v1alpha1 {

// WHEN_SET stands on std::optional members, NOT_EMPTY on strings, lists and numbers whose default
// is the empty value. The optionals valueFrom and apiGroup are marked ALWAYS instead, so an unset
// one is not left out.
FIELDS(Rule, ALWAYS(expression), ALWAYS(message))

FIELDS(PreCondition, WHEN_SET(rule))

FIELDS(EnvVarRef, NOT_EMPTY(targetContainerName), ALWAYS(envName))

FIELDS(OpsVarSource, WHEN_SET(envRef), WHEN_SET(fieldPath))

FIELDS(OpsEnvVar, ALWAYS(name), ALWAYS(valueFrom), WHEN_SET(optional))

FIELDS(PodSelector, NOT_EMPTY(role), NOT_EMPTY(multiPodSelectionPolicy))

FIELDS(PodInfoExtractor, ALWAYS(name), NOT_EMPTY(env), ALWAYS(podSelector), NOT_EMPTY(volumeMounts))

FIELDS(ImageMappings, ALWAYS(serviceVersions), ALWAYS(images))

FIELDS(ComponentInfo, ALWAYS(componentDefinitionName), NOT_EMPTY(accountName), NOT_EMPTY(serviceName),
       NOT_EMPTY(imageMappings))

FIELDS(ParametersSchema, NOT_EMPTY(openAPIV3Schema))

FIELDS(OpsWorkloadAction, ALWAYS(type), NOT_EMPTY(podInfoExtractorName), NOT_EMPTY(backoffLimit),
       ALWAYS(podSpec))

FIELDS(OpsExecAction, ALWAYS(podInfoExtractorName), NOT_EMPTY(backoffLimit), ALWAYS(command),
       ALWAYS(containerName))

FIELDS(TypedObjectRef, ALWAYS(apiGroup), ALWAYS(kind), ALWAYS(name))

FIELDS(JSONPatchOperation, ALWAYS(op), ALWAYS(path), ALWAYS(value))

FIELDS(MatchExpressions, NOT_EMPTY(failure), ALWAYS(success))

FIELDS(CompletionProbe, NOT_EMPTY(initialDelaySeconds), NOT_EMPTY(timeoutSeconds), NOT_EMPTY(periodSeconds),
       ALWAYS(matchExpressions))

FIELDS(OpsResourceModifierAction, ALWAYS(resource), ALWAYS(jsonPatches), ALWAYS(completionProbe))

FIELDS(OpsAction, ALWAYS(name), ALWAYS(failurePolicy), NOT_EMPTY(parameters), WHEN_SET(workload),
       WHEN_SET(exec), WHEN_SET(resourceModifier))

FIELDS(OpsDefinitionSpec, NOT_EMPTY(preConditions), NOT_EMPTY(podInfoExtractors), NOT_EMPTY(componentInfos),
       WHEN_SET(parametersSchema), ALWAYS(actions))

FIELDS(OpsDefinitionStatus, NOT_EMPTY(observedGeneration), NOT_EMPTY(phase), NOT_EMPTY(message))

FIELDS(OpsDefinition, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

}  // namespace quarx::operations::v1alpha1
