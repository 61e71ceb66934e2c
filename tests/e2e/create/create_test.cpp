/*
 * Runs the create command against the test server and compares what it prints, what it writes and
 * what is stored afterwards. Refusals and dry runs are judged by an empty list of writes,
 * successes by reading the created object back. Where a test needs a chart of its own, it puts
 * that chart in place first, mostly through the fixture, and often lets the template echo values
 * into componentDef, so that the stored cluster tells what the chart was given. Faults injected
 * into the server play the part of taken names and refused requests.
 */
#include "tests/e2e/create/fixture.h"

namespace quarx {
namespace {

using ::testing::AllOf;
using ::testing::MatchesRegex;
using ::testing::SizeIs;

using CreateTest = ClusterTypeTest;

// A real create prints this on stdout before its closing message; a client dry run with -o json
// sends it to stderr, so that stdout parses as JSON.
constexpr char kClusterLine[] = "apps.dorvane.io/v1, Resource=clusters\n";

// The role stands before the secret, the reverse of the order in which they are to be created, so
// a test can tell sorting from copying. The document between them holds just a comment and must
// not count as an object. There is no newline at the end, so whoever appends another document has
// to begin with one.
constexpr char kSecretAndRole[] = R"(
apiVersion: rbac.authorization.k8s.io/v1
kind: ClusterRole
metadata: {name: reader}
---
# Nothing but a comment.
---
apiVersion: v1
kind: Secret
metadata: {name: account}
data: {password: aHVudGVyMg==})";

TEST_F(CreateTest, CreatesAClusterWithItsSchedulingPolicy) {
  constexpr char kCreate[] =
      "cluster create postgresql pg1 -n kube-public --replicas 2 --termination-policy WipeOut "
      "--topology-keys zone --pod-anti-affinity Required --tolerations a=b:NoSchedule";
  // What both the dry run and the stored cluster must contain. The toleration a=b:NoSchedule is
  // split into key, value and effect with the operator Equal, and the one topology key appears
  // twice: as a spread constraint and, because of Required, in the required anti-affinity terms.
  // Definition, cpu, memory and storage are not on the command line, so they come from the chart's
  // defaults.
  constexpr char kPolicy[] = R"(
      spec:
        terminationPolicy: WipeOut
        componentSpecs:
        - componentDef: postgresql-15
          replicas: 2
          resources: {limits: {cpu: "0.5", memory: 0.5Gi}}
          volumeClaimTemplates: [{spec: {storageClassName: null, resources: {requests: {storage: 20Gi}}}}]
          schedulingPolicy:
            tolerations: [{key: a, operator: Equal, value: b, effect: NoSchedule}]
            topologySpreadConstraints: [{topologyKey: zone, whenUnsatisfiable: DoNotSchedule}]
            affinity:
              podAntiAffinity:
                requiredDuringSchedulingIgnoredDuringExecution:
                - topologyKey: zone
                  labelSelector:
                    matchLabels: {app.kubernetes.io/instance: pg1, apps.dorvane.io/component-name: postgresql})";

  // The dry run has to come first: the check that nothing was written would fail after the real
  // create.
  const ProgramResult dry_run = Quarx(kCreate + std::string(" --dry-run -o json"));
  EXPECT_THAT(dry_run, Succeeds());
  EXPECT_THAT(data::ParseJson(dry_run.out), Holds(kPolicy));
  EXPECT_THAT(Writes(), IsEmpty());

  const ProgramResult result = Quarx(kCreate);
  EXPECT_THAT(result, Succeeds());
  EXPECT_EQ(result.out, kClusterLine + std::string("Cluster pg1 created\n"));
  EXPECT_THAT(Get("clusters", "pg1", "kube-public"), Holds(kPolicy));
}

TEST_F(CreateTest, ADryRunPrintsNothingButTheObject) {
  // The name has exactly 15 characters, the longest that is accepted; the table of bad input below
  // has one of 16.
  const ProgramResult client = Quarx("cluster create mysql fifteen-letters --dry-run -o json");
  EXPECT_THAT(data::ParseJson(client.out), Holds("metadata: {name: fifteen-letters, uid: null}"));
  EXPECT_EQ(client.err, kClusterLine);
  EXPECT_THAT(Writes(), IsEmpty());

  // Left unquoted, this name would be a boolean.
  const Value answer = data::ParseYaml(Quarx("cluster create mysql no --dry-run=server").out);
  // The generation is given by the server, so its presence shows that the object went there and
  // back, while the list below shows that it was not kept.
  EXPECT_THAT(answer, Holds("metadata: {name: 'no', generation: 1}"));
  EXPECT_THAT(Names("clusters"), IsEmpty());
}

TEST_F(CreateTest, RefusesBadInputBeforeAnythingIsCreated) {
  // Pairs of the arguments after "cluster create" and a piece of the expected error. Several cases
  // sit just past a limit: sixteen-letters1 has 16 characters where 15 are allowed, and 6 replicas
  // exceed the maximum of 5. Others give a flag with nothing in it, or two flags that are fine
  // alone but contradict each other.
  const std::pair<std::string, std::string> cases[] = {
      {"mysql Upper", "invalid release name"},
      {"mysql 1st", "cluster name must begin with a letter"},
      {"mysql sixteen-letters1", "cluster name should be less than 16 characters"},
      {"mysql --replicas 6", "replicas: Must be less than or equal to 5"},
      {"mysql --cpu NaN", "--cpu must be a finite number"},
      {"mysql --termination-policy Halt", "terminationPolicy must be one of"},
      {"mysql --tenancy Mine", "tenancy must be one of: (SharedNode, DedicatedNode)"},
      {"mysql --pod-anti-affinity Soft", "podAntiAffinity must be one of: (Preferred, Required)"},
      {"mysql --topology-keys=", "topologyKeys cannot be empty"},
      {"mysql --node-labels disk=", "nodeLabels cannot be empty"},
      {"mysql --tolerations :NoSchedule", "tolerations cannot be empty"},
      {"mysql --tolerations nonsense", "invalid toleration nonsense"},
      {"mysql --dry-run=maybe", "invalid dry-run value (maybe)"},
      {"mysql --topology orc", "give exactly one of --orchestrator.cluster-name and"},
      {"mongodb --replicas 3", "for 3, use --mode replicaset"},
      {"redis --mode cluster --twemproxy.enabled", "twemproxy cannot stand in front"},
      {"kafka --node-port-enabled --fixed-pod-ip-enabled", "a broker advertises one address"},
      {"kafka --monitor.request.cpu 2", "must not exceed their limits"},
      {"etcd --client-service.node-port 30000", "a node port needs"},
  };
  for (const auto& [arguments, message] : cases) {
    EXPECT_THAT(Quarx("cluster create " + arguments), Fails(message)) << arguments;
  }
  // Here the input is good but the server refuses to tell its version, which must stop the command
  // before it creates anything. The check of the writes after it covers this run and all the cases
  // of the table.
  server.Inject({.path = "/version"}, Fault::Refuse(403));
  EXPECT_THAT(Quarx("cluster create mysql c1"), Fails("error: failed to get Kubernetes version "));
  EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(CreateTest, WithoutAKnownTypeCreatesNothing) {
  // Without a type the command shows its help and succeeds; a type that does not exist ends with
  // status 1 instead.
  EXPECT_THAT(Quarx("cluster create"),
              AllOf(Succeeds("A ClusterType shoule be specified to Create a cluster."),
                    Succeeds("Create a rabbitmq cluster.")));
  const ProgramResult unknown = Quarx("cluster create oracle c1 --cpu 1");
  EXPECT_EQ(unknown.status, 1);
  // Joining the streams leaves open which of them carries the message, but the exact comparison
  // rules out any further text, such as a complaint about --cpu.
  EXPECT_EQ(unknown.out + unknown.err, "The engine type you specified is not implemented.");
}

TEST_F(CreateTest, DrawsANameThatIsFree) {
  // A lookup of a name that is answered with an object means that the name is taken, whatever the
  // object holds.
  const RequestFilter lookups{.verb = "get", .resource = "clusters"};
  const Fault taken = Fault::Answer({.body = "{}"});
  // Nine names are taken, so the tenth is used. With ten taken, as further down, the command gives
  // up, which fixes the limit at ten tries.
  server.Inject(lookups, taken, {.count = 9});
  EXPECT_THAT(Quarx("cluster create etcd"), Succeeds());
  // A word and a number of two digits from 01 to 99; 00 does not match.
  EXPECT_THAT(Names("clusters"), ElementsAre(MatchesRegex("[a-z]+(0[1-9]|[1-9][0-9])")));
  // Index 9 is the tenth lookup: the cluster must bear the very name that was found free, not one
  // drawn afterwards.
  EXPECT_THAT(Names("clusters"), ElementsAre(server.Requests(lookups).at(9).name));

  server.Inject(lookups, taken, {.count = 10});
  EXPECT_THAT(Quarx("cluster create etcd"), Fails("failed to generate cluster name"));

  // Forgets the earlier lookups, so that the count below is of the last run alone. A refused
  // lookup says nothing about the name being free, and must end the command at once instead of
  // leading to another draw.
  server.ClearRequests();
  server.Forbid(lookups);
  EXPECT_THAT(Quarx("cluster create etcd"), Fails("Forbidden"));
  EXPECT_THAT(server.Requests(), SizeIs(1));
}

TEST_F(CreateTest, CreatesWhatTheUserEdited) {
  // The editor is a script that gets the file's path as its first argument and turns the 3
  // replicas that etcd has by default into 5.
  env["KUBE_EDITOR"] = WriteScript("edit", R"(sed -i 's/replicas: 3/replicas: 5/' "$1")");
  // Declining at the prompt has to fail without a write. The next run makes the same edit under
  // the same name and confirms it.
  EXPECT_FALSE(Quarx("cluster create etcd c1 --edit", "no\n").ok());
  EXPECT_THAT(Writes(), IsEmpty());
  EXPECT_THAT(Quarx("cluster create etcd c1 --edit", "yes\n"), Succeeds("Cluster c1 created"));
  EXPECT_THAT(Get("clusters", "c1"), Holds("spec: {componentSpecs: [{replicas: 5}]}"));
}

TEST_F(CreateTest, CreatesEveryObjectInInstallOrderAndShowsNoSecret) {
  ASSERT_THAT(Register("db", {.manifest = kSecretAndRole}), Succeeds());
  // A dry run prints the secret's data as it is, in contrast to the real create below, which masks
  // it. Three documents come out, since the one with just a comment is dropped.
  const ProgramResult dry_run = Quarx("cluster create db c1 --dry-run");
  EXPECT_THAT(data::ParseYamlDocuments(dry_run.out),
              ElementsAre(Holds("data: {password: aHVudGVyMg==}"), Holds("kind: ClusterRole"),
                          Holds("kind: Cluster")));
  // Also shows that an unknown format is refused early: the list of writes below holds three
  // creates, all from the run after this one.
  EXPECT_THAT(Quarx("cluster create db c1 -o wide"), Fails("unable to match a printer"));

  const ProgramResult result = Quarx("cluster create db c1");
  EXPECT_THAT(result.out, AllOf(StartsWith("/v1, Resource=secrets\n"), HasSubstr("password: '******'"),
                                Not(HasSubstr("aHVudGVyMg")), EndsWith("Cluster c1 created\n")));
  EXPECT_THAT(Writes(),
              ElementsAre("create secrets account", "create clusterroles reader", "create clusters c1"));
  // The stars are for the display alone; the stored secret has its real value.
  EXPECT_THAT(Get("secrets", "account"), Holds("data: {password: aHVudGVyMg==}"));
}

TEST_F(CreateTest, CreatesNothingOfAChartThatItCannotCreateWhole) {
  // The secret and the role are valid and would be created ahead of the Widget, whose kind the
  // server does not know. All kinds must therefore be resolved before the first write, or a
  // half-installed chart would remain.
  ASSERT_THAT(Register("widget", {.manifest = kSecretAndRole +
                                              std::string("\n---\n{apiVersion: x.io/v1, kind: Widget}")}),
              Succeeds());
  EXPECT_THAT(Quarx("cluster create widget c1"), Fails("no matches for kind \"Widget\""));
  // The template puts this in without quotes, so it renders as the number 7, where componentDef
  // has to be a string.
  ASSERT_THAT(Register("odd", {.component_def = "7", .manifest = kSecretAndRole}), Succeeds());
  EXPECT_THAT(Quarx("cluster create odd c1"),
              Fails("rendered from odd chart: spec.componentSpecs[0].componentDef"));
  EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(CreateTest, AChartsFlagTakesThePlaceOfASchedulingFlagButNotOfAGlobalOne) {
  ASSERT_THAT(
      Register("db", {.component_def = "{{ .Values.user }}-{{ .Values.namespace }}-{{ .Values.tenancy }}",
                      .schema = R"({"properties": {"user": {}, "namespace": {}, "tenancy": {}}})"}),
      Succeeds());
  Apply("{apiVersion: v1, kind: Namespace, metadata: {name: other}}");
  EXPECT_THAT(Quarx("cluster create db c1 --user test -n other --tenancy Mine"), Succeeds());
  EXPECT_THAT(Get("clusters", "c1", "other"), Holds("spec: {componentSpecs: [{componentDef: --Mine}]}"));
  // Names a user that cannot be found, which shows that --user is still read as the global flag.
  EXPECT_THAT(Quarx("cluster create db c2 --user ann"), Fails("ann"));
}

// A flag of create's own stands for a property of its name only where it takes the property's values; any
// other such property goes by "<name>-fork", and the chart gets that flag's value.
TEST_F(CreateTest, AFlagOfTheCommandFillsOnlyAPropertyThatTakesItsValues) {
  ASSERT_THAT(
      Register("own", {.component_def = "{{ .Values.edit }}-{{ .Values.dryRun }}-{{ .Values.output.x }}",
                       .schema = R"({"properties": {"edit": {"type": "string", "enum": ["a", "b"],
                                                                     "default": "a"},
                                                            "dryRun": {"type": "string"},
                                                            "output": {"type": "object", "properties": {"x": {}}}}})"}),
      Succeeds());
  EXPECT_THAT(
      Quarx("cluster create own --help").out,
      AllOf(HasSubstr("--edit-fork='a':"), HasSubstr("--dry-run-fork=''"), HasSubstr("--output-fork.x=''")));
  EXPECT_THAT(Quarx("cluster create own o1 --edit-fork b --dry-run-fork x --output-fork.x y"), Succeeds());
  EXPECT_THAT(Get("clusters", "o1"), Holds("spec: {componentSpecs: [{componentDef: b-x-y}]}"));
  // The fork is checked against the enum of the property it stands for, and c is not in it.
  EXPECT_THAT(Quarx("cluster create own o2 --edit-fork c"), Fails("edit"));
}

// A property that no flag stands for takes the chart's own value: that of values.yaml, else its default. That
// of a flag goes to the property that the flag was made from.
TEST_F(CreateTest, APropertyWithoutAFlagTakesTheChartsValue) {
  // user has a default of u0, but values.yaml says u1 and wins; context has just its default, c0.
  // The flag for trail_ is spelled --trail-, and its value must find the way back to trail_.
  // Together that gives u1-c0-kept.
  ASSERT_THAT(
      Register("requ", {.component_def = "{{ .Values.user }}-{{ .Values.context }}-{{ .Values.trail_ }}",
                        .values = "{replicas: 1, user: u1}",
                        .schema = R"({"required": ["user", "replicas"], "properties": {
                                  "user": {"type": "string", "default": "u0"}, "context": {"default": "c0"},
                                  "replicas": {"type": "integer"}, "trail_": {"type": "string"}}})"}),
      Succeeds());
  EXPECT_THAT(Quarx("cluster create requ r1 --replicas 1 --trail- kept"), Succeeds());
  EXPECT_THAT(Get("clusters", "r1"), Holds("spec: {componentSpecs: [{componentDef: u1-c0-kept}]}"));
}

// A property without a flag that the parent chart and its sub-chart both have, of other types: the sub-chart
// takes and is checked with its own value (that of the parent's values for it, else of its values.yaml), as
// helm renders it.
TEST_F(CreateTest, ASubChartKeepsItsOwnValueOfAPropertyWithoutAFlag) {
  // The parent's values.yaml and the definition to expect. In the first case the sub-chart falls
  // back on the 7 of its own file; in the second the parent's entry under side replaces it with 8.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{replicas: 1, user: parent}", "parent-7"},
      {"{replicas: 1, user: parent, side: {user: 8}}", "parent-8"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& [values, rendered] = cases[i];
    const std::string type = fmt::format("pair{}", i);
    // Built by hand, because the fixture's chart has no sub-chart. The parent wants user as a
    // string and the sub-chart as an integer, so handing the parent's value down would fail the
    // check of the schema.
    Write(type + ".tgz",
          MakeTarGz({
              {"db/Chart.yaml",
               "{apiVersion: v2, name: db-cluster, version: 1.0.0, dependencies: [{name: side, "
               "version: 1.0.0}]}"},
              {"db/values.yaml", values},
              {"db/values.schema.json", R"({"properties": {"replicas": {"type": "integer"},
                                                         "user": {"type": "string"}}})"},
              {"db/templates/cluster.yaml",
               "apiVersion: apps.dorvane.io/v1\nkind: Cluster\nmetadata: {name: {{ .Release.Name }} }\n"
               "spec: {componentSpecs: [{name: db, replicas: 1, componentDef: "
               "'{{ .Values.user }}-{{ .Values.side.user }}'}]}"},
              {"db/charts/side/Chart.yaml", "{apiVersion: v2, name: side, version: 1.0.0}"},
              {"db/charts/side/values.yaml", "{user: 7}"},
              {"db/charts/side/values.schema.json",
               R"({"required": ["user"], "properties": {"user": {"type": "integer"}}})"},
          }));
    ASSERT_THAT(Quarx(fmt::format("cluster register {0} --source {0}.tgz", type)), Succeeds());
    EXPECT_THAT(Quarx(fmt::format("cluster create {} p{}", type, i)), Succeeds()) << values;
    EXPECT_THAT(Get("clusters", fmt::format("p{}", i)),
                Holds(fmt::format("spec: {{componentSpecs: [{{componentDef: {}}}]}}", rendered)));
  }
}

// An empty values.schema.json makes no flags, and is a schema all the same, with which Helm refuses to
// render.
TEST_F(CreateTest, RefusesAChartWhoseSchemaIsAnEmptyFile) {
  // No bytes at all, and nothing but white space: both must give the same error.
  for (const std::string schema : {"", " \n\t"}) {
    // Placed straight in the cache with a record written by hand, since registering turns away a
    // chart without flags. The fixture's Archive would not do either: it leaves out empty files.
    Write(
        ".quarx/charts/blank.tgz",
        MakeTarGz({{"db/Chart.yaml", "{apiVersion: v2, name: db-cluster, version: 1.0.0}"},
                   {"db/values.yaml", "replicas: 1"},
                   {"db/values.schema.json", schema},
                   {"db/templates/cluster.yaml",
                    "apiVersion: apps.dorvane.io/v1\nkind: Cluster\nmetadata: {name: {{ .Release.Name }} }\n"
                    "spec: {componentSpecs: [{name: db, replicas: 1, componentDef: db}]}"}}));
    Write(".quarx/cluster_types", "- {name: blank, chartName: blank.tgz}");
    // Help still works, but offers no --replicas, although values.yaml has such an entry: flags
    // come from the schema.
    const ProgramResult help = Quarx("cluster create blank --help");
    EXPECT_THAT(help, Succeeds("Create a blank cluster.")) << schema.size();
    EXPECT_THAT(help.out, Not(HasSubstr("--replicas")));
    EXPECT_THAT(Quarx("cluster create blank c1"),
                Fails("values don't meet the specifications of the schema(s) in the following chart(s):\n"
                      "db-cluster:\nEOF\n"));
    EXPECT_THAT(Writes(), IsEmpty());
  }
}

TEST_F(CreateTest, HelpIsNeverAValue) {
  // One chart declares help as a boolean and the other as a required string. In both, --help and
  // -h must show the help text, also after a name or another flag, and must not be taken for the
  // property's value.
  ASSERT_THAT(Register("boolhelp", {.schema = R"({"properties": {"help": {"type": "boolean"}}})"}),
              Succeeds());
  ASSERT_THAT(Register("texthelp",
                       {.component_def = "{{ .Values.help }}",
                        .values = "{replicas: 1, help: chart}",
                        .schema = R"({"required": ["help"], "properties": {"help": {"type": "string"}}})"}),
              Succeeds());
  for (const char* line : {"boolhelp h1 --help", "boolhelp --help", "boolhelp h1 -h", "texthelp h1 --help",
                           "texthelp -h", "texthelp h1 --dry-run=server -h"}) {
    EXPECT_THAT(Quarx(fmt::format("cluster create {}", line)), Succeeds("cluster.\n\nExamples:")) << line;
  }
  EXPECT_THAT(Writes(), IsEmpty());
  // With no flag to fill it, the required property is met by the word in values.yaml.
  EXPECT_THAT(Quarx("cluster create texthelp t1"), Succeeds());
  EXPECT_THAT(Get("clusters", "t1"), Holds("spec: {componentSpecs: [{componentDef: chart}]}"));
}

TEST_F(CreateTest, CompletesTypesAndChoices) {
  // This is cobra's hidden command for completion: it prints one candidate per line and then a
  // colon with a numeric directive. The expectations end at the colon, so they hold whatever the
  // number is.
  EXPECT_THAT(Quarx("__completeNoDesc cluster create m").out, StartsWith("mongodb\nmysql\n:"));
  // The quoted empty word asks for every choice; the D in the next case narrows two choices down
  // to one.
  EXPECT_THAT(Quarx("__completeNoDesc cluster create kafka --mode ''").out,
              StartsWith("combined\nseparated\n:"));
  EXPECT_THAT(Quarx("__completeNoDesc cluster create kafka --tenancy D").out, StartsWith("DedicatedNode\n:"));
}

}  // namespace
}  // namespace quarx
