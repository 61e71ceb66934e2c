#include <csignal>
#include <future>

#include "tests/support/cluster.h"
#include "tests/support/file_server.h"

namespace quarx {
namespace {

constexpr char kFailedItems[] =
    "error: Failed items were found. Please resolve the failed items and try again.\n";
constexpr char kCollected[] = "Collecting data from cluster                       OK\n";

std::string Rules(std::string_view spec, std::string_view kind = "Preflight") {
  return fmt::format("{{apiVersion: troubleshoot.sh/v1beta2, kind: {}, spec: {{{}}}}}", kind, spec);
}

class PreflightTest : public ClusterTest {
 protected:
  PreflightTest() : ClusterTest(PlatformKinds::kAbsent) {
    Apply("{apiVersion: v1, kind: Node, metadata: {name: n1}}");
  }

  void AddDefaultStorageClass() {
    Apply(R"({apiVersion: storage.k8s.io/v1, kind: StorageClass, provisioner: p,
              metadata: {name: s, annotations: {storageclass.kubernetes.io/is-default-class: "true"}}})");
  }

  ProgramResult Check(std::string_view rules, std::string_view flags = "") {
    return Quarx(fmt::format("dorvane preflight - {}", flags), rules);
  }
};

TEST_F(PreflightTest, BaseRulesFailUntilTheSnapshotDefinitionsExist) {
  const ProgramResult result = Quarx("dorvane preflight");
  EXPECT_THAT(result, Fails(kFailedItems));
  // Standard output holds the report alone.
  EXPECT_THAT(result.err, EndsWith(kCollected + std::string(kFailedItems)));
  EXPECT_THAT(result.out, StartsWith(R"(Warn items
- title: At-Least-3-Nodes
  message: This application requires at least 3 nodes
- title: Required-Default-SC
)"));
  EXPECT_THAT(result.out, HasSubstr(R"(Fail items
- title: Custom resource definition volumesnapshotclasses.snapshot.storage.k8s.io
  message: The volumesnapshotclasses CRD was not found in the cluster.
)"));
  // And -o writes it to a file, also when a check failed.
  const ProgramResult written = Quarx("dorvane preflight -o report.yaml");
  EXPECT_THAT(written, Fails(kFailedItems));
  EXPECT_EQ(written.out, "");
  EXPECT_EQ(ReadFile(HomePath("report.yaml")), result.out);

  AddDefaultStorageClass();
  for (const char* plural : {"volumesnapshotclasses", "volumesnapshots", "volumesnapshotcontents"}) {
    Apply(ReplaceAll(R"({apiVersion: apiextensions.k8s.io/v1, kind: CustomResourceDefinition,
      metadata: {name: NAME.snapshot.storage.k8s.io},
      spec: {group: snapshot.storage.k8s.io, scope: Cluster, names: {plural: NAME, kind: XNAME},
             versions: [{name: v1, served: true, storage: true}]}})",
                     "NAME", plural));
  }
  constexpr char kWarning[] = "  Warn\n  - This application requires at least 3 nodes\n";
  constexpr char kSummary[] = "Kubernetes cluster preflight                       OK\n";
  EXPECT_THAT(Quarx("dorvane preflight --format quarx"), Succeeds(kSummary + std::string(kWarning)));
  // A file holds the report alone; the progress stays where it is drawn without one.
  const ProgramResult summary = Quarx("dorvane preflight --format quarx -o report.txt");
  EXPECT_THAT(summary, Succeeds());
  EXPECT_THAT(summary.out, AllOf(HasSubstr(kCollected), EndsWith(kSummary)));
  EXPECT_EQ(ReadFile(HomePath("report.txt")), kWarning);
  EXPECT_THAT(Writes(), IsEmpty());

  server.SetVersion("v1.19.16");
  EXPECT_THAT(Quarx("dorvane preflight --format quarx").out,
              EndsWith(" FAIL\n  Warn\n  - This application requires at least 3 nodes\n"
                       "  Fail\n  - This application requires at least Kubernetes 1.20.0 or later\n"));
}

TEST_F(PreflightTest, ProviderRulesCheckTheClusterAndThisMachine) {
  server.SetVersion("v1.29.3-eks-adc7111");
  env["PATH"] = HomePath("bin");
  const std::string aws = WriteScript("aws", "exit 1");
  AddDefaultStorageClass();
  Apply(R"({apiVersion: apps/v1, kind: Deployment, status: {readyReplicas: 1},
            metadata: {name: aws-load-balancer-controller, namespace: kube-system}})");

  const ProgramResult result = Quarx("dorvane preflight --verbose --format quarx -n elsewhere");
  EXPECT_THAT(result, Succeeds(R"(
  Pass
  - Your cluster meets the recommended and required versions（>= 1.20.0） of Kubernetes
  - K8s cluster access ok
  - The taint matching succeeded
  - Default storage class is the presence, and all good on storage classes
  - aws cli has been installed. Utility aws Path is )" +
                               aws + R"(
  Warn
  - This application requires at least 3 nodes
  - The aws-load-balancer-controller deployment has only a single ready replica
  - eksctl isn't installed
)"));
  EXPECT_EQ(result.err,
            "name: cluster-resources    status: running         completed: 0    total: 2   \n"
            "name: cluster-resources    status: completed       completed: 1    total: 2   \n"
            "name: cluster-info         status: running         completed: 1    total: 2   \n"
            "name: cluster-info         status: completed       completed: 2    total: 2   \n"
            "[aws-cli] Running collector...\n"
            "[eks-ctl] Running collector...\n");
}

TEST_F(PreflightTest, JoinsFilesAndAddressesAndPrintsJson) {
  FileServer web;
  web.Serve("/b.yaml",
            Rules("analyzers: [{clusterVersion: {strict: true, outcomes: [{pass: {message: m, uri: u}}]}}]"));
  Write("a.yaml", Rules("collectors: [{clusterInfo: {}}]"));
  const std::string command = "dorvane preflight a.yaml " + web.Url("/b.yaml") + " --format ";

  const ProgramResult quiet = Quarx(command + "json");
  EXPECT_THAT(quiet, Succeeds());
  EXPECT_EQ(quiet.out, "{}\n");
  EXPECT_THAT(quiet.err, EndsWith(kCollected));
  const std::string report = R"({
  "pass": [
    {
      "title": "Required Kubernetes Version",
      "message": "m",
      "uri": "u",
      "strict": true
    }
  ]
}
)";
  EXPECT_EQ(Quarx(command + "json --verbose").out, report);
  const ProgramResult written = Quarx(command + "json --verbose --output report.json");
  EXPECT_THAT(written, Succeeds());
  EXPECT_EQ(written.out, "");
  EXPECT_EQ(ReadFile(HomePath("report.json")), report);
  EXPECT_THAT(Quarx(command + "human"), Fails(R"(error: unknown output format: "human")"));
  EXPECT_THAT(Quarx("dorvane preflight a.yaml missing.yaml"), Fails("missing.yaml: no such file"));
}

TEST_F(PreflightTest, ARulesFileThatDoesNotParseIsNamedNotQuoted) {
  const std::string padding = Repeat("    - {clusterVersion: {checkName: padding}}\n", 10000);
  Write("rules.yaml", "apiVersion: troubleshoot.sh/v1beta2\nkind: Preflight\nspec:\n  analyzers:\n" +
                          padding + "  collectors: [\n");
  const ProgramResult result = Quarx("dorvane preflight rules.yaml");
  EXPECT_THAT(result, Fails("error: failed to parse rules.yaml: yaml: line 10005: "));
  EXPECT_THAT(result.err, Not(HasSubstr("padding")));
  EXPECT_THAT(Check("kind: Preflight"),
              Fails("error: failed to parse standard input: Object 'apiVersion' is missing\n"));
}

TEST_F(PreflightTest, AnalyzersWithoutCollectorsRunNothing) {
  const ProgramResult result = Check(Rules("analyzers: [{nodeResources: {outcomes: [{fail: {}}]}}]"));
  EXPECT_THAT(result, Succeeds());
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(result.err, EndsWith("no data has been collected\n"));
  EXPECT_THAT(server.Requests(), IsEmpty());
}

TEST_F(PreflightTest, SaysWhyItCannotChooseOrCollect) {
  Write("broken", "a: [");
  EXPECT_THAT(Quarx("dorvane preflight --kubeconfig broken"),
              Fails("error: init k8s client failed, please check the kubeconfig"));
  server.Forbid({.resource = "nodes"});
  EXPECT_THAT(Quarx("dorvane preflight"),
              Fails("error: get k8s cloud provider failed, please check accessibility to k8s"));
  server.Inject({}, Fault::Refuse(500, "down"));
  EXPECT_THAT(Quarx("dorvane preflight"),
              Fails("error: get k8s version of server failed, please check accessibility to k8s"));

  const ProgramResult result = Check(Rules("extendCollectors: [{}]"));
  EXPECT_THAT(result,
              Fails("error: failed to collect data in cluster: failed to check RBAC for collectors: down"));
  EXPECT_THAT(result.err, HasSubstr(" FAIL\n"));
  EXPECT_EQ(result.out, "");
  for (const std::string_view kind : {"HostPreflight", "Preflight"}) {
    // Whatever the kind, checks that need remote collection must not pass.
    EXPECT_THAT(Check(Rules("remoteCollectors: [{cpu: {}}], analyzers: [{clusterVersion: {outcomes: [{pass: "
                            "{message: m}}]}}]",
                            kind)),
                Fails("error: failed to collect data remotely: failed to collect from remote: remote "
                      "collectors are not supported"))
        << kind;
  }
}

TEST_F(PreflightTest, MissingRightsSkipACollectorUnlessFlagOrSettingSayOtherwise) {
  server.Forbid({.resource = "pods/log"});
  const std::string rules = Rules("collectors: [{logs: {collectorName: db, namespace: ns}}]");
  const ProgramResult result = Check(rules, "--verbose");
  EXPECT_THAT(result, Succeeds());
  EXPECT_THAT(
      result.err,
      HasSubstr(
          R"(error - cannot collect logs/db: action "get" on resource "pods/log" is not allowed in the "ns" namespace)"));
  EXPECT_THAT(result.err,
              HasSubstr("skipping collector logs/db with insufficient RBAC permissions\n"
                        "name: logs/db              status: skipped         completed: 2    total: 3   \n"));
  EXPECT_THAT(server.Requests({.resource = "pods"}), IsEmpty());

  const auto refused =
      Fails("failed to collect data in cluster: insufficient permissions to run all collectors");
  EXPECT_THAT(Check(rules, "--collect-without-permissions=false"), refused);
  Write(".quarx/config.yaml", "collect-without-permissions: false");
  EXPECT_THAT(Check(rules), refused);
  EXPECT_THAT(Check(rules, "--collect-without-permissions"), Succeeds());
}

TEST_F(PreflightTest, AFailedCollectorOrListFailsOnlyTheChecksThatNeedIt) {
  AddDefaultStorageClass();
  server.Forbid({.resource = "nodes"});
  server.Inject({.resource = "storageclasses"}, Fault::Refuse(500), {.count = 1});
  server.Inject({.path = "/version"}, Fault::Refuse(500, "down"));
  const ProgramResult result = Check(Rules(R"(
      collectors: [{clusterInfo: {}}],
      analyzers: [{nodeResources: {outcomes: [{pass: {message: enough}}]}}],
      extendAnalyzers: [{storageClass: {outcomes: [{pass: {message: listed again}}]}},
                        {clusterAccess: {outcomes: [{fail: {message: no access}}]}}])"),
                                     "--verbose --format quarx");
  EXPECT_THAT(result, Fails("error - failed to run collector: cluster-info: down\n"));
  EXPECT_THAT(result.out, HasSubstr("  Pass\n  - listed again\n  Fail\n  - Analyzer Failed: analyze: "));
  EXPECT_THAT(result.out, EndsWith("\n  - no access\n"));
}

TEST_F(PreflightTest, LogsAreFetchedOnceWithinTheTimeFlags) {
  Apply(
      "{apiVersion: v1, kind: Pod, metadata: {name: p, namespace: ns, labels: {app: db}}, spec: {containers: "
      "[{name: c}]}}");
  Apply("{apiVersion: v1, kind: Pod, metadata: {name: q, namespace: ns}, spec: {containers: [{name: c}]}}");
  Apply(
      "{apiVersion: v1, kind: Pod, metadata: {name: r, labels: {app: db}}, spec: {containers: [{name: c}]}}");
  const std::string rules = Rules(
      "collectors: [{logs: {selector: [app=db]}}, {logs: {selector: [app=db]}}, {logs: {exclude: true}}]");

  const ProgramResult result = Check(rules, "-n ns --since-time 2024-01-02T03:04:05+01:00");
  EXPECT_THAT(result, Succeeds());
  EXPECT_THAT(result.err, HasSubstr(" Excluding \"logs\" collector\n"));
  const std::vector<ApiRequest> fetches = server.Requests({.resource = "pods/log"});
  ASSERT_EQ(fetches.size(), 1);
  EXPECT_EQ(fetches[0].name, "p");
  EXPECT_EQ(fetches[0].Parameter("sinceTime"), "2024-01-02T02:04:05Z");

  EXPECT_THAT(Check(rules, "--since 1h --since-time x"),
              Fails("at most one of `sinceTime` or `since` may be specified"));
  EXPECT_THAT(Check(rules, "--since-time x"), Fails("unable to parse --since-time flag: "));
  EXPECT_THAT(Check(rules, "--since x"), Fails("unable to parse --since flag: "));
}

TEST_F(PreflightTest, TheRegionIsThatOfTheClusterOnTheCommandLine) {
  Write("other", R"({current-context: x, contexts: [{name: x, context: {cluster: x}}],
                     clusters: [{name: x, cluster: {server: "https://a.b.cn-1.eks.c.d.invalid"}}]})");
  const std::string rules = Rules(R"(extendCollectors: [{clusterRegion: {providerName: eks}}],
      extendAnalyzers: [{clusterRegion: {outcomes: [{warn: {message: far}}]}}])",
                                  "HostPreflight");
  EXPECT_THAT(Check(rules, "--kubeconfig other"), Succeeds("far target cluster region is cn-1.\n"));
}

TEST_F(PreflightTest, AnInterruptEndsWithStatus130) {
  std::promise<void> reached;
  server.OnRequest({.resource = "nodes"}, [&](const ApiRequest&) {
    reached.set_value();
    return Fault::Stall().response;
  });
  Process process(InHome(BuiltProgram("quarx"), "dorvane preflight -", Rules("extendCollectors: [{}]")));
  ASSERT_EQ(reached.get_future().wait_for(std::chrono::minutes(1)), std::future_status::ready);
  process.Signal(SIGINT);
  EXPECT_EQ(process.Wait().status, 130);
}

}  // namespace
}  // namespace quarx
