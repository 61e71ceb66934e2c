// The variables of a component definition. A selector names an object of the cluster and, beside it, the
// properties to take from it: those that are present.
#pragma once

#include <optional>
#include <string>

#include "lib/kube/container.h"
#include "src/apis/apps/v1/vars.h"

namespace quarx::apps::v1alpha1 {

// Unchanged in the later version.
using v1::ClusterObjectReference;
using v1::ContainerVars;
using v1::CredentialVarSelector;
using v1::HostNetworkVarSelector;
using v1::MultipleClusterObjectCombinedOption;
using v1::MultipleClusterObjectOption;
using v1::MultipleClusterObjectValueFormatFlatten;
using v1::NamedVar;

struct ServiceVarSelector : ClusterObjectReference {
  std::optional<std::string> host;
  std::optional<std::string> loadBalancer;
  std::optional<NamedVar> port;

  static data::FieldTable Fields();
};

struct ServiceRefVarSelector : ClusterObjectReference {
  std::optional<std::string> endpoint;
  std::optional<std::string> host;
  std::optional<std::string> port;
  std::optional<std::string> username;
  std::optional<std::string> password;

  static data::FieldTable Fields();
};

struct ComponentVarSelector : ClusterObjectReference {
  std::optional<std::string> componentName;
  std::optional<std::string> replicas;
  std::optional<std::string> instanceNames;
  std::optional<std::string> podFQDNs;

  static data::FieldTable Fields();
};

struct VarSource {
  std::optional<kube::ConfigMapKeySelector> configMapKeyRef;
  std::optional<kube::SecretKeySelector> secretKeyRef;
  std::optional<HostNetworkVarSelector> hostNetworkVarRef;
  std::optional<ServiceVarSelector> serviceVarRef;
  std::optional<CredentialVarSelector> credentialVarRef;
  std::optional<ServiceRefVarSelector> serviceRefVarRef;
  std::optional<ComponentVarSelector> componentVarRef;

  static data::FieldTable Fields();
};

struct EnvVar {
  std::string name;
  std::string value;
  std::optional<VarSource> valueFrom;
  std::optional<std::string> expression;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1alpha1
