/*
 * Checks which addresses a component's service yields inside and outside the Kubernetes cluster.
 * Each case gives the service as a piece of YAML, EndpointsOf adds the name, namespace, label and
 * ports, and GetComponentEndpoints returns the internal and external lists with one entry per
 * port.
 */
#include "src/cluster/endpoints.h"

#include "tests/src/apis/from_yaml.h"

namespace quarx::cluster {
namespace {

// Of one service of the component, with the ports 1 and 2 and the node ports 31 and 32.
ComponentEndpoints EndpointsOf(std::string_view yaml, const std::vector<kube::Node>& nodes = {}) {
  auto service = FromYaml<kube::Service>(yaml);
  service.metadata.name = "svc";
  service.metadata.namespace_ = "ns";
  // Does not replace a label that the YAML already sets, which lets a case pose as the service of
  // another component.
  service.metadata.labels.emplace("apps.dorvane.io/component-name", "db");
  service.spec.ports = {{.port = 1, .nodePort = 31}, {.port = 2, .nodePort = 32}};
  return GetComponentEndpoints(nodes, {service}, "db");
}

// A clusterIP of None marks a headless service, which has no address of its own to offer.
TEST(Endpoints, InternalOnesNeedAClusterAddressAndTheComponentsLabel) {
  EXPECT_THAT(EndpointsOf("spec: {clusterIP: 10.0.0.1}").internal,
              ElementsAre("svc.ns.svc.cluster.local:1", "svc.ns.svc.cluster.local:2"));
  EXPECT_THAT(EndpointsOf("spec: {clusterIP: None}").internal, IsEmpty());
  EXPECT_THAT(EndpointsOf("{metadata: {labels: {apps.dorvane.io/component-name: proxy}},"
                          " spec: {clusterIP: 10.0.0.1}}")
                  .internal,
              IsEmpty());
}

TEST(Endpoints, ExternalOnesComeFromALoadBalancerOrAFloatingAddress) {
  // The first ingress entry that has an address wins, so the empty one is skipped and a comes
  // before b. Within one entry the host name goes before the IP. The floating address counts only
  // together with the type private-ip, so either annotation alone gives nothing.
  const std::pair<const char*, Strings> cases[] = {
      {"status: {loadBalancer: {ingress: [{}, {ip: a}, {hostname: b}]}}", {"a:1", "a:2"}},
      {"status: {loadBalancer: {ingress: [{ip: a, hostname: b}]}}", {"b:1", "b:2"}},
      {"metadata: {annotations: {service.kubernetes.io/dorvane-havip-type: private-ip,"
       " service.kubernetes.io/dorvane-havip-floating-ip: f}}",
       {"f:1", "f:2"}},
      {"metadata: {annotations: {service.kubernetes.io/dorvane-havip-type: private-ip}}", {}},
      {"metadata: {annotations: {service.kubernetes.io/dorvane-havip-floating-ip: f}}", {}},
  };
  for (const auto& [service, external] : cases) EXPECT_EQ(EndpointsOf(service).external, external) << service;
}

// The node's address is joined with the node ports 31 and 32, not with 1 and 2. If the first node
// has just an internal address, that is used, even though the second has an external one.
TEST(Endpoints, NodePortsUseTheFirstNode) {
  const auto inner = FromYaml<kube::Node>("status: {addresses: [{type: InternalIP, address: in}]}");
  const auto outer = FromYaml<kube::Node>(
      "status: {addresses: [{type: ExternalIP, address: out}, {type: InternalIP, address: in}]}");
  EXPECT_THAT(EndpointsOf("spec: {type: NodePort}", {inner, outer}).external, ElementsAre("in:31", "in:32"));
  EXPECT_THAT(EndpointsOf("spec: {type: NodePort}", {outer}).external, ElementsAre("out:31", "out:32"));
  EXPECT_THAT(EndpointsOf("spec: {type: NodePort}").external, IsEmpty());
}

}  // namespace
}  // namespace quarx::cluster
