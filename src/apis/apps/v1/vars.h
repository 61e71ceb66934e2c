// The variables of definitions, which the operator resolves when it builds a component.
#pragma once

#include <optional>
#include <string>

#include "lib/kube/container.h"

namespace quarx::apps::v1 {

// A property of an object is picked by being present; its text says how badly it is needed.
using VarOption = std::string;

struct NamedVar {
  std::string name;
  std::optional<VarOption> option;

  static data::FieldTable Fields();
};

struct RoledVar {
  std::string role;
  std::optional<VarOption> option;

  static data::FieldTable Fields();
};

struct MultipleClusterObjectValueFormatFlatten {
  std::string delimiter;
  std::string keyValueDelimiter;

  static data::FieldTable Fields();
};

struct MultipleClusterObjectCombinedOption {
  std::optional<std::string> newVarSuffix;
  std::string valueFormat;
  std::optional<MultipleClusterObjectValueFormatFlatten> flattenFormat;

  static data::FieldTable Fields();
};

// What to do when several components match.
struct MultipleClusterObjectOption {
  std::optional<bool> requireAllComponentObjects;
  std::string strategy;
  std::optional<MultipleClusterObjectCombinedOption> combinedOption;

  static data::FieldTable Fields();
};

struct ClusterObjectReference {
  std::string compDef;
  std::string name;
  std::optional<bool> optional;
  std::optional<MultipleClusterObjectOption> multipleClusterObjectOption;

  static data::FieldTable Fields();
};

struct ContainerVars {
  std::string name;
  std::optional<NamedVar> port;

  static data::FieldTable Fields();
};

struct HostNetworkVarSelector : ClusterObjectReference {
  std::optional<ContainerVars> container;

  static data::FieldTable Fields();
};

struct ServiceVarSelector : ClusterObjectReference {
  std::optional<VarOption> serviceType;
  std::optional<VarOption> host;
  std::optional<VarOption> loadBalancer;
  std::optional<NamedVar> port;

  static data::FieldTable Fields();
};

struct CredentialVarSelector : ClusterObjectReference {
  std::optional<VarOption> username;
  std::optional<VarOption> password;

  static data::FieldTable Fields();
};

struct TLSVarSelector : ClusterObjectReference {
  std::optional<VarOption> enabled;

  static data::FieldTable Fields();
};

struct ServiceRefVarSelector : ClusterObjectReference {
  std::optional<VarOption> endpoint;
  std::optional<VarOption> host;
  std::optional<VarOption> port;
  std::optional<VarOption> podFQDNs;
  std::optional<VarOption> username;
  std::optional<VarOption> password;

  static data::FieldTable Fields();
};

struct ResourceVarSelector : ClusterObjectReference {
  std::optional<VarOption> cpu;
  std::optional<VarOption> cpuLimit;
  std::optional<VarOption> memory;
  std::optional<VarOption> memoryLimit;
  std::optional<NamedVar> storage;

  static data::FieldTable Fields();
};

struct ComponentVarSelector : ClusterObjectReference {
  std::optional<VarOption> componentName;
  std::optional<VarOption> shortName;
  std::optional<VarOption> replicas;
  std::optional<VarOption> podNames;
  std::optional<VarOption> podFQDNs;
  std::optional<RoledVar> podNamesForRole;
  std::optional<RoledVar> podFQDNsForRole;

  static data::FieldTable Fields();
};

struct ClusterVarSelector {
  std::optional<VarOption> namespace_;
  std::optional<VarOption> clusterName;
  std::optional<VarOption> clusterUID;

  static data::FieldTable Fields();
};

struct VarSource {
  std::optional<kube::ConfigMapKeySelector> configMapKeyRef;
  std::optional<kube::SecretKeySelector> secretKeyRef;
  std::optional<HostNetworkVarSelector> hostNetworkVarRef;
  std::optional<ServiceVarSelector> serviceVarRef;
  std::optional<CredentialVarSelector> credentialVarRef;
  std::optional<TLSVarSelector> tlsVarRef;
  std::optional<ServiceRefVarSelector> serviceRefVarRef;
  std::optional<ResourceVarSelector> resourceVarRef;
  std::optional<ComponentVarSelector> componentVarRef;
  std::optional<ClusterVarSelector> clusterVarRef;

  static data::FieldTable Fields();
};

struct EnvVar {
  std::string name;
  std::string value;
  std::optional<VarSource> valueFrom;
  std::optional<std::string> expression;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1
