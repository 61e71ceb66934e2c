#include "src/scheme/scheme.h"

#include <algorithm>

#include "lib/base/error.h"
#include "lib/base/format.h"
#include "lib/kube/list.h"
#include "src/apis/apps/v1/cluster.h"
#include "src/apis/apps/v1/cluster_definition.h"
#include "src/apis/apps/v1/component.h"
#include "src/apis/apps/v1/component_definition.h"
#include "src/apis/apps/v1/component_version.h"
#include "src/apis/apps/v1/service_descriptor.h"
#include "src/apis/apps/v1/sharding_definition.h"
#include "src/apis/apps/v1/sidecar_definition.h"
#include "src/apis/apps/v1alpha1/cluster.h"
#include "src/apis/apps/v1alpha1/cluster_definition.h"
#include "src/apis/apps/v1alpha1/component.h"
#include "src/apis/apps/v1alpha1/component_definition.h"
#include "src/apis/apps/v1alpha1/component_version.h"
#include "src/apis/apps/v1alpha1/config_constraint.h"
#include "src/apis/apps/v1alpha1/configuration.h"
#include "src/apis/apps/v1alpha1/service_descriptor.h"
#include "src/apis/apps/v1beta1/config_constraint.h"
#include "src/apis/dataprotection/v1alpha1/action_set.h"
#include "src/apis/dataprotection/v1alpha1/backup.h"
#include "src/apis/dataprotection/v1alpha1/backup_policy.h"
#include "src/apis/dataprotection/v1alpha1/backup_policy_template.h"
#include "src/apis/dataprotection/v1alpha1/backup_repo.h"
#include "src/apis/dataprotection/v1alpha1/backup_schedule.h"
#include "src/apis/dataprotection/v1alpha1/restore.h"
#include "src/apis/dataprotection/v1alpha1/storage_provider.h"
#include "src/apis/extensions/v1alpha1/addon.h"
#include "src/apis/operations/v1alpha1/ops_definition.h"
#include "src/apis/operations/v1alpha1/ops_request.h"
#include "src/apis/parameters/v1alpha1/component_parameter.h"
#include "src/apis/parameters/v1alpha1/param_config_renderer.h"
#include "src/apis/parameters/v1alpha1/parameter.h"
#include "src/apis/parameters/v1alpha1/parameters_definition.h"
#include "src/apis/workloads/v1/instance_set.h"
#include "src/apis/workloads/v1alpha1/instance_set.h"

namespace quarx::scheme {
namespace {

template <data::Record T>
Value Rewrite(const Value& object) {
  return data::Encode(data::Decode<T>(object));
}

template <kube::Kind T>
constexpr KnownKind Entry() {
  return {T::kResource, &T::Fields, &Rewrite<T>, &Rewrite<kube::List<T>>};
}

constexpr KnownKind kKinds[] = {
    Entry<apps::v1alpha1::Cluster>(),
    Entry<apps::v1alpha1::ClusterDefinition>(),
    Entry<apps::v1alpha1::Component>(),
    Entry<apps::v1alpha1::ComponentDefinition>(),
    Entry<apps::v1alpha1::ComponentVersion>(),
    Entry<apps::v1alpha1::ConfigConstraint>(),
    Entry<apps::v1alpha1::Configuration>(),
    Entry<apps::v1alpha1::ServiceDescriptor>(),
    Entry<apps::v1beta1::ConfigConstraint>(),
    Entry<apps::v1::Cluster>(),
    Entry<apps::v1::ClusterDefinition>(),
    Entry<apps::v1::Component>(),
    Entry<apps::v1::ComponentDefinition>(),
    Entry<apps::v1::ComponentVersion>(),
    Entry<apps::v1::ServiceDescriptor>(),
    Entry<apps::v1::ShardingDefinition>(),
    Entry<apps::v1::SidecarDefinition>(),
    Entry<dataprotection::v1alpha1::ActionSet>(),
    Entry<dataprotection::v1alpha1::Backup>(),
    Entry<dataprotection::v1alpha1::BackupPolicy>(),
    Entry<dataprotection::v1alpha1::BackupPolicyTemplate>(),
    Entry<dataprotection::v1alpha1::BackupRepo>(),
    Entry<dataprotection::v1alpha1::BackupSchedule>(),
    Entry<dataprotection::v1alpha1::Restore>(),
    Entry<dataprotection::v1alpha1::StorageProvider>(),
    Entry<extensions::v1alpha1::Addon>(),
    Entry<operations::v1alpha1::OpsDefinition>(),
    Entry<operations::v1alpha1::OpsRequest>(),
    Entry<parameters::v1alpha1::ComponentParameter>(),
    Entry<parameters::v1alpha1::ParamConfigRenderer>(),
    Entry<parameters::v1alpha1::Parameter>(),
    Entry<parameters::v1alpha1::ParametersDefinition>(),
    Entry<workloads::v1alpha1::InstanceSet>(),
    Entry<workloads::v1::InstanceSet>(),
};

}  // namespace

std::span<const KnownKind> Kinds() { return kKinds; }

std::vector<kube::Resource> Resources() {
  std::vector<kube::Resource> resources;
  for (const KnownKind& known : kKinds) resources.push_back(known.resource);
  return resources;
}

const KnownKind* FindKind(std::string_view api_version, std::string_view kind) {
  const auto* found = std::ranges::find_if(kKinds, [&](const KnownKind& known) {
    return known.resource.kind == kind && known.resource.ApiVersion() == api_version;
  });
  return found == std::end(kKinds) ? nullptr : found;
}

Value Normalize(const Value& object) {
  const std::string api_version = data::GetString(object, {"apiVersion"});
  const std::string kind = data::GetString(object, {"kind"});
  const std::string_view item_kind = TrimSuffix(kind, "List");
  const KnownKind* known = FindKind(api_version, item_kind);
  if (known == nullptr)
    throw Error("no kind {} is registered for version {}", Quote(kind), Quote(api_version));
  return item_kind == kind ? known->rewrite(object) : known->rewrite_list(object);
}

}  // namespace quarx::scheme
