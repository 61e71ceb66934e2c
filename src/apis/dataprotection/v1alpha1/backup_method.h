// How a backup is taken and of what: the records that policies, backups and restores share.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/kube/container.h"
#include "lib/kube/meta.h"

namespace quarx::dataprotection::v1alpha1 {

// The phase of an action set, a policy or a policy template that can be used.
inline constexpr char kPhaseAvailable[] = "Available";

constexpr bool IsAvailable(std::string_view phase) { return phase == kPhaseAvailable; }

struct ParameterPair {
  std::string name;
  std::string value;

  static data::FieldTable Fields();
};

struct PodSelector {
  std::optional<kube::LabelSelector> labelSelector;
  std::optional<kube::LabelSelector> fallbackLabelSelector;
  std::string strategy;
  bool useParentSelectedPods = false;

  static data::FieldTable Fields();
};

// A secret, and the keys in it under which the database's address and account stand.
struct ConnectionCredential {
  std::string secretName;
  std::string usernameKey;
  std::string passwordKey;
  std::string hostKey;
  std::string portKey;

  static data::FieldTable Fields();
};

struct KubeResources {
  std::optional<kube::LabelSelector> selector;
  Strings included;
  Strings excluded;

  static data::FieldTable Fields();
};

struct ContainerPort {
  std::string containerName;
  std::string portName;

  static data::FieldTable Fields();
};

struct BackupTarget {
  std::string name;
  std::optional<PodSelector> podSelector;
  std::optional<ConnectionCredential> connectionCredential;
  std::optional<KubeResources> resources;
  std::string serviceAccountName;
  std::optional<ContainerPort> containerPort;

  static data::FieldTable Fields();
};

struct TargetVolumeInfo {
  Strings volumes;
  std::vector<kube::VolumeMount> volumeMounts;

  static data::FieldTable Fields();
};

struct RuntimeSettings {
  kube::ResourceRequirements resources;

  static data::FieldTable Fields();
};

struct BackupMethod {
  std::string name;
  std::string compatibleMethod;
  std::optional<bool> snapshotVolumes;
  std::string actionSetName;
  std::optional<TargetVolumeInfo> targetVolumes;
  std::vector<kube::EnvVar> env;
  std::optional<RuntimeSettings> runtimeSettings;
  std::optional<BackupTarget> target;
  std::vector<BackupTarget> targets;

  static data::FieldTable Fields();
};

struct EncryptionConfig {
  std::string algorithm;
  std::optional<kube::SecretKeySelector> passPhraseSecretKeyRef;

  static data::FieldTable Fields();
};

}  // namespace quarx::dataprotection::v1alpha1
