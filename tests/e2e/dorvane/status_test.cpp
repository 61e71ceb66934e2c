/*
 * Runs `dorvane status` against a test server and compares the whole printed report with the
 * cluster state that each test sets up. A test first fills the server through `Install` and
 * `Apply`, then injects metrics, stalls or refusals, and only then runs the command, since the
 * report reflects what the server holds at that moment. The cases cover workload figures, a
 * request timeout, the full set of sections, and a cluster with no installation.
 */
#include "tests/support/platform.h"

namespace quarx {
namespace {

using ::testing::AllOf;

class StatusTest : public PlatformTest {
 protected:
  // `usage` lists the containers of the one pod that every selector finds in the namespace.
  void ServeMetrics(std::string_view ns, std::string_view usage) {
    // Doubled braces are literal ones to fmt, so only the innermost `{}` takes `usage`, which must
    // therefore be a complete JSON array.
    server.Inject({.path = fmt::format("/apis/metrics.k8s.io/v1beta1/namespaces/{}/pods", ns)},
                  Fault::Answer({.body = fmt::format(R"({{"items": [{{"containers": {}}}]}})", usage)}));
  }
};

TEST_F(StatusTest, WorkloadsOfOneNameKeepTheirOwnFigures) {
  Install("--set replicaCount=2");
  // Three workloads now share the name dorvane but differ in kind and namespace, and each carries
  // a different label that ties it to the installation. The CronJob names no namespace and is
  // listed under default.
  Apply(R"(
apiVersion: apps/v1
kind: DaemonSet
metadata: {name: dorvane, namespace: edge, labels: {release: dv-addon-prometheus}, creationTimestamp: "2024-03-05T14:03:00Z"}
spec: {selector: {matchLabels: {app: agent}}}
---
{apiVersion: batch/v1, kind: CronJob, metadata: {name: dorvane, labels: {app.kubernetes.io/managed-by: dorvane}}})");
  // Memory is cut to whole Mi per container before adding: 1536Ki gives 1Mi, twice makes 2Mi,
  // whereas adding first would give 3Mi. The CPU of 1500001n, just over 1.5m, shows as 2m, and the
  // second container, which reports none, adds nothing.
  ServeMetrics("dv-system",
               R"([{"usage": {"cpu": "1500001n", "memory": "1536Ki"}}, {"usage": {"memory": "1536Ki"}}])");
  ServeMetrics("edge", R"([{"usage": {"cpu": "1", "memory": "1Gi"}}])");

  const ProgramResult result = Quarx("dorvane status");
  EXPECT_THAT(result, Succeeds());
  EXPECT_THAT(
      Squeezed(result.out),
      AllOf(StartsWith("Dorvane is deployed in namespace: dv-system,version: 1.0.2\n\nDorvane Workloads:\n"
                       "NAMESPACE KIND NAME READY PODS CPU(CORES) MEMORY(BYTES) CREATED-AT\n"
                       "dv-system Deployment dorvane 2/2 2m 2Mi "),
            HasSubstr("\nedge DaemonSet dorvane 1/1 1000m 1024Mi Mar 05,2024 14:03 UTC+0000\n"
                      "default CronJob dorvane N/A N/A N/A "),
            EndsWith("\nDorvane Addons:\nNAME STATUS TYPE PROVIDER\n"
                     "mysql Enabled Helm N/A\nprometheus Disabled Helm N/A\n")));
  // The selector comes from the DaemonSet's `matchLabels`, not from its own labels; `%3D` is the
  // encoded equals sign.
  EXPECT_THAT(server.Requests({.path = "/apis/metrics.k8s.io/v1beta1/namespaces/edge"}).at(0).target,
              HasSubstr("labelSelector=app%3Dagent"));
}

// The add-ons are asked for on a connection that the requests before have made.
TEST_F(StatusTest, AnUnansweredRequestTimesOutAwaitingTheAnswer) {
  Install();
  server.Inject({.verb = "list", .resource = "addons"}, Fault::Stall());
  const ProgramResult result = Quarx("dorvane status --request-timeout 500ms");
  EXPECT_THAT(result, Fails("net/http: request canceled (Client.Timeout exceeded while awaiting headers)"));
  // "dial tcp" would mean that the time ran out while connecting.
  EXPECT_THAT(result.err, Not(HasSubstr("dial tcp")));
}

TEST_F(StatusTest, AllSectionsArePrintedWhateverFails) {
  Install();
  // The zones are applied as eu-b, then eu-a, but expected in sorted order, with the shared region
  // printed once. Only n2 has a `providerID`, whose aws prefix yields EKS.
  Apply(R"(
{apiVersion: v1, kind: Node, spec: {providerID: "aws:///i-1"},
 metadata: {name: n2, labels: {topology.kubernetes.io/region: eu, topology.kubernetes.io/zone: eu-b}}}
---
{apiVersion: v1, kind: Node,
 metadata: {name: n3, labels: {topology.kubernetes.io/region: eu, topology.kubernetes.io/zone: eu-a}}}
---
{apiVersion: apps.dorvane.io/v1, kind: ClusterDefinition,
 metadata: {name: mysql, labels: {app.kubernetes.io/instance: dv-addon-mysql}}}
---
{apiVersion: v1, kind: PersistentVolumeClaim, status: {capacity: {storage: 2Gi}},
 metadata: {name: data, namespace: dv-system, labels: {app.kubernetes.io/instance: dorvane}}})");
  server.SetVersion("v1.29.0");
  // One refused list makes the command fail, yet the sections after it must still appear.
  server.Forbid({.resource = "services"});

  const ProgramResult result = Quarx("dorvane status -A");
  EXPECT_THAT(result, Fails("services is forbidden"));
  EXPECT_THAT(
      Squeezed(result.out),
      AllOf(HasSubstr(
                "\nKubernetes Cluster:\nVERSION PROVIDER REGION AVAILABLE ZONES\nv1.29.0 EKS eu eu-a,eu-b\n"),
            HasSubstr("dv-system Deployment dorvane 1/1 N/A N/A "), EndsWith(R"(
Dorvane Global Custom Resources:
KIND NAME
ClusterDefinition mysql

Dorvane Configurations:
NAMESPACE KIND NAME
dv-system Secret dorvane-cloud

Dorvane Global RBAC:
KIND NAME
ClusterRole dorvane-manager-role

Dorvane Namespaced RBAC:
NAMESPACE KIND NAME
dv-system ServiceAccount dorvane

Dorvane Storage:
NAMESPACE KIND NAME CAPACITY
dv-system PersistentVolumeClaim data 2Gi

Helm Resources:
NAMESPACE KIND NAME STATUS
dv-system Secret sh.helm.release.v1.dorvane.v1 deployed
)")));
}

TEST_F(StatusTest, WithoutAnInstallationItLooksForLeftoversEverywhere) {
  // The instance label alone marks this ConfigMap as a leftover.
  Apply(
      "{apiVersion: v1, kind: ConfigMap, metadata: {name: left, labels: {app.kubernetes.io/instance: "
      "dorvane}}}");
  const ProgramResult result = Quarx("dorvane status --all");
  EXPECT_THAT(result, Succeeds("Warning: Failed to find deployed Dorvane in any namespace\n"));
  EXPECT_THAT(Squeezed(result.out), HasSubstr("default ConfigMap left\n"));
}

}  // namespace
}  // namespace quarx
