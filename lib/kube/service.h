/*
 * Describes a Kubernetes Service as nested records whose members are named like the JSON keys. The
 * spec holds what is asked for, and the status what the cluster reports back.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/kube/int_or_string.h"
#include "lib/kube/meta.h"

namespace quarx::kube {

inline constexpr char kServiceTypeClusterIP[] = "ClusterIP";
inline constexpr char kServiceTypeNodePort[] = "NodePort";
inline constexpr char kServiceTypeLoadBalancer[] = "LoadBalancer";
inline constexpr char kServiceTypeExternalName[] = "ExternalName";

// The cluster IP of a headless service.
inline constexpr char kClusterIpNone[] = "None";

struct ServicePort {
  std::string name;
  std::string protocol;
  int32_t port = 0;
  // Either a port number or the name of a container port, which each pod may map to a number of
  // its own.
  IntOrString targetPort;
  int32_t nodePort = 0;
  Object other_keys;

  static data::FieldTable Fields();
};

struct ServiceSpec {
  std::vector<ServicePort> ports;
  // A pod must carry all of these labels. With none, Kubernetes picks no endpoints by itself.
  StringMap selector;
  std::string clusterIP;
  std::string type;
  Strings externalIPs;
  std::string externalName;
  Object other_keys;

  static data::FieldTable Fields();
};

struct LoadBalancerIngress {
  // An entry usually has an address or a host name, depending on the load balancer, so a reader
  // has to try both.
  std::string ip;
  std::string hostname;
  Object other_keys;

  static data::FieldTable Fields();
};

struct LoadBalancerStatus {
  std::vector<LoadBalancerIngress> ingress;
  Object other_keys;

  static data::FieldTable Fields();
};

struct ServiceStatus {
  LoadBalancerStatus loadBalancer;
  Object other_keys;

  static data::FieldTable Fields();
};

struct Service : ApiObject {
  static constexpr const Resource& kResource = kServices;

  ServiceSpec spec;
  ServiceStatus status;
  Object other_keys;

  static data::FieldTable Fields();
};

}  // namespace quarx::kube
