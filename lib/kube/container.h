// Containers and what configures them.
//
// Like the other built-in records, these name only the fields that we read or set. The rest is kept in
// `other_keys` and written back as it came.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/kube/meta.h"
#include "lib/kube/quantity.h"

namespace quarx::kube {

struct ResourceRequirements {
  ResourceList limits;
  ResourceList requests;
  Value claims;
  Object other_keys;

  static data::FieldTable Fields();
};

// One key of a ConfigMap or a Secret.
struct KeySelector {
  std::string name;
  std::string key;
  std::optional<bool> optional;
  Object other_keys;

  static data::FieldTable Fields();
};

using ConfigMapKeySelector = KeySelector;
using SecretKeySelector = KeySelector;

struct ObjectFieldSelector {
  std::string apiVersion;
  std::string fieldPath;
  Object other_keys;

  static data::FieldTable Fields();
};

struct EnvVarSource {
  std::optional<ObjectFieldSelector> fieldRef;
  std::optional<ConfigMapKeySelector> configMapKeyRef;
  std::optional<SecretKeySelector> secretKeyRef;
  Object other_keys;

  static data::FieldTable Fields();
};

struct EnvVar {
  std::string name;
  std::string value;
  std::optional<EnvVarSource> valueFrom;
  Object other_keys;

  static data::FieldTable Fields();
};

struct ContainerPort {
  std::string name;
  int32_t hostPort = 0;
  int32_t containerPort = 0;
  std::string protocol;
  Object other_keys;

  static data::FieldTable Fields();
};

struct VolumeMount {
  std::string name;
  bool readOnly = false;
  std::string mountPath;
  std::string subPath;
  Object other_keys;

  static data::FieldTable Fields();
};

struct Container {
  std::string name;
  std::string image;
  Strings command;
  Strings args;
  std::vector<ContainerPort> ports;
  std::vector<EnvVar> env;
  ResourceRequirements resources;
  std::vector<VolumeMount> volumeMounts;
  std::string imagePullPolicy;
  Object other_keys;

  static data::FieldTable Fields();
};

struct ContainerStateWaiting {
  std::string reason;
  std::string message;
  Object other_keys;

  static data::FieldTable Fields();
};

struct ContainerStateRunning {
  Timestamp startedAt;
  Object other_keys;

  static data::FieldTable Fields();
};

struct ContainerStateTerminated {
  int32_t exitCode = 0;
  int32_t signal = 0;
  std::string reason;
  std::string message;
  Timestamp startedAt;
  Timestamp finishedAt;
  Object other_keys;

  static data::FieldTable Fields();
};

struct ContainerState {
  std::optional<ContainerStateWaiting> waiting;
  std::optional<ContainerStateRunning> running;
  std::optional<ContainerStateTerminated> terminated;
  Object other_keys;

  static data::FieldTable Fields();
};

struct ContainerStatus {
  std::string name;
  ContainerState state;
  ContainerState lastState;
  bool ready = false;
  int32_t restartCount = 0;
  std::string image;
  Object other_keys;

  static data::FieldTable Fields();
};

}  // namespace quarx::kube
