/*
 * Lists the fields of the scaling and volume requests, whose shared parts come in through
 * INLINE_BASE. ScaleOut and ScaleIn both take in ReplicaChanger, so a field added there appears in
 * both.
 */
#include "src/apis/operations/v1alpha1/scaling.h"

#include "lib/data/record_fields.h"

namespace quarx::operations::v1alpha1 {

// The other tables take this one in, so a renamed componentName changes each entry that derives
// from ComponentOps, also those of the request spec.
FIELDS(ComponentOps, ALWAYS(componentName))

FIELDS(InstanceResourceTemplate, ALWAYS(name), INLINE_BASE(kube::ResourceRequirements))

FIELDS(VerticalScaling, INLINE_BASE(ComponentOps), INLINE_BASE(kube::ResourceRequirements),
       NOT_EMPTY(instances))

FIELDS(InstanceReplicasTemplate, ALWAYS(name), ALWAYS(replicaChanges))

FIELDS(ReplicaChanger, WHEN_SET(replicaChanges), NOT_EMPTY(instances))

FIELDS(FromBackup, ALWAYS(name), NOT_EMPTY(namespace_), NOT_EMPTY(restoreEnv), NOT_EMPTY(restorePointInTime))

FIELDS(ScaleOut, WHEN_SET(fromBackup), INLINE_BASE(ReplicaChanger), NOT_EMPTY(newInstances),
       NOT_EMPTY(offlineInstancesToOnline))

FIELDS(ScaleIn, INLINE_BASE(ReplicaChanger), NOT_EMPTY(onlineInstancesToOffline))

FIELDS(HorizontalScaling, INLINE_BASE(ComponentOps), WHEN_SET(shards), WHEN_SET(scaleOut), WHEN_SET(scaleIn))

FIELDS(OpsRequestVolumeClaimTemplate, ALWAYS(storage), ALWAYS(name))

FIELDS(VolumeExpansion, INLINE_BASE(ComponentOps), ALWAYS(volumeClaimTemplates))

}  // namespace quarx::operations::v1alpha1
