// The services that clusters and components offer, and their references to the services of others.
#pragma once

#include <optional>
#include <string>

#include "lib/kube/service.h"

namespace quarx::apps::v1 {

struct Service {
  std::string name;
  std::string serviceName;
  StringMap annotations;
  kube::ServiceSpec spec;
  std::string roleSelector;

  static data::FieldTable Fields();
};

struct ComponentService : Service {
  std::optional<bool> podService;
  std::optional<bool> disableAutoProvision;

  static data::FieldTable Fields();
};

struct ClusterService : Service {
  std::string componentSelector;

  static data::FieldTable Fields();
};

// A cluster's settings for the service of that name in the component's definition.
struct ClusterComponentService {
  std::string name;
  std::string serviceType;
  StringMap annotations;
  std::optional<bool> podService;

  static data::FieldTable Fields();
};

struct ServiceRefDeclarationSpec {
  std::string serviceKind;
  std::string serviceVersion;

  static data::FieldTable Fields();
};

struct ServiceRefDeclaration {
  std::string name;
  data::NullableList<ServiceRefDeclarationSpec> serviceRefDeclarationSpecs;
  std::optional<bool> optional;

  static data::FieldTable Fields();
};

struct ServiceRefServiceSelector {
  std::string component;
  std::string service;
  std::string port;

  static data::FieldTable Fields();
};

struct ServiceRefPodFQDNsSelector {
  std::string component;
  std::optional<std::string> role;

  static data::FieldTable Fields();
};

struct ServiceRefCredentialSelector {
  std::string component;
  std::string name;

  static data::FieldTable Fields();
};

struct ServiceRefClusterSelector {
  std::string cluster;
  std::optional<ServiceRefServiceSelector> service;
  std::optional<ServiceRefPodFQDNsSelector> podFQDNs;
  std::optional<ServiceRefCredentialSelector> credential;

  static data::FieldTable Fields();
};

struct ServiceRef {
  std::string name;
  std::string namespace_;
  std::string cluster;
  std::optional<ServiceRefClusterSelector> clusterServiceSelector;
  std::string serviceDescriptor;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1
