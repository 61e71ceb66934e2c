/*
 * Reads flags that may be given as a bool or as text, and defines the field tables of the standard
 * collectors and analyzers. OTHER_KEYS gathers keys that have no member of their own.
 */
#include "src/apis/preflight/v1beta2/standard.h"

#include "lib/data/record_fields.h"

namespace quarx::preflight::v1beta2 {

// The text is parsed only if the value is not a true bool. Text that cannot be parsed as a bool
// counts as false and does not throw, so "true" gives true and "maybe" gives false.
bool IsTrue(const Value& bool_or_string) {
  return data::GetBool(bool_or_string) || ParseBool(data::GetString(bool_or_string)).value_or(false);
}

// These tables are inlined into those of the derived records, so a key added here appears in each
// collector that builds on it.
FIELDS(CollectorMeta, NOT_EMPTY(collectorName), NOT_EMPTY(exclude))

FIELDS(ClusterResources, INLINE_BASE(CollectorMeta), NOT_EMPTY(namespaces))

FIELDS(LogLimits, NOT_EMPTY(maxAge), NOT_EMPTY(maxLines), ALWAYS(sinceTime), NOT_EMPTY(maxBytes))

FIELDS(Logs, INLINE_BASE(CollectorMeta), NOT_EMPTY(name), ALWAYS(selector), NOT_EMPTY(namespace_),
       NOT_EMPTY(containerNames), ALWAYS(limits))

FIELDS(Collect, WHEN_SET(clusterInfo), WHEN_SET(clusterResources), WHEN_SET(logs), OTHER_KEYS(other_keys))

FIELDS(SingleOutcome, NOT_EMPTY(when), NOT_EMPTY(message), NOT_EMPTY(uri))

FIELDS(Outcome, WHEN_SET(fail), WHEN_SET(warn), WHEN_SET(pass))

FIELDS(AnalyzeMeta, NOT_EMPTY(checkName), NOT_EMPTY(exclude), NOT_EMPTY(strict), NOT_EMPTY(annotations),
       ALWAYS(outcomes))

FIELDS(StandardAnalyze, INLINE_BASE(AnalyzeMeta), OTHER_KEYS(other_keys))

FIELDS(DeploymentStatus, INLINE_BASE(AnalyzeMeta), NOT_EMPTY(namespace_), ALWAYS(name),
       OTHER_KEYS(other_keys))

FIELDS(CustomResourceDefinition, INLINE_BASE(AnalyzeMeta), ALWAYS(customResourceDefinitionName),
       OTHER_KEYS(other_keys))

FIELDS(Analyze, WHEN_SET(clusterVersion), WHEN_SET(nodeResources), WHEN_SET(deploymentStatus),
       WHEN_SET(customResourceDefinition), OTHER_KEYS(other_keys))

}  // namespace quarx::preflight::v1beta2
