#include "src/apis/apps/v1alpha1/cluster.h"

#include <fmt/core.h>

#include "lib/data/record_fields.h"

namespace quarx::apps::v1alpha1 {
namespace {

std::string MessageKey(std::string_view kind, std::string_view name) {
  return fmt::format("{}/{}", kind, name);
}

}  // namespace

FIELDS(ShardingSpec, ALWAYS(name), ALWAYS(template_), NOT_EMPTY(shards))

FIELDS(ClusterService, INLINE_BASE(Service), NOT_EMPTY(shardingSelector), NOT_EMPTY(componentSelector))

FIELDS(ClusterResources, ALWAYS(cpu), ALWAYS(memory))

FIELDS(ClusterStorage, ALWAYS(size))

FIELDS(ClusterNetwork, NOT_EMPTY(hostNetworkAccessible), NOT_EMPTY(publiclyAccessible))

FIELDS(ClusterSpec, NOT_EMPTY(clusterDefinitionRef), NOT_EMPTY(clusterVersionRef), NOT_EMPTY(topology),
       ALWAYS(terminationPolicy), NOT_EMPTY(shardingSpecs), NOT_EMPTY(componentSpecs), NOT_EMPTY(services),
       WHEN_SET(affinity), NOT_EMPTY(tolerations), WHEN_SET(schedulingPolicy), WHEN_SET(runtimeClassName),
       WHEN_SET(backup), NOT_EMPTY(tenancy), NOT_EMPTY(availabilityPolicy), WHEN_SET(replicas),
       ALWAYS(resources), ALWAYS(storage), WHEN_SET(network))

FIELDS(ClusterComponentStatus, NOT_EMPTY(phase), NOT_EMPTY(message), WHEN_SET(podsReady),
       WHEN_SET(podsReadyTime), NOT_EMPTY(membersStatus))

FIELDS(ClusterStatus, NOT_EMPTY(observedGeneration), NOT_EMPTY(phase), NOT_EMPTY(message),
       NOT_EMPTY(components), NOT_EMPTY(clusterDefGeneration), NOT_EMPTY(conditions))

FIELDS(Cluster, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

const ClusterComponentSpec* ClusterSpec::GetComponentByName(std::string_view name) const {
  return FindByName(componentSpecs, name);
}

const ShardingSpec* ClusterSpec::GetShardingByName(std::string_view name) const {
  return FindByName(shardingSpecs, name);
}

std::string ClusterSpec::GetComponentDefRefName(std::string_view name) const {
  const ClusterComponentSpec* component = GetComponentByName(name);
  return component != nullptr ? component->componentDefRef : "";
}

void SetObjectMessage(ComponentMessageMap& messages, std::string_view kind, std::string_view name,
                      std::string text) {
  if (messages.present()) messages[MessageKey(kind, name)] = std::move(text);
}

std::string ClusterComponentStatus::GetObjectMessage(std::string_view kind, std::string_view name) const {
  return ValueOf(message, MessageKey(kind, name));
}

void ClusterComponentStatus::SetObjectMessage(std::string_view kind, std::string_view name,
                                              std::string text) {
  message[MessageKey(kind, name)] = std::move(text);
}

void ClusterStatus::SetComponentStatus(const std::string& name, ClusterComponentStatus status) {
  components[name] = std::move(status);
}

bool Cluster::IsDeleting() const {
  return !metadata.deletionTimestamp.IsZero() && spec.terminationPolicy != v1::kDoNotTerminate;
}

Strings Cluster::GetVolumeClaimNames(std::string_view component_name, Strings template_names) const {
  const ClusterComponentSpec* component = spec.GetComponentByName(component_name);
  if (component == nullptr) return {};
  if (template_names.empty()) {
    for (const auto& claim : component->volumeClaimTemplates) template_names.push_back(claim.name);
  }
  Strings names;
  for (const std::string& template_name : template_names) {
    if (FindByName(component->volumeClaimTemplates, template_name) == nullptr) return {};
    for (int32_t ordinal = 0; ordinal < component->replicas; ++ordinal) {
      names.push_back(fmt::format("{}-{}-{}-{}", template_name, metadata.name, component_name, ordinal));
    }
  }
  return names;
}

}  // namespace quarx::apps::v1alpha1
