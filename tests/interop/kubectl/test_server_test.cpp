// The real kubectl and helm must be at home on the test API server, or tests against it would prove little.
#include "tests/support/cluster.h"

namespace quarx {
namespace {

// Drives the real kubectl and helm against the API server of the fixture and checks what they
// print, what the server then holds and which requests reached it. The manifests above the tests
// are fed to kubectl on standard input or written into a chart. What the server is to do beyond
// storing objects (logs, commands, a change during a watch, controllers) is set up in a test
// before the program that relies on it runs.
constexpr std::string_view kCluster = R"(
apiVersion: apps.dorvane.io/v1
kind: Cluster
metadata: {name: c1, labels: {env: dev}}
spec: {clusterDef: mysql, terminationPolicy: Delete}
)";

// The schema knows one field of spec, size, so the misspelt sise further down is unknown to it;
// the short name wi is what "explain wi.spec" goes by.
constexpr std::string_view kWidgets = R"(
apiVersion: apiextensions.k8s.io/v1
kind: CustomResourceDefinition
metadata: {name: widgets.example.com}
spec:
  group: example.com
  scope: Namespaced
  names: {kind: Widget, plural: widgets, shortNames: [wi]}
  versions:
  - name: v1
    served: true
    storage: true
    schema:
      openAPIV3Schema:
        type: object
        properties:
          spec: {type: object, properties: {size: {type: integer}}}
)";

// A Helm template, not plain YAML. Within the range the dot is the kind, so the values are reached
// through $; Job gets batch/v1 and the other three apps/v1. The Job at the end is a hook: helm
// runs it before the install and does not count it among the objects of the release.
constexpr std::string_view kWorkloads = R"(
{{- range list "Deployment" "StatefulSet" "DaemonSet" "Job" }}
---
apiVersion: {{ eq . "Job" | ternary "batch" "apps" }}/v1
kind: {{ . }}
metadata: {name: web}
spec:
  {{- if eq . "Deployment" }}
  replicas: {{ $.Values.replicas }}
  {{- end }}
  selector: {matchLabels: {app: web}}
  template:
    metadata: {labels: {app: web}}
    spec: {containers: [{name: web, image: web}]}
{{- end }}
---
apiVersion: v1
kind: PersistentVolumeClaim
metadata: {name: web}
---
apiVersion: v1
kind: Service
metadata: {name: web}
spec: {type: LoadBalancer, ports: [{port: 80}]}
---
apiVersion: example.com/v1
kind: Widget
metadata: {name: web}
spec: {size: 3}
---
apiVersion: batch/v1
kind: Job
metadata: {name: prepare, annotations: {helm.sh/hook: pre-install}}
)";

using TestServerTest = ClusterTest;

TEST_F(TestServerTest, KubectlCreatesGetsPatchesAndDeletes) {
  REQUIRE_PEER("kubectl");
  ASSERT_THAT(Kubectl("create -f -", kCluster), Succeeds("cluster.apps.dorvane.io/c1 created"));
  EXPECT_THAT(Kubectl("create -f -", kCluster), Fails("already exists"));
  EXPECT_THAT(Kubectl(R"(patch cluster c1 --type merge -p '{"spec":{"clusterDef":"redis"}}')"),
              Succeeds("patched"));
  // The cluster has no status yet, so the patch adds the whole member; it goes to the subresource
  // and is recorded as clusters/status below.
  EXPECT_THAT(
      Kubectl(
          R"(patch cluster c1 --subresource status --type json -p '[{"op":"add","path":"/status","value":{"phase":"Running"}}]')"),
      Succeeds("patched"));
  EXPECT_THAT(Squeezed(Kubectl("get clusters -l env=dev").out),
              StartsWith("NAME CLUSTER-DEFINITION TERMINATION-POLICY STATUS AGE\nc1 redis Delete Running "));
  EXPECT_THAT(Kubectl("delete cluster c1"), Succeeds("deleted"));
  EXPECT_THAT(Kubectl("get cluster c1"), Fails(R"((NotFound): clusters.apps.dorvane.io "c1" not found)"));
  // The refused second create is listed as well, so this counts the writes asked for, not those
  // that took effect; the gets are left out.
  EXPECT_THAT(Writes(), ElementsAre("create clusters c1", "create clusters c1", "patch clusters c1",
                                    "patch clusters/status c1", "delete clusters c1"));
}

TEST_F(TestServerTest, KubectlAppliesAndValidates) {
  REQUIRE_PEER("kubectl");
  const auto service = [](int port) {
    return fmt::format(
        "apiVersion: v1\nkind: Service\nmetadata:\n  name: db\nspec:\n  ports:\n  - port: {}\n", port);
  };
  ASSERT_THAT(Kubectl("apply -f -", service(1)), Succeeds("created"));
  EXPECT_THAT(Kubectl("apply -f -", service(2)), Succeeds("configured"));
  // Neither manifest names a protocol: TCP is the default, filled in on the way.
  EXPECT_THAT(Get("services", "db"), Holds("spec: {ports: [{port: 2, protocol: TCP}]}"));

  ASSERT_THAT(Kubectl("apply -f -", kWidgets), Succeeds());
  // The definition has to be in place first, or the kind itself would be unknown and not the
  // field.
  EXPECT_THAT(Kubectl("create -f -",
                      "apiVersion: example.com/v1\nkind: Widget\nmetadata: {name: w}\nspec: {sise: 1}"),
              Fails(R"(unknown field "spec.sise")"));
  EXPECT_THAT(Kubectl("explain wi.spec"), Succeeds("size"));
}

TEST_F(TestServerTest, KubectlPagesAndWaits) {
  REQUIRE_PEER("kubectl");
  for (int i = 0; i < 5; ++i) Apply(fmt::format("{{apiVersion: v1, kind: Pod, metadata: {{name: p{}}}}}", i));
  EXPECT_EQ(Kubectl("get pods --chunk-size 2 -o name").out, "pod/p0\npod/p1\npod/p2\npod/p3\npod/p4\n");
  // Five pods at two a page come as 2, 2 and 1, hence three requests.
  EXPECT_EQ(server.Requests({.verb = "list"}).size(), 3);

  // The phase is set only when the watch arrives, so kubectl must learn of it from an event and
  // not from its first look.
  server.OnRequest({.verb = "watch"}, [&](const ApiRequest&) {
    server.Patch("pods", "p3", "status: {phase: Running}");
    return std::nullopt;
  });
  EXPECT_THAT(Kubectl("wait pod/p3 --for jsonpath={.status.phase}=Running"), Succeeds("condition met"));
}

TEST_F(TestServerTest, KubectlReadsLogsAndRunsCommands) {
  REQUIRE_PEER("kubectl");
  Apply("{apiVersion: v1, kind: Pod, metadata: {name: p}, spec: {containers: [{name: db}, {name: agent}]}}");
  // The log under the empty container name answers for agent, which has none of its own; db has
  // one.
  server.SetLog("p", "", "shared\n");
  server.SetLog("p", "db", "one\ntwo\nthree\n");
  EXPECT_EQ(Kubectl("logs p -c db --tail 2").out, "two\nthree\n");
  EXPECT_EQ(Kubectl("logs p -c agent").out, "shared\n");

  server.OnExec([](const ExecCall& call) {
    return ExecResult{call.input, call.container + " ran " + Join(call.command, " "), 3};
  });
  const std::string input(100'000, 'x');
  const ProgramResult result = Kubectl("exec -i p -c db -- echo a a", input);
  EXPECT_THAT(result, Fails("db ran echo a a", 3));
  // EXPECT_EQ would print both texts of 100,000 characters on a mismatch.
  EXPECT_TRUE(result.out == input);
}

TEST_F(TestServerTest, HelmInstallsUpgradesAndUninstalls) {
  REQUIRE_PEER("helm");
  Write("shop/Chart.yaml", "{apiVersion: v2, name: shop, version: 1.0.0}");
  Write("shop/values.yaml", "replicas: 1");
  Write("shop/crds/widgets.yaml", kWidgets);
  Write("shop/templates/all.yaml", kWorkloads);
  // With --wait helm waits for the workloads to become ready; with nothing to make them so, it
  // would run into its timeout.
  server.RunControllers();

  for (const std::string driver : {"secret", "configmap"}) {
    SCOPED_TRACE(driver);
    env["HELM_DRIVER"] = driver;
    ASSERT_THAT(Helm("install r shop -n n1 --create-namespace --wait --wait-for-jobs --timeout 30s"),
                Succeeds("deployed"));
    EXPECT_THAT(Helm("upgrade r shop -n n1 --set replicas=2 --wait --timeout 30s"), Succeeds("REVISION: 2"));
    EXPECT_THAT(Get("deployments", "web", "n1"), Holds("{spec: {replicas: 2}, status: {readyReplicas: 2}}"));
    EXPECT_THAT(Get("widgets", "web", "n1"), Holds("spec: {size: 3}"));
    EXPECT_THAT(Helm("list -A"), Succeeds("shop-1.0.0"));
    EXPECT_THAT(Helm("uninstall r -n n1 --wait"), Succeeds("uninstalled"));
    // The chart has no ReplicaSet, so one left here would stem from a Deployment; secrets and
    // configmaps are where the two drivers keep the release. The next round installs the same name
    // again.
    for (const char* resource : {"deployments", "replicasets", "widgets", "secrets", "configmaps"}) {
      EXPECT_THAT(Names(resource), IsEmpty()) << resource;
    }
  }
}

}  // namespace
}  // namespace quarx
