// Volumes, the claims on them and their classes.
#pragma once

#include <optional>
#include <string>

#include "lib/kube/meta.h"
#include "lib/kube/quantity.h"

namespace quarx::kube {

// Nested in the claim's spec as `resources`. Both lists may be empty; for a claim, the storage
// size asked for is the "storage" entry of `requests`.
struct VolumeResourceRequirements {
  ResourceList limits;
  ResourceList requests;
  Object other_keys;

  static data::FieldTable Fields();
};

struct PersistentVolumeClaimSpec {
  Strings accessModes;
  VolumeResourceRequirements resources;
  std::string volumeName;
  // Unset and empty differ to Kubernetes: an unset class lets the cluster's default class apply,
  // while "" asks for a volume without a class. A plain string would lose that difference.
  std::optional<std::string> storageClassName;
  std::optional<std::string> volumeMode;
  Object other_keys;

  static data::FieldTable Fields();
};

// Not an ApiObject and without a kResource or a status: it is a pattern embedded in another
// object, from which claims are made.
struct PersistentVolumeClaimTemplate {
  ObjectMeta metadata;
  PersistentVolumeClaimSpec spec;
  Object other_keys;

  static data::FieldTable Fields();
};

struct PersistentVolumeClaimStatus {
  std::string phase;
  Strings accessModes;
  // What the bound volume really offers, which can be more than the claim's `requests`: a claim
  // for 5Gi may be bound to a volume of 10Gi.
  ResourceList capacity;
  Object other_keys;

  static data::FieldTable Fields();
};

struct PersistentVolumeClaim : ApiObject {
  static constexpr const Resource& kResource = kPersistentVolumeClaims;

  PersistentVolumeClaimSpec spec;
  PersistentVolumeClaimStatus status;
  Object other_keys;

  static data::FieldTable Fields();
};

// Values of persistentVolumeReclaimPolicy, compared as text. Once its claim is gone, a volume with
// Retain stays with its data, and one with Delete is removed.
inline constexpr char kReclaimRetain[] = "Retain";
inline constexpr char kReclaimDelete[] = "Delete";

struct PersistentVolumeSpec {
  ResourceList capacity;
  // Unset as long as no claim is tied to the volume.
  std::optional<ObjectReference> claimRef;
  std::string persistentVolumeReclaimPolicy;
  // A plain string, unlike in the claim's spec: for a volume, no class and an empty class mean the
  // same.
  std::string storageClassName;
  Object other_keys;

  static data::FieldTable Fields();
};

struct PersistentVolume : ApiObject {
  static constexpr const Resource& kResource = kPersistentVolumes;

  PersistentVolumeSpec spec;
  Object other_keys;

  static data::FieldTable Fields();
};

// An annotation is text, so a default class carries the string "true" here, not a boolean.
inline constexpr char kDefaultStorageClassAnnotation[] = "storageclass.kubernetes.io/is-default-class";

struct StorageClass : ApiObject {
  static constexpr const Resource& kResource = kStorageClasses;

  std::string provisioner;
  StringMap parameters;
  std::optional<std::string> reclaimPolicy;
  // Has three states: unset is kept apart from an explicit false.
  std::optional<bool> allowVolumeExpansion;
  Object other_keys;

  static data::FieldTable Fields();
};

}  // namespace quarx::kube
