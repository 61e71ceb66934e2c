#include "tests/e2e/ops/fixture.h"
#include "tests/support/server/platform.h"

namespace quarx {
namespace {

class DescribeOps : public OpsTest {
 protected:
  // The lines of the section "Command", without "quarx cluster ".
  Strings ShownCommands(std::string_view name) const {
    const ProgramResult result = Cluster(fmt::format("describe-ops {}", name));
    EXPECT_THAT(result, Succeeds("\nCommand:"));
    Strings commands;
    for (const std::string& line : SplitLines(result.out)) {
      if (const auto halves = Cut(line, "  quarx cluster ")) commands.emplace_back(halves->second);
    }
    return commands;
  }
};

TEST_F(DescribeOps, PrintsEverySection) {
  env["TZ"] = "UTC";
  AddRequest("r1", R"(
    spec: {clusterName: c1, type: VerticalScaling,
           verticalScaling: [{componentName: mysql, requests: {cpu: 1000m}, limits: {cpu: 1}}]},
    status: {
      phase: Failed, progress: 1/2,
      startTimestamp: "2024-03-05T14:00:00Z", completionTimestamp: "2024-03-05T14:03:20Z",
      lastConfiguration: {components: {proxy: {}, mysql: {requests: {cpu: 0.5, memory: 2048Mi}}}},
      components: {
        proxy: {progressDetails: [{objectKey: Pod/p, status: Pending}]},
        mysql: {progressDetails: [{objectKey: Pod/m, group: g, status: Failed, message: no room,
                                   startTime: "2024-03-05T14:00:00Z", endTime: "2024-03-05T14:00:45Z"}]}},
      conditions: [{type: Failed, status: "False", reason: Full, message: gave up,
                    lastTransitionTime: "2024-03-05T14:03:20Z"}]})");
  Apply(fmt::format(R"(
    apiVersion: v1
    kind: Event
    metadata: {{name: e1}}
    involvedObject: {{kind: OpsRequest, name: r1, namespace: default, uid: {}}}
    type: Warning
    reason: Stuck
    message: waiting
    lastTimestamp: "2024-03-05T14:02:00Z")",
                    data::GetString(Get("opsrequests", "r1"), {"metadata", "uid"})));

  EXPECT_EQ(Squeezed(Cluster("desc-ops r1").out), Squeezed(R"(Spec:
  Name: r1	NameSpace: default	Cluster: c1	Type: VerticalScaling	

Command:
  quarx cluster vscale c1 --cpu=1 --components=mysql --namespace=default

Last Configuration:
COMPONENT   REQUEST-CPU   REQUEST-MEMORY   LIMIT-CPU   LIMIT-MEMORY
mysql       500m          2Gi              0           0
proxy       0             0                0           0

Status:
  Start Time:         Mar 05,2024 14:00 UTC+0000
  Completion Time:    Mar 05,2024 14:03 UTC+0000
  Duration:           3m20s
  Status:             Failed
  Progress:           1/2
                      OBJECT-KEY   STATUS    DURATION    MESSAGE
                      Pod/m(g)     Failed    45s         no room
                      Pod/p        Pending   <Unknown>

Conditions:
LAST-TRANSITION-TIME         TYPE     REASON   STATUS   MESSAGE
Mar 05,2024 14:03 UTC+0000   Failed   Full     False    gave up

Warning Events:
TIME                         TYPE      REASON   OBJECT          MESSAGE
Mar 05,2024 14:02 UTC+0000   Warning   Stuck    OpsRequest/r1   waiting
)"));
}

TEST_F(DescribeOps, LeavesOutWhatARequestLacksAndStopsAtAMissingOne) {
  AddRequest("r1", "spec: {clusterName: c1, type: Expose}, status: {progress: -/-}");
  const ProgramResult result = Cluster("describe-ops r1 nope r1");
  EXPECT_THAT(result, Fails("\"nope\" not found"));
  EXPECT_EQ(result.out,
            "Spec:\n  Name: r1\tNameSpace: default\tCluster: c1\tType: Expose\t\n"
            "\nCommand: <none>\n"
            "\nStatus:\n  Status:             \n  Progress:           -/-\n"
            "\nWarning Events: <none>\n");
  EXPECT_THAT(Cluster("describe-ops"), Fails("OpsRequest name should be specified"));
}

TEST_F(DescribeOps, ShowsTheLastReplicasAndVolumes) {
  constexpr std::string_view kLast = R"(status: {lastConfiguration: {components: {b: {shards: 2},
    a: {replicas: 3, volumeClaimTemplates: [{name: data, storage: 1024Mi}, {name: log, storage: 5G}]}}}})";
  const std::pair<const char*, const char*> tables[] = {
      {"HorizontalScaling", "COMPONENT REPLICAS\na 3\nb <none>\n"},
      {"VolumeExpansion", "COMPONENT VOLUME-CLAIM-TEMPLATE STORAGE\na data 1Gi\na log 5G\n"},
      {"Upgrade", ""},
  };
  for (const auto& [type, table] : tables) {
    AddRequest("r1", fmt::format("spec: {{type: {}}}, {}", type, kLast));
    EXPECT_THAT(Squeezed(Cluster("describe-ops r1").out),
                HasSubstr(fmt::format("\nLast Configuration:\n{}\nStatus:", table)));
  }
}

TEST_F(DescribeOps, ShowsACommandLineThatCreatesAnEqualRequest) {
  Apply(
      "{apiVersion: v1, kind: Pod, metadata: {name: c1-mysql-1, labels: "
      "{app.kubernetes.io/instance: c1, apps.dorvane.io/component-name: mysql}}}");
  for (const std::string command : {
           "restart c1",
           "stop c1",
           "stop c1 --components=proxy,shard",
           "vscale c1 --components=mysql --cpu=500m --memory=1Gi",
           "scale-out c1 --components=mysql --replicas=2 --online-instances=c1-mysql-5",
           "scale-in c1 --components=mysql --replicas=2 --offline-instances=c1-mysql-1",
           "upgrade c1 --components=mysql --service-version=9 --component-def=mysql-9",
       }) {
    SCOPED_TRACE(command);
    const Value first = Submitted(command + " --auto-approve --name=r1");
    const Strings shown = ShownCommands("r1");
    server.Remove("opsrequests", "r1");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(Submitted(shown.front() + " --auto-approve --name=r1"), first);
    server.Remove("opsrequests", "r1");
  }
}

TEST_F(DescribeOps, ShowsCommandLinesOnlyWhereTheyMeanTheSame) {
  const std::pair<std::string, Strings> cases[] = {
      {"type: Start, start: [{componentName: a}]", {"start c1 --components=a"}},
      {"type: Upgrade, upgrade: {components: [{componentName: a, serviceVersion: '2'}, "
       "{componentName: b, componentDefinitionName: d}]}",
       {"upgrade c1 --service-version=2 --components=a", "upgrade c1 --component-def=d --components=b"}},
      {"type: Reconfiguring, reconfigures: [{componentName: a, parameters: [{key: k, value: v}, {key: "
       "gone}]}, {componentName: b, parameters: [{key: k, value: w}]}, "
       "{componentName: c, parameters: [{key: k, value: v}]}]",
       {"configure c1 --components=a,c --set k=v"}},
      {R"x(type: Reconfiguring, reconfigures: [{componentName: a;b, parameters: [{key: k, value: "it's $(id)"}]}])x",
       {R"(configure c1 --components='a;b' --set 'k=it'\''s $(id)')"}},
      // Shown as a table's cell shows them, and then quoted: no line break ends a line inside the quotes.
      {R"x(type: Reconfiguring, reconfigures: [{componentName: "a\e[2J",
          parameters: [{key: k, value: "it's\e]0;t\a\u009b\nrm -rf ~"}]}])x",
       {"configure c1 --components='a^[[2J' --set 'k=it'\\''s^[]0;t\a\\u009b...'"}},
      {"type: Reconfiguring, reconfigures: [{componentName: a}]", {}},
      {"type: Restart", {}},
      {"type: Upgrade", {}},
      {"type: VerticalScaling, verticalScaling: [{componentName: a, requests: {cpu: 1}, limits: {cpu: 1}}, "
       "{componentName: b, requests: {cpu: 500m}, limits: {cpu: 1}}]",
       {}},
      {"type: VerticalScaling, verticalScaling: [{componentName: a}]", {}},
      {"type: VerticalScaling, verticalScaling: [{requests: {cpu: 1}, limits: {cpu: 1}, instances: [{name: "
       "i}]}]",
       {}},
      {"type: HorizontalScaling, horizontalScaling: [{componentName: a, shards: 5}]", {}},
      {"type: HorizontalScaling, horizontalScaling: [{scaleIn: {replicaChanges: 1}, scaleOut: {}}]", {}},
      {"type: HorizontalScaling, horizontalScaling: [{scaleOut: {newInstances: [{name: i}]}}]", {}},
      {"type: HorizontalScaling, horizontalScaling: [{scaleIn: {instances: [{name: i}]}}]", {}},
  };
  for (auto [spec, commands] : cases) {
    AddRequest("r1", "spec: {clusterName: c1, " + spec + "}");
    for (std::string& command : commands) command += " --namespace=default";
    EXPECT_EQ(ShownCommands("r1"), commands) << spec;
  }
}

// Two clusters in one kubeconfig: the line goes to the cluster of the request, which is not the current one,
// and it names the flag of a secret without giving it.
TEST_F(DescribeOps, ACommandLineGoesToTheClusterOfTheRequest) {
  ApiServer other;
  InstallPlatformKinds(other);
  const std::string kubeconfig = HomePath("kube configs/two");
  MakeDirectories(HomePath("kube configs"));
  WriteFile(kubeconfig, KubeconfigOf({{"a", &server}, {"b", &other}}, "b"), 0600);
  AddRequest("r1", "spec: {clusterName: c1, type: Stop}");
  const std::string stop =
      fmt::format("quarx cluster stop c1 --namespace=default --kubeconfig='{}' --context=a", kubeconfig);
  EXPECT_THAT(Quarx(fmt::format("--kubeconfig '{}' --context a cluster describe-ops r1", kubeconfig)),
              Succeeds(fmt::format("\nCommand:\n  {}\n", stop)));
  EXPECT_THAT(Quarx(stop.substr(6) + " --auto-approve --name=r2"), Succeeds());
  EXPECT_NE(Get("opsrequests", "r2"), nullptr);
  EXPECT_THAT(other.Names("opsrequests"), IsEmpty());

  const std::string flags = fmt::format("--server={} --insecure-skip-tls-verify", server.url());
  EXPECT_THAT(Quarx(fmt::format("{} --token {} cluster describe-ops r1", flags, server.token())),
              AllOf(Succeeds(fmt::format(
                        "\n  quarx cluster stop c1 --namespace=default {}  # add the flag --token\n", flags)),
                    Not(Succeeds(server.token()))));
}

// A message is there to be read in full: each of its lines, cleaned, in the column of the message.
TEST_F(DescribeOps, ShowsMessagesOfSeveralLinesWhole) {
  AddRequest("r1", R"(
    spec: {clusterName: c1, type: Restart},
    status: {
      phase: Failed, progress: 0/1,
      components: {mysql: {progressDetails: [{objectKey: Pod/m, status: Failed, message: "no room\non n1"}]}},
      conditions: [{type: Failed, status: "False", reason: Full, message: "pod m failed:\n\e[2J exit 1\n",
                    lastTransitionTime: "2024-03-05T14:03:20Z"}]})");
  const std::string out = Cluster("describe-ops r1").out;
  EXPECT_THAT(out, HasSubstr("Pod/m        Failed   <Unknown>   no room   \n" + std::string(56, ' ') +
                             "on n1     \n"));
  EXPECT_THAT(out, HasSubstr("Failed   Full     False    pod m failed:   \n" + std::string(56, ' ') +
                             "^[[2J exit 1    \n\n"));
}

}  // namespace
}  // namespace quarx
