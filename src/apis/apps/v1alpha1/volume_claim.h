// The volume claims that each replica of a component gets.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lib/kube/storage.h"

namespace quarx::apps::v1alpha1 {

// The part of Kubernetes' claim spec that this version carries.
struct PersistentVolumeClaimSpec {
  Strings accessModes;
  kube::VolumeResourceRequirements resources;
  std::optional<std::string> storageClassName;
  std::optional<std::string> volumeMode;

  // `default_storage_class`, unless it is empty, stands in for an absent or empty class.
  kube::PersistentVolumeClaimSpec ToV1PersistentVolumeClaimSpec(std::string_view default_storage_class) const;

  static data::FieldTable Fields();
};

struct ClusterComponentVolumeClaimTemplate {
  std::string name;
  StringMap labels;
  StringMap annotations;
  PersistentVolumeClaimSpec spec;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1alpha1
