/*
 * Defines the field tables of the two preflight documents and of the collectors and analyzers that
 * extend them. The specs for cluster and host have the same five keys, but their entries differ in
 * type.
 */
#include "src/apis/preflight/v1beta2/preflight.h"

#include "lib/data/record_fields.h"

namespace quarx::preflight::v1beta2 {

// The storage class type is marked ALWAYS because an empty one has a meaning of its own, a default
// class. The inlined base puts the common analyzer keys beside it.
FIELDS(DVStorageClassAnalyze, INLINE_BASE(AnalyzeMeta), ALWAYS(storageClassType), NOT_EMPTY(provisioner))

FIELDS(DVTaintAnalyze, INLINE_BASE(AnalyzeMeta), ALWAYS(tolerations))

FIELDS(ExtendAnalyze, WHEN_SET(clusterAccess), WHEN_SET(storageClass), WHEN_SET(taint))

FIELDS(PreflightSpec, NOT_EMPTY(collectors), NOT_EMPTY(remoteCollectors), NOT_EMPTY(analyzers),
       NOT_EMPTY(extendCollectors), NOT_EMPTY(extendAnalyzers))

FIELDS(Preflight, INLINE_BASE(kube::ApiObject), ALWAYS(spec))

FIELDS(HostUtility, INLINE_BASE(CollectorMeta), ALWAYS(utilityName))

FIELDS(ClusterRegion, INLINE_BASE(CollectorMeta), ALWAYS(providerName))

FIELDS(ExtendHostCollect, WHEN_SET(hostUtility), WHEN_SET(clusterRegion))

FIELDS(HostUtilityAnalyze, INLINE_BASE(AnalyzeMeta), NOT_EMPTY(collectorName))

FIELDS(ClusterRegionAnalyze, INLINE_BASE(AnalyzeMeta), ALWAYS(regionNames))

FIELDS(ExtendHostAnalyze, WHEN_SET(hostUtility), WHEN_SET(clusterRegion))

FIELDS(HostPreflightSpec, NOT_EMPTY(collectors), NOT_EMPTY(remoteCollectors), NOT_EMPTY(analyzers),
       NOT_EMPTY(extendCollectors), NOT_EMPTY(extendAnalyzers))

FIELDS(HostPreflight, INLINE_BASE(kube::ApiObject), ALWAYS(spec))

}  // namespace quarx::preflight::v1beta2
