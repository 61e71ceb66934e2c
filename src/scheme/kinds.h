// The record of every kind that the platform serves.
#pragma once

#include <array>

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

// Keeps the platform's kinds as a list of types that can be walked at compile time. KindList holds
// no data: the kinds are its template parameters, and Describe turns them into an array by calling
// the given object once for each. KnownKinds is the list itself, so a kind added there appears in
// what Describe gives for it, in the place where it was added. Versions of a kind are separate
// types with entries of their own, as with Cluster in apps v1alpha1 and v1. An entry must satisfy
// the concept kube::Kind, or the list does not compile.
template <kube::Kind... Kinds>
struct KindList {
  // An array of what `describe.operator()<Kind>()` gives for each.
  static constexpr auto Describe(auto describe) {
    // The array's element type and size are deduced, so the calls must all return the same type,
    // and the list needs at least one kind. KindList<apps::v1::Cluster, apps::v1::Component> gives
    // an array of two, with Cluster's result first. The kind is passed as a template argument
    // only, so `describe` needs a templated call operator without parameters. The word `template`
    // is required because the type of `describe` is itself a parameter; without it the "<" would
    // be read as a comparison.
    return std::array{describe.template operator()<Kinds>()...};
  }
};

// clang-format off
using KnownKinds = KindList<
    apps::v1alpha1::Cluster,
    apps::v1alpha1::ClusterDefinition,
    apps::v1alpha1::Component,
    apps::v1alpha1::ComponentDefinition,
    apps::v1alpha1::ComponentVersion,
    apps::v1alpha1::ConfigConstraint,
    apps::v1alpha1::Configuration,
    apps::v1alpha1::ServiceDescriptor,
    apps::v1beta1::ConfigConstraint,
    apps::v1::Cluster,
    apps::v1::ClusterDefinition,
    apps::v1::Component,
    apps::v1::ComponentDefinition,
    apps::v1::ComponentVersion,
    apps::v1::ServiceDescriptor,
    apps::v1::ShardingDefinition,
    apps::v1::SidecarDefinition,
    dataprotection::v1alpha1::ActionSet,
    dataprotection::v1alpha1::Backup,
    dataprotection::v1alpha1::BackupPolicy,
    dataprotection::v1alpha1::BackupPolicyTemplate,
    dataprotection::v1alpha1::BackupRepo,
    dataprotection::v1alpha1::BackupSchedule,
    dataprotection::v1alpha1::Restore,
    dataprotection::v1alpha1::StorageProvider,
    extensions::v1alpha1::Addon,
    operations::v1alpha1::OpsDefinition,
    operations::v1alpha1::OpsRequest,
    parameters::v1alpha1::ComponentParameter,
    parameters::v1alpha1::ParamConfigRenderer,
    parameters::v1alpha1::Parameter,
    parameters::v1alpha1::ParametersDefinition,
    workloads::v1alpha1::InstanceSet,
    workloads::v1::InstanceSet>;
// clang-format on

}  // namespace quarx::scheme
