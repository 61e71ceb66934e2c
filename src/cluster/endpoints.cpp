/*
 * Works out the addresses of a component from services and nodes that the caller has already
 * fetched. GetComponentServices picks the services by label and sorts them into internal and
 * external, and GetComponentEndpoints gives each a host and the port number that fits it. Only
 * GetReadyNodeForNodePort asks the cluster; the node it finds can serve as the host for node
 * ports.
 */
#include "src/cluster/endpoints.h"

#include "src/types/labels.h"

namespace quarx::cluster {
namespace {

constexpr char kVirtualIpTypeAnnotation[] = "service.kubernetes.io/dorvane-havip-type";
constexpr char kFloatingIpAnnotation[] = "service.kubernetes.io/dorvane-havip-floating-ip";

// Empty when the service has neither a load balancer nor a floating address.
std::string ExternalAddress(const kube::Service& service) {
  // The first ingress with a hostname or an IP decides, the hostname before the IP. The
  // annotations count only when no ingress has either.
  for (const kube::LoadBalancerIngress& ingress : service.status.loadBalancer.ingress) {
    if (!ingress.hostname.empty()) return ingress.hostname;
    if (!ingress.ip.empty()) return ingress.ip;
  }
  const StringMap& annotations = service.metadata.annotations;
  if (ValueOf(annotations, kVirtualIpTypeAnnotation) != "private-ip") return "";
  return ValueOf(annotations, kFloatingIpAnnotation);
}

// An external address wins over an internal one wherever it stands in the list. Of several of one
// kind the last stays, and the result is empty when the node has neither.
std::string NodeHost(const kube::Node& node) {
  std::string internal;
  std::string external;
  for (const kube::NodeAddress& entry : node.status.addresses) {
    if (entry.type == kube::kNodeAddressInternalDNS || entry.type == kube::kNodeAddressInternalIP) {
      internal = entry.address;
    } else if (entry.type == kube::kNodeAddressExternalDNS || entry.type == kube::kNodeAddressExternalIP) {
      external = entry.address;
    }
  }
  return external.empty() ? internal : external;
}

// `number` selects the field to print: a port with `port` 3306 and `nodePort` 31000 gives
// "host:3306" or "host:31000".
void AddEndpoints(Strings& endpoints, std::string_view host, const kube::Service& service,
                  int32_t kube::ServicePort::*number) {
  for (const kube::ServicePort& port : service.spec.ports) {
    endpoints.push_back(fmt::format("{}:{}", host, port.*number));
  }
}

}  // namespace

ComponentServices GetComponentServices(const std::vector<kube::Service>& services,
                                       std::string_view component) {
  ComponentServices found;
  for (const kube::Service& service : services) {
    if (ValueOf(service.metadata.labels, types::kComponentNameLabel) != component) continue;
    const kube::ServiceSpec& spec = service.spec;
    // A headless service has no address of its own and is not internal. A NodePort service
    // normally has a cluster IP too, and so gets into both lists.
    if (!spec.clusterIP.empty() && spec.clusterIP != kube::kClusterIpNone) found.internal.push_back(&service);
    if (spec.type == kube::kServiceTypeNodePort || !ExternalAddress(service).empty()) {
      found.external.push_back(&service);
    }
  }
  return found;
}

ComponentEndpoints GetComponentEndpoints(const std::vector<kube::Node>& nodes,
                                         const std::vector<kube::Service>& services,
                                         std::string_view component) {
  const ComponentServices found = GetComponentServices(services, component);
  ComponentEndpoints endpoints;
  for (const kube::Service* service : found.internal) {
    const std::string host =
        fmt::format("{}.{}.svc.cluster.local", service->metadata.name, service->metadata.namespace_);
    AddEndpoints(endpoints.internal, host, *service, &kube::ServicePort::port);
  }
  for (const kube::Service* service : found.external) {
    // A NodePort service goes through a node even if it has an external address. For the other
    // types that address cannot be empty here, as GetComponentServices lists them as external only
    // when they have one.
    if (service->spec.type != kube::kServiceTypeNodePort) {
      AddEndpoints(endpoints.external, ExternalAddress(*service), *service, &kube::ServicePort::port);
    } else if (!nodes.empty()) {
      AddEndpoints(endpoints.external, NodeHost(nodes.front()), *service, &kube::ServicePort::nodePort);
    }
  }
  return endpoints;
}

std::optional<kube::Node> GetReadyNodeForNodePort(const kube::Client& client) {
  // The limit keeps the request small on a large cluster, so an empty result does not mean that no
  // node is ready. The reference is not const, which lets the node be moved out of the list.
  for (kube::Node& node : client.List<kube::Node>("", {.limit = 20})) {
    if (kube::IsConditionTrue(node.status.conditions, "Ready")) return std::move(node);
  }
  return std::nullopt;
}

}  // namespace quarx::cluster
