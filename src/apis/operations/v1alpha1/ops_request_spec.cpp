/*
 * Lists the fields of an operations request's spec and of the bodies that the types of operation
 * use, and indexes the expose entries by component. The tables build on each other:
 * SpecificOpsRequest gathers the bodies, and OpsRequestSpec takes that table in through
 * INLINE_BASE, so the bodies stand beside clusterName and type and not in an object of their own.
 */
#include "src/apis/operations/v1alpha1/ops_request_spec.h"

#include "lib/data/record_fields.h"

namespace quarx::operations::v1alpha1 {

// ComponentOps is taken in the same way, which puts componentName on the same level as the entry's
// own members. Switchover and Expose do not derive from it and list their componentName
// themselves.
FIELDS(UpgradeComponent, INLINE_BASE(ComponentOps), WHEN_SET(componentDefinitionName),
       WHEN_SET(serviceVersion))

FIELDS(Upgrade, NOT_EMPTY(components))

FIELDS(Switchover, NOT_EMPTY(componentName), NOT_EMPTY(componentObjectName), ALWAYS(instanceName),
       NOT_EMPTY(candidateName))

FIELDS(ParameterPair, ALWAYS(key), ALWAYS(value))

FIELDS(Reconfigure, INLINE_BASE(ComponentOps), NOT_EMPTY(parameters))

FIELDS(OpsService, ALWAYS(name), NOT_EMPTY(annotations), NOT_EMPTY(ports), NOT_EMPTY(roleSelector),
       NOT_EMPTY(podSelector), NOT_EMPTY(serviceType), NOT_EMPTY(ipFamilies), WHEN_SET(ipFamilyPolicy))

FIELDS(Expose, NOT_EMPTY(componentName), ALWAYS(switch_), ALWAYS(services))

FIELDS(Instance, ALWAYS(name), NOT_EMPTY(targetNodeName))

FIELDS(RebuildInstance, INLINE_BASE(ComponentOps), ALWAYS(instances), ALWAYS(inPlace), NOT_EMPTY(backupName),
       NOT_EMPTY(sourceBackupTargetName), NOT_EMPTY(restoreEnv))

FIELDS(ParameterSource, WHEN_SET(configMapKeyRef), WHEN_SET(secretKeyRef))

FIELDS(Parameter, ALWAYS(name), ALWAYS(value), WHEN_SET(valueFrom))

FIELDS(CustomOpsComponent, INLINE_BASE(ComponentOps), NOT_EMPTY(parameters))

FIELDS(CustomOps, ALWAYS(opsDefinitionName), WHEN_SET(serviceAccountName), ALWAYS(maxConcurrentComponents),
       ALWAYS(components))

FIELDS(Backup, NOT_EMPTY(backupName), NOT_EMPTY(backupPolicyName), NOT_EMPTY(backupMethod),
       NOT_EMPTY(deletionPolicy), NOT_EMPTY(retentionPeriod), NOT_EMPTY(parentBackupName),
       NOT_EMPTY(parameters))

FIELDS(Restore, ALWAYS(backupName), NOT_EMPTY(backupNamespace), NOT_EMPTY(restorePointInTime), NOT_EMPTY(env),
       NOT_EMPTY(volumeRestorePolicy), NOT_EMPTY(deferPostReadyUntilClusterRunning), NOT_EMPTY(parameters))

FIELDS(SpecificOpsRequest, WHEN_SET(upgrade), NOT_EMPTY(horizontalScaling), NOT_EMPTY(volumeExpansion),
       NOT_EMPTY(start), NOT_EMPTY(stop), NOT_EMPTY(restart), NOT_EMPTY(switchover),
       NOT_EMPTY(verticalScaling), NOT_EMPTY(reconfigures), NOT_EMPTY(expose), WHEN_SET(backup),
       WHEN_SET(restore), NOT_EMPTY(rebuildFrom), WHEN_SET(custom))

FIELDS(OpsRequestSpec, NOT_EMPTY(clusterName), NOT_EMPTY(cancel), NOT_EMPTY(force), NOT_EMPTY(enqueueOnForce),
       ALWAYS(type), NOT_EMPTY(ttlSecondsAfterSucceed), NOT_EMPTY(ttlSecondsAfterUnsuccessfulCompletion),
       WHEN_SET(preConditionDeadlineSeconds), WHEN_SET(timeoutSeconds), INLINE_BASE(SpecificOpsRequest))

Map<Expose> OpsRequestSpec::ToExposeListToMap() const {
  Map<Expose> by_component;
  // Assignment through the index replaces an earlier entry whole and merges nothing: if "db" comes
  // first with Enable and then with Disable, only the Disable entry and its services remain.
  // Entries for the cluster's own services share the empty key, so just the last of those is kept
  // too.
  for (const Expose& entry : expose) by_component[entry.componentName] = entry;
  return by_component;
}

}  // namespace quarx::operations::v1alpha1
