#include "src/apis/apps/v1/instance.h"

#include <fmt/core.h>

#include "lib/data/record_fields.h"

namespace quarx::apps::v1 {

FIELDS(Range, ALWAYS(start), ALWAYS(end))

FIELDS(Ordinals, NOT_EMPTY(ranges), NOT_EMPTY(discrete))

FIELDS(SchedulingPolicy, NOT_EMPTY(schedulerName), NOT_EMPTY(nodeSelector), NOT_EMPTY(nodeName),
       WHEN_SET(affinity), NOT_EMPTY(tolerations), NOT_EMPTY(topologySpreadConstraints))

FIELDS(PersistentVolumeClaimSpec, NOT_EMPTY(accessModes), ALWAYS(resources), WHEN_SET(storageClassName),
       WHEN_SET(volumeMode), WHEN_SET(volumeAttributesClassName))

FIELDS(ClusterComponentVolumeClaimTemplate, ALWAYS(name), NOT_EMPTY(labels), NOT_EMPTY(annotations),
       ALWAYS(spec))

FIELDS(PersistentVolumeClaimRetentionPolicy, NOT_EMPTY(whenDeleted), NOT_EMPTY(whenScaled))

FIELDS(InstanceTemplateBase, ALWAYS(name), WHEN_SET(replicas), ALWAYS(ordinals), NOT_EMPTY(annotations),
       NOT_EMPTY(labels))

FIELDS(InstanceTemplate, INLINE_BASE(InstanceTemplateBase), WHEN_SET(schedulingPolicy), WHEN_SET(resources),
       NOT_EMPTY(env), NOT_EMPTY(volumeClaimTemplates))

FIELDS(RollingUpdate, WHEN_SET(replicas), WHEN_SET(maxUnavailable))

FIELDS(InstanceUpdateStrategy, NOT_EMPTY(type), WHEN_SET(rollingUpdate))

FIELDS(ClusterComponentConfig, WHEN_SET(name), NOT_EMPTY(variables), NOT_EMPTY(configMap),
       WHEN_SET(reconfigure), WHEN_SET(externalManaged))

std::string GetInstanceTemplateName(std::string_view cluster, std::string_view component,
                                    std::string_view pod) {
  const size_t last_dash = pod.rfind('-');
  if (last_dash == std::string_view::npos) return "";
  const std::string workload = fmt::format("{}-{}", cluster, component);
  std::string name(pod.substr(0, last_dash));
  if (name == workload) return "";
  if (const size_t start = name.find(workload + "-"); start != std::string::npos) {
    name.erase(start, workload.size() + 1);
  }
  return name;
}

}  // namespace quarx::apps::v1
