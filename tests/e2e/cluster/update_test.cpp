/*
 * Runs `cluster update` against a test server, through its flags and through an editor, and then
 * compares the stored cluster "shop". Holds() names just the fields of interest; where nothing
 * else may change, whole values are compared with EXPECT_EQ. The editor is a shell script that
 * edits the file it is given with sed. In the signal tests it waits for the file "go", so that a
 * signal surely arrives while it runs.
 */
#include <csignal>
#include <optional>

#include "lib/base/signals.h"
#include "lib/data/yaml.h"
#include "tests/e2e/cluster/shop.h"

namespace quarx {
namespace {

class ClusterUpdateTest : public ShopTest {
 protected:
  Value Spec() const { return data::Get(Get("clusters", "shop"), {"spec"}); }

  // Gives "shop" a default policy with two backup methods. An update that turns backups on without
  // naming a method ends up with "snapshot", and "dump" serves as the other valid choice.
  void AddDefaultPolicy() {
    Apply(R"(
apiVersion: dataprotection.dorvane.io/v1alpha1
kind: BackupPolicy
metadata:
  name: shop-policy
  labels: {app.kubernetes.io/instance: shop}
  annotations: {dataprotection.dorvane.io/is-default-policy: "true"}
spec: {backupMethods: [{name: snapshot, snapshotVolumes: true}, {name: dump}]}
status: {phase: Available}
)");
  }
};

TEST_F(ClusterUpdateTest, AppliesOnlyTheFlagsThatAreGiven) {
  // The node name is there to show later that changing the tolerations leaves the rest of the
  // scheduling policy alone.
  server.Patch("clusters", "shop", "spec: {terminationPolicy: WipeOut, schedulingPolicy: {nodeName: n1}}");
  EXPECT_EQ(Output("cluster update shop"), "cluster.apps.dorvane.io/shop updated (no change)\n");

  // A toleration with a value, a=b:NoSchedule, gets the operator Equal; one without, c:NoExecute,
  // gets Exists.
  EXPECT_EQ(Output("cluster update shop --termination-policy DoNotTerminate --runtime-class-name kata"
                   " --tolerations a=b:NoSchedule,c:NoExecute"),
            "cluster.apps.dorvane.io/shop updated\n");
  EXPECT_THAT(Spec(), Holds(R"(
terminationPolicy: DoNotTerminate
runtimeClassName: kata
schedulingPolicy:
  tolerations:
  - {key: a, operator: Equal, value: b, effect: NoSchedule}
  - {key: c, operator: Exists, value: null, effect: NoExecute}
)"));
  // A flag given with an empty value is still given: it empties the list, whereas leaving the flag
  // out keeps the list.
  EXPECT_THAT(Quarx("cluster update shop --tolerations="), Succeeds());
  EXPECT_THAT(Spec(), Holds("schedulingPolicy: {nodeName: n1, tolerations: []}"));
  // None of these updates touched backups, so the policies need not be read.
  EXPECT_THAT(server.Requests({.resource = "backuppolicies"}), IsEmpty());
}

TEST_F(ClusterUpdateTest, SwitchingTheExporterKeepsAllElse) {
  // Holds values that are easily lost when a spec is read into fixed types and written back: empty
  // maps, a count of zero, a fractional quantity and an unknown field. {0} sets the exporter in
  // both the component and the sharding; the doubled braces are literal.
  constexpr std::string_view kSpec = R"(spec:
  componentSpecs:
  - name: db
    disableExporter: {0}
    env: [{{name: A, valueFrom: {{fieldRef: {{fieldPath: metadata.name}}}}}}]
    volumes: [{{name: scratch, emptyDir: {{}}}}]
    resources: {{limits: {{memory: 1.5Gi}}}}
    schedulingPolicy: {{affinity: {{podAntiAffinity: {{}}}}}}
    instances: [{{name: big, replicas: 0}}]
    fieldOfALaterVersion: kept
  shardings:
  - {{name: cache, template: {{disableExporter: {0}, tls: false}}}}
)";
  // Stores each state once to learn how the server returns it. The disabled state is stored last,
  // so the first command below has something to switch.
  server.Patch("clusters", "shop", fmt::format(kSpec, false));
  const Value enabled = Spec();
  server.Patch("clusters", "shop", fmt::format(kSpec, true));
  const Value disabled = Spec();

  EXPECT_THAT(Quarx("cluster update shop --disable-exporter=false"), Succeeds());
  EXPECT_EQ(Spec(), enabled);
  EXPECT_THAT(Quarx("cluster update shop --disable-exporter"), Succeeds());
  EXPECT_EQ(Spec(), disabled);
}

TEST_F(ClusterUpdateTest, CreatesAndChangesTheBackupSection) {
  AddDefaultPolicy();
  // Kept to show at the end that updates of the backup section leave the components as they were.
  const Value components = data::Get(Spec(), {"componentSpecs"});
  EXPECT_THAT(Quarx("cluster update shop --backup-enabled --pitr-enabled --backup-retention-period 7d"
                    " --backup-cron-expression '0 3 * * mon' --backup-starting-deadline-minutes 10"
                    " --backup-repo-name r1"),
              Succeeds());
  EXPECT_THAT(Spec(),
              Holds("backup: {enabled: true, pitrEnabled: true, retentionPeriod: 7d, method: snapshot,"
                    " cronExpression: '0 3 * * mon', startingDeadlineMinutes: 10, repoName: r1}"));

  // The empty values differ in effect: --backup-repo-name= clears the repository, while
  // --backup-retention-period= leaves 7d in place. pitrEnabled is not mentioned and stays true.
  EXPECT_THAT(Quarx("cluster update shop --backup-enabled=false --backup-method dump --backup-repo-name="
                    " --backup-retention-period="),
              Succeeds());
  EXPECT_THAT(Spec(), Holds("backup: {enabled: false, pitrEnabled: true, retentionPeriod: 7d, method: dump,"
                            " repoName: null}"));
  EXPECT_EQ(data::Get(Spec(), {"componentSpecs"}), components);
}

TEST_F(ClusterUpdateTest, ChecksTheMethodWheneverTheBackupSectionIsSent) {
  // There is no policy yet to take a method from, so the name in the message is empty, which
  // accounts for its two spaces.
  EXPECT_THAT(Quarx("cluster update shop --backup-enabled"), Fails("backup method  is not supported"));
  AddDefaultPolicy();
  server.Patch("clusters", "shop", "spec: {backup: {method: retired}}");
  // The flag has nothing to do with backups, but the cluster has a backup section, and its method
  // is checked all the same.
  EXPECT_THAT(Quarx("cluster update shop --disable-exporter"),
              Fails("backup method retired is not supported, please view the supported backup methods by "
                    "`quarx cd describe mysql`"));
  EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(ClusterUpdateTest, DoesNotOverwriteAChangeMadeMeanwhile) {
  // Runs as the patch of the command arrives, so the other change falls between its reading and
  // its writing. Returning nothing leaves the answer to the server, which must refuse a patch
  // based on the older object.
  server.OnRequest({.verb = "patch"}, [this](const ApiRequest&) {
    server.Patch("clusters", "shop", "spec: {componentSpecs: [{name: db, replicas: 5}]}");
    return std::nullopt;
  });
  EXPECT_THAT(Quarx("cluster update shop --disable-exporter"), Fails("the object has been modified"));
  // The change made meanwhile survives the refused update.
  EXPECT_THAT(Spec(), Holds("componentSpecs: [{name: db, replicas: 5}]"));
}

TEST_F(ClusterUpdateTest, DryRunsChangeNothing) {
  // The client's dry run prints the object with the change applied, though nothing is stored.
  EXPECT_THAT(
      data::ParseYaml(Quarx("cluster update shop --termination-policy WipeOut --dry-run=client -o yaml").out),
      Holds("spec: {terminationPolicy: WipeOut}"));
  EXPECT_THAT(Quarx("cluster update shop --disable-exporter --dry-run=server"),
              Succeeds("updated (server dry run)"));
  EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(ClusterUpdateTest, EditsInTheEditor) {
  // The script receives the file to edit as its first argument. The "yes" on the input below
  // confirms the update.
  env["EDITOR"] = WriteScript("editor", R"(sed -i 's/replicas: 2/replicas: 3/' "$1")");
  EXPECT_THAT(Quarx("cluster update shop --edit", "yes\n"), Succeeds("shop updated\n"));
  EXPECT_THAT(Spec(), Holds("componentSpecs: [{name: db, replicas: 3, serviceVersion: 8.0.30}]"));
}

// The editor says that it has started, and edits once the file "go" is there.
class ClusterEditSignalTest : public ClusterUpdateTest {
 protected:
  // The process id is written to a file of another name and then moved, so whoever sees
  // "editor.pid" finds it complete and never empty. {0} and {1} are filled in by fmt, while $$ and
  // $1 are left for the shell.
  ClusterEditSignalTest() {
    env["EDITOR"] = WriteScript("editor", fmt::format(R"(echo $$ > "{0}.new" && mv "{0}.new" "{0}"
while [ ! -e "{1}" ]; do sleep 0.01; done
sed -i 's/replicas: 2/replicas: 3/' "$1")",
                                                      HomePath("editor.pid"), HomePath("go")));
  }

  // Starts the edit and gives the editor's process id once it runs.
  pid_t StartEdit(std::optional<Process>& quarx) const {
    quarx.emplace(InHome(BuiltProgram("quarx"), "cluster update shop --edit", "yes\n"));
    const std::string pid_file = HomePath("editor.pid");
    EXPECT_TRUE(PollUntil(std::chrono::milliseconds(10), std::chrono::minutes(1),
                          [&] { return FileExists(pid_file); }));
    return static_cast<pid_t>(ParseInt(Trim(ReadFile(pid_file))).value_or(0));
  }
};

TEST_F(ClusterEditSignalTest, ATerminationOrAHangUpEndsTheEditorAndTheRun) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    // The file of the first round would otherwise end the wait at once and yield the process id of
    // the editor that has already gone.
    RemoveAll(HomePath("editor.pid"));
    std::optional<Process> quarx;
    const pid_t editor = StartEdit(quarx);
    // A process id of 0 would make the kill() below ask about the test's own process group, which
    // exists.
    ASSERT_GT(editor, 0);
    quarx->Signal(signal);
    const ProgramResult result = quarx->Wait();
    // The exit code follows the shell's custom of 128 plus the signal: 143 for SIGTERM and 129 for
    // SIGHUP.
    EXPECT_THAT(result, Fails("the editor", 128 + signal)) << signal;
    EXPECT_THAT(result.err, Not(HasSubstr("lanch"))) << signal;
    // Signal 0 sends nothing and only tells whether the process exists, so -1 means that the
    // editor is gone. It was still waiting for "go" and could not have ended by itself.
    EXPECT_EQ(kill(editor, 0), -1) << "the editor runs on after signal " << signal;
  }
  Write("go", "");  // Lets an editor that was left behind end.
  // The edit never took place, so the replicas are still 2.
  EXPECT_THAT(Spec(), Holds("componentSpecs: [{name: db, replicas: 2}]"));
}

// A typed Ctrl-C reaches the editor as well, so quarx leaves it to the editor and the edit goes on.
TEST_F(ClusterEditSignalTest, AnInterruptIsLeftToTheEditor) {
  std::optional<Process> quarx;
  ASSERT_GT(StartEdit(quarx), 0);
  quarx->Signal(SIGINT);
  // Written after the signal, so the editor cannot finish before quarx has been sent it. The
  // update below succeeds only if quarx goes on waiting.
  Write("go", "");
  EXPECT_THAT(quarx->Wait(), Succeeds("shop updated\n"));
  EXPECT_THAT(Spec(), Holds("componentSpecs: [{name: db, replicas: 3}]"));
}

TEST_F(ClusterUpdateTest, EditsKeepTheTextsThatTheEditorLeavesAlone) {
  // Texts that end with a line or paragraph separator, or hold a tab before one.
  const Value annotations = Object{{"a", "two\nlines\n\u2029"},
                                   {"b", "x\n\u2028"},
                                   {"c", "\u2029\n"},
                                   {"d", "é\t\u2028"},
                                   {"e", "\n\u2029"}};
  server.Patch("clusters", "shop", data::ToJson(Object{{"metadata", Object{{"annotations", annotations}}}}));
  // Adds a line after the name in the metadata and touches no annotation. The two leading spaces
  // in the pattern tie it to that level of the file. Any difference in the annotations must then
  // come from writing them for the editor or reading them back.
  env["EDITOR"] = WriteScript("editor", R"(sed -i 's/^  name: shop$/&\n  labels: {edited: "yes"}/' "$1")");
  EXPECT_THAT(Quarx("cluster update shop --edit", "yes\n"), Succeeds("shop updated\n"));
  const Value metadata = data::Get(Get("clusters", "shop"), {"metadata"});
  EXPECT_EQ(data::Get(metadata, {"annotations"}), annotations);
  EXPECT_THAT(data::Get(metadata, {"labels"}), Holds("{edited: \"yes\"}"));
}

TEST_F(ClusterUpdateTest, RefusesBadInputBeforeAnyRequest) {
  // Units and policies are matched by case: 7D is refused though 7d is accepted, and so is
  // "donotterminate". An empty --termination-policy= is an error as well, unlike the empty
  // --tolerations= above.
  constexpr std::pair<const char*, const char*> kCases[] = {
      {"", "cluster name should be specified, using --help."},
      {"shop blog", "only support to update one cluster"},
      {"shop --tolerations a=b", "invalid toleration a=b"},
      {"shop --backup-cron-expression '61 * * * *'",
       "invalid cron expression: 61 * * * *, please see https://"},
      {"shop --backup-retention-period 7D", "invalid retention period: 7D, only support d|h"},
      {"shop --backup-retention-period 1w", "invalid retention period: 1w, only support d|h"},
      {"shop --backup-retention-period month", "invalid retention period: month"},
      {"shop --disable-exporter --dry-run=maybe", "Invalid dry-run value (maybe)"},
      // As cluster create has them.
      {"shop --termination-policy Bogus",
       R"(terminationPolicy must be one of the following: "DoNotTerminate", "Delete", "WipeOut")"},
      {"shop --termination-policy donotterminate", "terminationPolicy must be one of the following"},
      {"shop --termination-policy=", "terminationPolicy must be one of the following"},
  };
  for (const auto& [arguments, message] : kCases) {
    EXPECT_THAT(Quarx(fmt::format("cluster update {}", arguments)), Fails(message)) << arguments;
  }
  // Not even a read may be sent, so these checks have to do without the cluster.
  EXPECT_THAT(server.Requests(), IsEmpty());
}

}  // namespace
}  // namespace quarx
