// The operations that change how many instances a component has, and how large they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/kube/container.h"
#include "lib/kube/quantity.h"
#include "src/apis/apps/v1/instance.h"

namespace quarx::operations::v1alpha1 {

// Names the component that an entry of a request is about.
struct ComponentOps {
  std::string componentName;

  const std::string& GetComponentName() const { return componentName; }

  static data::FieldTable Fields();
};

struct InstanceResourceTemplate : kube::ResourceRequirements {
  std::string name;

  static data::FieldTable Fields();
};

struct VerticalScaling : ComponentOps, kube::ResourceRequirements {
  std::vector<InstanceResourceTemplate> instances;

  static data::FieldTable Fields();
};

struct InstanceReplicasTemplate {
  std::string name;
  int32_t replicaChanges = 0;

  static data::FieldTable Fields();
};

struct ReplicaChanger {
  // How many replicas are added or removed.
  std::optional<int32_t> replicaChanges;
  // The share of that change which falls on instance templates.
  std::vector<InstanceReplicasTemplate> instances;

  static data::FieldTable Fields();
};

struct FromBackup {
  std::string name;
  std::string namespace_;
  std::vector<kube::EnvVar> restoreEnv;
  std::string restorePointInTime;

  static data::FieldTable Fields();
};

struct ScaleOut : ReplicaChanger {
  std::optional<FromBackup> fromBackup;
  std::vector<apps::v1::InstanceTemplate> newInstances;
  Strings offlineInstancesToOnline;

  static data::FieldTable Fields();
};

struct ScaleIn : ReplicaChanger {
  Strings onlineInstancesToOffline;

  static data::FieldTable Fields();
};

struct HorizontalScaling : ComponentOps {
  // The number of shards afterwards, not a difference.
  std::optional<int32_t> shards;
  std::optional<ScaleOut> scaleOut;
  std::optional<ScaleIn> scaleIn;

  static data::FieldTable Fields();
};

struct OpsRequestVolumeClaimTemplate {
  kube::Quantity storage;
  std::string name;

  static data::FieldTable Fields();
};

struct VolumeExpansion : ComponentOps {
  data::NullableList<OpsRequestVolumeClaimTemplate> volumeClaimTemplates;

  static data::FieldTable Fields();
};

}  // namespace quarx::operations::v1alpha1
