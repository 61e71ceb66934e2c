/*
 * Runs "cluster upgrade-to-v1" against a test server and checks the objects it leaves, the writes
 * it sends and the text it shows. The fixture sets up a legacy cluster "m" with its related
 * objects, and makes the server answer reads in v1 with a converted form. Writes() exposes the
 * order the tests rely on: secrets and services first, then the cluster, then the clean-up of
 * config maps and configurations. Later tests inject faults and signals around the write of the
 * cluster, since what a second run has to do depends on whether that write took effect.
 */
#include <csignal>
#include <optional>
#include <thread>

#include "lib/base/files.h"
#include "lib/data/yaml.h"
#include "lib/term/width.h"
#include "src/conversion/conversion.h"
#include "tests/support/cluster.h"

namespace quarx {
namespace {

// Without flags the command shows the comparison and waits for an answer on standard input.
constexpr char kUpgrade[] = "cluster upgrade-to-v1 m";

// Names its definition and version in the legacy way. The upgrade has to turn them into
// componentDef neon-compute-1.0.0 and serviceVersion 1.0.0.
constexpr char kNeonSpec[] = R"({
  clusterDefinitionRef: neon, clusterVersionRef: neon-pg14-1.0.0, terminationPolicy: Halt,
  componentSpecs: [{name: db, componentDefRef: neon-compute, serviceAccountName: dv-m}]})";

// As the platform's conversion webhook would serve a legacy cluster.
Value ServedAsV1(const Value& legacy) {
  // Goes through the typed legacy form and the conversion code under src, so the served object
  // follows the same rules as the program's own conversion.
  apps::v1::Cluster hub = conversion::ConvertTo(data::Decode<apps::v1alpha1::Cluster>(legacy));
  hub.kind = "Cluster";
  return data::Encode(hub);
}

std::string WithoutEscapes(std::string_view text) {
  std::string plain;
  while (!text.empty()) {
    // A length of 0 means that no escape sequence starts here, and one byte is copied; otherwise
    // the whole sequence is skipped. Taking at least 1 off keeps the loop moving. For "\x1b[31ma"
    // five bytes are dropped, and then "a" is kept.
    const size_t escape = term::EscapeLength(text);
    if (escape == 0) plain += text.front();
    text.remove_prefix(std::max<size_t>(escape, 1));
  }
  return plain;
}

class UpgradeToV1Test : public ClusterTest {
 protected:
  UpgradeToV1Test() {
    Apply(ReadFile(SourcePath("tests/e2e/upgrade_to_v1/testdata/related.yaml")));
    AddDefinitions("neon-compute-1.0.0");
    SetCluster(kNeonSpec);
    // The change does nothing, but the call installs the conversion, without which v1 reads would
    // not be answered by ServedAsV1.
    ChangeV1Form([](Value&) {});
  }

  // Takes names separated by blanks. The version ends up in the annotation that tells which API
  // version a definition was made for.
  void AddDefinitions(std::string_view names, std::string_view version = "v1") {
    for (const std::string& name : SplitWords(names)) {
      Apply(
          fmt::format("{{apiVersion: apps.dorvane.io/v1, kind: ComponentDefinition, metadata: "
                      "{{name: {}, annotations: {{dorvane.io/crd-api-version: apps.dorvane.io/{}}}}}}}",
                      name, version));
    }
  }

  void SetCluster(std::string_view spec) {
    // The note has characters that are two columns wide, which puts the alignment of the boxes to
    // the test. The status and the last-applied annotation are there to be hidden from the output,
    // and the annotation must still survive the upgrade.
    Apply(fmt::format(R"({{
      apiVersion: apps.dorvane.io/v1alpha1, kind: Cluster, spec: {}, status: {{phase: Running}},
      metadata: {{name: m, labels: {{team: a}}, annotations: {{
        note: 数据库, kubectl.kubernetes.io/last-applied-configuration: kept}}}}}})",
                      spec));
  }

  // A plain function pointer: the lambdas passed in cannot capture, and the handler, which
  // outlives this call, holds nothing that could dangle. Calling it again puts a new change in the
  // place of the old one.
  void ChangeV1Form(void (*change)(Value& cluster)) {
    server.OnConvert("clusters", [change](const Value& cluster, std::string_view version) {
      // Reads in other versions get the stored object as it is.
      if (version != "v1") return cluster;
      Value served = ServedAsV1(cluster);
      change(served);
      return served;
    });
  }
};

TEST_F(UpgradeToV1Test, MovesTheClusterAndWhatBelongsToIt) {
  // A field that the program's types do not know, which has to come through the read and the write
  // of the v1 form.
  ChangeV1Form([](Value& cluster) { data::Set(cluster, {"spec", "fromTheFuture"}, true); });
  // "no" does not end the run: the question is asked again, and "Yes" is accepted in that
  // spelling. With "no" alone the input runs out and the run fails, as a later test shows.
  const ProgramResult result = Quarx(kUpgrade, "no\nYes\n");
  EXPECT_THAT(result, Succeeds("Cluster m will be converted to v1 with output as yaml.\n"));
  EXPECT_THAT(result.out, EndsWith("m-db\nmap[app.kubernetes.io/instance:m role:leader]\nm-headless\n"
                                   "Cluster m has converted successfully, you can view the spec:\n"
                                   "\tkubectl get clusters.apps.dorvane.io m -n default -oyaml\n"));
  // The order matters. A failure before the cluster's update leaves it legacy, so the whole
  // upgrade can be run again. The config map loses its owner before the configuration is deleted,
  // because Kubernetes' garbage collection removes objects whose owners are gone.
  EXPECT_THAT(Writes(), ElementsAre("create secrets m-db-account-cloud-admin", "update secrets m-admin",
                                    "update services m-db", "update clusters m", "patch configmaps m-config",
                                    "delete configmaps m-scripts", "delete configurations m-db"));
  EXPECT_THAT(Get("clusters", "m"), Holds(R"(
    metadata:
      annotations:
        dorvane.io/crd-api-version: apps.dorvane.io/v1
        dv-increment-converter: null
        kubectl.kubernetes.io/last-applied-configuration: kept
    spec:
      clusterDef: null
      fromTheFuture: true
      componentSpecs: [{componentDef: neon-compute-1.0.0, serviceVersion: 1.0.0, serviceAccountName: dv-m}])"));
  // The secret's name has "cloud-admin" and its label "cloud_admin": Kubernetes allows no
  // underscore in an object's name, but does in a label's value.
  EXPECT_THAT(Get("secrets", "m-db-account-cloud-admin"), Holds(R"(
    metadata:
      labels:
        app.kubernetes.io/managed-by: dorvane
        app.kubernetes.io/instance: m
        apps.dorvane.io/component-name: db
        apps.dorvane.io/system-account: cloud_admin
    data: {username: dQ==, password: /wA=, port: null})"));
  EXPECT_THAT(Get("secrets", "m-admin"),
              Holds("metadata: {labels: {apps.dorvane.io/system-account: admin}}"));
  EXPECT_THAT(Get("services", "m-db"),
              Holds("spec: {selector: {role: leader, app.kubernetes.io/name: null}}"));
  EXPECT_THAT(Get("configmaps", "m-config"), Holds("metadata: {ownerReferences: null}"));

  // A finished upgrade is recognised before anything is printed or asked.
  const ProgramResult again = Quarx(kUpgrade, "yes\n");
  EXPECT_THAT(again, Fails("error: cluster m is already v1"));
  EXPECT_EQ(again.out, "");
}

TEST_F(UpgradeToV1Test, MapsTheComponentDefinitionsOfTheOldAddons) {
  AddDefinitions(
      "mysql-8.0-1.0.9 mysql-8.0-1.0.10 tidb-7-1.0.0 tidb-8-1.0.0 tidb-pd-8-1.0.0 etcd-3-1.0.0 minio-1.0.0");
  // Marked as made for the old API version, so it must not be chosen for componentDef mysql-8.0.
  AddDefinitions("mysql-8.0-9", "v1alpha1");
  // Components a to e and the sharding cover exact prefixes, definitions that moved to another
  // major version, and service versions that are kept or replaced. The account "dv-m" follows the
  // cluster's name, while "own" was chosen by the user.
  SetCluster(R"({
    clusterDefinitionRef: mixed,
    componentSpecs: [
      {name: a, componentDef: mysql-8.0, serviceVersion: 0.9.0, serviceAccountName: dv-m},
      {name: b, componentDef: tidb-7.1.5, serviceAccountName: own},
      {name: c, componentDef: tidb-pd-7},
      {name: d, componentDef: etcd-0.9.0},
      {name: e, componentDef: minio, serviceVersion: 1.2.3}],
    shardingSpecs: [{name: s, template: {componentDef: minio, serviceVersion: 0.9.0, serviceAccountName: dv-m}}]})");
  // The extra argument after the cluster's name does not disturb the run.
  EXPECT_THAT(Quarx("cluster upgrade-to-v1 m ignored --no-diff", "yes\n"), Succeeds());
  // The spec names no clusterVersionRef, so no account is carried over into a new secret.
  EXPECT_THAT(Writes(), Not(::testing::Contains(StartsWith("create"))));
  // mysql-8.0 gets 1.0.10 rather than 1.0.9, compared as numbers. tidb-7.1.5 moves to tidb-8-1.0.0
  // although a tidb-7 definition exists, and etcd-0.9.0 moves to etcd-3-1.0.0. For minio the
  // version 1.2.3 stays, but 0.9.0 becomes 2024.6.29. The "dv-m" accounts of a and of the sharding
  // are dropped, and "own" is kept.
  EXPECT_THAT(Get("clusters", "m"), Holds(R"(
    spec:
      clusterDef: mixed
      componentSpecs:
      - {componentDef: mysql-8.0-1.0.10, serviceVersion: 0.9.0, serviceAccountName: null}
      - {componentDef: tidb-8-1.0.0, serviceAccountName: own}
      - {componentDef: tidb-pd-8-1.0.0}
      - {componentDef: etcd-3-1.0.0}
      - {componentDef: minio-1.0.0, serviceVersion: 1.2.3}
      shardings: [{template: {componentDef: minio-1.0.0, serviceVersion: 2024.6.29, serviceAccountName: null}}])"));
}

TEST_F(UpgradeToV1Test, ChoosesTheNewestReleaseOfTheDefinitions) {
  SetCluster("{componentSpecs: [{name: a, componentDef: mysql-8.0}]}");
  // Releases come before pre-releases, whatever their numbers: 1.0.10 beats 2.0.0-alpha.1. Among
  // pre-releases alone the usual order holds, with alpha.10 after alpha.2 as a number. Equal
  // versions, or names without any, are decided by the later name, so "x-1.0.0" beats "1.0.0" and
  // "b" beats "a". A name with a version, even a pre-release, beats one without.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"mysql-8.0-1.0.9 mysql-8.0-2.0.0-alpha.1 mysql-8.0-1.0.10 mysql-8.0-1.0.10-rc.1", "mysql-8.0-1.0.10"},
      {"mysql-8.0-2.0.0-alpha.2 mysql-8.0-2.0.0-alpha.10 mysql-8.0-1.9.0-rc.1", "mysql-8.0-2.0.0-alpha.10"},
      // The version is the last one in the name: this is 1.0.0, not a pre-release of 8.0.30.
      {"mysql-8.0-0.9.0 mysql-8.0-8.0.30-1.0.0", "mysql-8.0-8.0.30-1.0.0"},
      {"mysql-8.0-1.0.0 mysql-8.0-x-1.0.0", "mysql-8.0-x-1.0.0"},
      {"mysql-8.0-a mysql-8.0-b", "mysql-8.0-b"},
      {"mysql-8.0-z mysql-8.0-0.1.0-beta.1", "mysql-8.0-0.1.0-beta.1"},
  };
  for (const auto& [definitions, chosen] : cases) {
    // Clears the definitions of the case before, and the fixture's, so that the choice is among
    // those of this case.
    for (const std::string& name : Names("componentdefinitions")) server.Remove("componentdefinitions", name);
    AddDefinitions(definitions);
    // The dry run leaves the cluster legacy for the next case, and without the comparison the
    // output is plain YAML that can be parsed.
    const ProgramResult result = Quarx("cluster upgrade-to-v1 m --dry-run --no-diff");
    ASSERT_THAT(result, Succeeds()) << definitions;
    EXPECT_THAT(data::ParseYaml(result.out),
                Holds(fmt::format("spec: {{componentSpecs: [{{componentDef: {}}}]}}", chosen)))
        << definitions;
  }
}

TEST_F(UpgradeToV1Test, ShowsBothFormsAndWritesNothingUnconfirmed) {
  const ProgramResult dry_run = Quarx("cluster upgrade-to-v1 m --dry-run", "yes\n");
  ASSERT_THAT(dry_run, Succeeds());
  const Strings rows = SplitLines(dry_run.out);
  // The group around the box character is needed: it is three bytes long in UTF-8, and a bare "+"
  // could repeat just the last of them.
  EXPECT_THAT(rows.front(), ::testing::MatchesRegex("┌(─)+┐    ┌(─)+┐"));
  EXPECT_THAT(rows.at(1), ::testing::MatchesRegex("│apiVersion: .*/v1alpha1 *│    │apiVersion: .*/v1 *│"));
  // Compares columns, not bytes: each character of the note takes three bytes but two columns, so
  // padding by length would push the right border out of line.
  for (const std::string& row : rows) {
    EXPECT_EQ(term::DisplayWidth(row), term::DisplayWidth(rows.front())) << row;
  }
  // Colours belong on a terminal, which this output is not. The rest is noise of the server and
  // the tools, or the converter's own annotation.
  for (const char* hidden : {"\x1b", "last-applied", "Running", "managedFields", "dv-increment"}) {
    EXPECT_THAT(dry_run.out, Not(HasSubstr(hidden)));
  }

  const ProgramResult plain = Quarx("cluster upgrade-to-v1 m --dry-run --no-diff");
  EXPECT_THAT(plain.out, EndsWith("\nstatus: {}\n\n"));
  EXPECT_THAT(data::ParseYaml(plain.out),
              Holds("spec: {componentSpecs: [{componentDef: neon-compute-1.0.0}]}"));

  EXPECT_THAT(Quarx(kUpgrade, "no\n"), Fails());
  // Covers both dry runs, of which the first was even given a "yes", and the run that was not
  // confirmed.
  EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(UpgradeToV1Test, ColoursTheChangesOnATerminalWithoutMovingTheBoxes) {
  const std::string arguments = "cluster upgrade-to-v1 m --dry-run";
  const ProgramResult terminal = QuarxOnTerminal(arguments);
  // Only the part that differs is red: "/v1" is common to both API versions, and "alpha1" is what
  // goes. Green marks what is new.
  ASSERT_THAT(terminal, Succeeds("/v1\x1b[31malpha1\x1b[0m"));
  EXPECT_THAT(terminal.out, HasSubstr("\x1b[32m"));
  EXPECT_THAT(terminal.out, StartsWith("\x1b[38;5;63m┌"));
  // A terminal puts a carriage return before each line break. Without those and the escapes, the
  // text must equal what goes to a pipe, so colours change no padding.
  EXPECT_EQ(ReplaceAll(WithoutEscapes(terminal.out), "\r", ""), Quarx(arguments).out);
}

// What a terminal shows: in a pane exactly as wide as the first row, every row of the boxes must fill it,
// neither wrapping nor falling short, wide characters included.
TEST_F(UpgradeToV1Test, LinesUpTheBoxesInATerminal) {
  if (!LookPath("tmux")) GTEST_SKIP() << "tmux is missing";
  const std::string arguments = "cluster upgrade-to-v1 m --dry-run";
  const Strings rows = SplitLines(Quarx(arguments).out);
  // Makes sure that the wide characters are in the output at all, without which the test would
  // prove little.
  ASSERT_THAT(rows, Contains(HasSubstr("数据库")));

  // Each screen has a server of its own, and its pane stays open until the server is stopped.
  int screens = 0;
  const auto screen = [&](std::string_view settings, std::string_view capture_flags) {
    // The -u flag makes tmux treat the terminal as UTF-8 whatever the locale, so the box
    // characters and wide ones are not replaced.
    const std::string tmux =
        fmt::format("-u -f /dev/null -S {}", HomePath(fmt::format("tmux-{}", ++screens)));
    const auto run_tmux = [&](const std::string& arguments) {
      const ProgramResult result = RunProgram(InHome("tmux", tmux + " " + arguments));
      EXPECT_EQ(result.status, 0) << arguments << "\n" << result.err;
      return result.out;
    };
    // The extra row holds the cursor after the last line break; without it the first row would
    // scroll away. Once the program is done the pane signals "shown", then waits on a channel that
    // nothing signals, which keeps it open for the capture.
    run_tmux(fmt::format(
        "new-session -d -x {} -y {} '{} {} {}; tmux {} wait-for -S shown; tmux {} wait-for never'",
        term::DisplayWidth(rows.front()), rows.size() + 1, settings, BuiltProgram("quarx"), arguments, tmux,
        tmux));
    run_tmux("wait-for shown");
    // The -N flag keeps trailing blanks, so a row that falls short shows as a difference.
    std::string shown = run_tmux(fmt::format("capture-pane -p -N {}", capture_flags));
    run_tmux("kill-server");
    return shown;
  };

  const std::string plain = screen("NO_COLOR=1", "");
  const Strings shown = SplitLines(plain);
  // Guards the indexing below, which would run past the end if the capture came back short.
  ASSERT_GE(shown.size(), rows.size());
  for (size_t row = 0; row < rows.size(); ++row) EXPECT_EQ(shown[row], rows[row]) << "row " << row;

  // Captured without its escapes, the coloured screen has to match the plain one cell for cell.
  // The second capture then shows that there was colour.
  EXPECT_EQ(screen("TERM=screen-256color", ""), plain);
  const std::string coloured = screen("TERM=screen-256color", "-e");
  for (const char* escape : {"\x1b[31m", "\x1b[32m", "\x1b[38;5;63m"}) {
    EXPECT_THAT(coloured, HasSubstr(escape));
  }
}

TEST_F(UpgradeToV1Test, RefusesAnUnmappedClusterAfterShowingIt) {
  // An unknown cluster version leaves the component without a definition. A known version with an
  // unknown component, or a componentDef that cannot be mapped, shows placeholders for the user to
  // fill in.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"{clusterVersionRef: mongodb-5.0.28, componentSpecs: [{name: a, componentDefRef: mongodb}]}",
       "componentSpecs: [{componentDef: null}]"},
      {"{clusterVersionRef: neon-pg14-1.0.0, componentSpecs: [{name: a, componentDefRef: other}]}",
       "componentSpecs: [{componentDef: <yourComponentDef>, serviceVersion: <yourServiceVersion>}]"},
      {"{shardingSpecs: [{name: a, template: {componentDef: mysql-8.0.33}}]}",
       "shardings: [{template: {componentDef: <yourComponentDef>, serviceVersion: null}}]"},
  };
  for (const auto& [spec, shown] : cases) {
    SetCluster(spec);
    // The refusal does not depend on the dry run, and the "yes" on standard input does not get
    // past it.
    for (const std::string flag : {"", " --dry-run"}) {
      const ProgramResult result = Quarx("cluster upgrade-to-v1 m --no-diff" + flag, "yes\n");
      EXPECT_THAT(result, Fails("cluster \"m\" has unknown clusterVersion or componentDefinition"));
      // The converted form is printed before the failure, and must still be valid YAML.
      EXPECT_THAT(data::Get(data::ParseYaml(result.out), {"spec"}), Holds(shown));
    }
  }
  EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(UpgradeToV1Test, FailsBeforePrintingAnything) {
  // Runs with a "yes" at hand, so a command that went on in spite of the failure would show it by
  // its output.
  const auto expect_failure = [&](std::string_view arguments, const std::string& message) {
    const ProgramResult result = Quarx(arguments, "yes\n");
    EXPECT_THAT(result, Fails(message));
    EXPECT_EQ(result.out, "");
  };
  expect_failure("cluster upgrade-to-v1", "must specify cluster name");
  expect_failure("cluster upgrade-to-v1 m -n kube-system", "\"m\" not found");
  expect_failure("cluster upgrade-to-v1 m --context missing", "missing");

  // The v1 form has to have as many components and shardings as the legacy one. Here one component
  // is lost on the way, and below a sharding appears from nowhere.
  ChangeV1Form([](Value& cluster) { data::Remove(cluster, {"spec", "componentSpecs"}); });
  expect_failure(kUpgrade, "cluster m has 0 componentSpecs in v1 but 1 in v1alpha1");
  ChangeV1Form([](Value& cluster) { data::Set(cluster, {"spec", "shardings"}, Array(1, Object())); });
  expect_failure(kUpgrade, "cluster m has 1 shardings in v1 but 0 in v1alpha1");

  // Puts the plain conversion back, so that the next failure comes from the definitions.
  ChangeV1Form([](Value&) {});
  // Begins with "tidb-" as well, but belongs to tidb-pd: a match by bare prefix would wrongly pick
  // it for tidb-8.
  AddDefinitions("tidb-pd-8-1.0.0");
  SetCluster("{componentSpecs: [{name: a, componentDef: tidb-8}]}");
  expect_failure(kUpgrade, "no matched componentDefinition for componentDef tidb");
  EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(UpgradeToV1Test, NeedsTheCredentialAndAKnownAccountForAClusterVersion) {
  // Changes clusterDefinitionRef alone. The other two references go on after "neon" with a dash,
  // so the comma in the pattern keeps them out.
  SetCluster(ReplaceAll(kNeonSpec, "Ref: neon,", "Ref: own,"));
  EXPECT_THAT(Quarx(kUpgrade, "yes\n"), Fails("unknown cluster definition own"));
  server.Remove("secrets", "m-conn-credential");
  // The definition is still unknown, yet the missing secret is what gets reported: the credential
  // is read first.
  EXPECT_THAT(Quarx(kUpgrade, "yes\n"), Fails("\"m-conn-credential\" not found"));
  EXPECT_THAT(Writes(), IsEmpty());
}

// The account belongs to the definition's component, as the cluster names it. A cluster without that
// component has no account to carry over.
TEST_F(UpgradeToV1Test, FilesTheAccountUnderTheComponentOfItsDefinition) {
  AddDefinitions("polardbx-cn-1.0.0 polardbx-gms-1.0.0");
  // The components are called "front" and "meta", unlike their definitions "cn" and "gms". The
  // account goes with gms, so the secret's name is built from "m", "meta" and the account.
  SetCluster(R"({clusterDefinitionRef: polardbx, clusterVersionRef: polardbx-v2.3,
                 componentSpecs: [{name: front, componentDefRef: cn}, {name: meta, componentDefRef: gms}]})");
  EXPECT_THAT(Quarx(kUpgrade, "yes\n"), Succeeds("has converted successfully"));
  EXPECT_THAT(Writes(), Contains(StartsWith("create secrets")).Times(1));
  EXPECT_THAT(Get("secrets", "m-meta-account-polardbx-root"),
              Holds("metadata: {labels: {apps.dorvane.io/component-name: meta, "
                    "apps.dorvane.io/system-account: polardbx_root}}"));

  // Forgets the first run's writes, among them the create that the last check must not see.
  server.ClearRequests();
  SetCluster(R"({clusterDefinitionRef: polardbx, clusterVersionRef: polardbx-v2.3,
                 componentSpecs: [{name: front, componentDefRef: cn}]})");
  EXPECT_THAT(Quarx(kUpgrade, "yes\n"), Succeeds("has converted successfully"));
  EXPECT_THAT(Writes(), Not(Contains(StartsWith("create"))));
}

TEST_F(UpgradeToV1Test, CanBeRunAgainAfterTheClusterChangedMeanwhile) {
  // The service is written before the cluster, so this changes the cluster after the program has
  // read it. Its update then carries an outdated resource version, and the server answers with a
  // conflict.
  server.OnWrite("services", [&](const Value&) {
    server.Patch("clusters.v1alpha1.apps.dorvane.io", "m", "metadata: {labels: {team: b}}");
  });
  EXPECT_THAT(Quarx(kUpgrade, "yes\n"), Fails("the object has been modified"));
  // Both are still there: no clean-up may begin until the cluster is written.
  EXPECT_THAT(Names("configurations"), ElementsAre("m-db", "other-db"));

  // Config maps that go away before their turn are no failure.
  server.Inject({.verb = "patch", .resource = "configmaps"}, Fault::Refuse(404));
  server.Inject({.verb = "delete", .resource = "configmaps"}, Fault::Refuse(404));
  EXPECT_THAT(Quarx(kUpgrade, "yes\n"), Succeeds("has converted successfully"));
  // The label set in the meantime survives, since the second run started from a fresh read.
  EXPECT_THAT(Get("clusters", "m"), Holds("metadata: {labels: {team: b}}"));
}

// A write of the cluster that took effect, though its answer was lost, is followed by the clean-up.
TEST_F(UpgradeToV1Test, ReadsTheClusterBackAfterAFailedWrite) {
  // The flag tells whether the write took effect. Status 500 appears with both values, so the
  // error alone cannot decide: the program has to read the cluster back.
  const std::pair<Fault, bool> cases[] = {
      {Fault::Cut(), true},
      {Fault::AfterEffect(Fault::Drop()), true},
      {Fault::AfterEffect(Fault::Refuse(500)), true},
      {Fault::Refuse(500), false},
  };
  for (const auto& [fault, written] : cases) {
    // Brings back the objects that the case before may have deleted, and the next line makes the
    // cluster legacy again.
    Apply(ReadFile(SourcePath("tests/e2e/upgrade_to_v1/testdata/related.yaml")));
    SetCluster(kNeonSpec);
    server.ClearFaults();
    // Limited to one request, so that it is the first answer that fails and not a later attempt.
    server.Inject({.verb = "update", .resource = "clusters"}, fault, {.count = 1});
    const ProgramResult result = Quarx(kUpgrade, "yes\n");
    if (written) {
      EXPECT_THAT(result, Succeeds("Cluster m has converted successfully"));
      EXPECT_THAT(Names("configurations"), ElementsAre("other-db"));
      EXPECT_THAT(Names("configmaps"), Not(::testing::Contains("m-scripts")));
    } else {
      EXPECT_THAT(result, Fails());
      EXPECT_THAT(Names("configurations"), ElementsAre("m-db", "other-db"));
    }
  }
}

TEST_F(UpgradeToV1Test, AKindThatIsNotServedHasNothingToCleanUp) {
  // Without its definition the server does not serve the kind at all. That has to count as nothing
  // left, and not stop the deletion of the config maps.
  server.Remove("customresourcedefinitions", "configurations.apps.dorvane.io");
  EXPECT_THAT(Quarx(kUpgrade, "yes\n"), Succeeds("Cluster m has converted successfully"));
  EXPECT_THAT(Names("configmaps"), Not(::testing::Contains("m-scripts")));
}

// The server carried out the delete whose answer was lost. It is not sent again, and the run fails as
// kubectl would; a second one finds nothing left to do.
TEST_F(UpgradeToV1Test, ALostAnswerToTheDeleteOfAConfigurationEndsTheRun) {
  server.Inject({.verb = "delete", .resource = "configurations"}, Fault::AfterEffect(Fault::Drop()),
                {.count = 1});
  EXPECT_THAT(Quarx(kUpgrade, "yes\n"), Fails("Unable to connect to the server: EOF"));
  EXPECT_THAT(Names("configurations"), ElementsAre("other-db"));
  // Sending the delete again could only meet an object that is gone, or a new one of the same
  // name.
  EXPECT_EQ(server.Requests({.verb = "delete", .resource = "configurations"}).size(), 1);
  // Configurations are deleted last, so nothing was left undone and the run has no clean-up to
  // finish.
  EXPECT_THAT(Quarx(kUpgrade, "yes\n"), Fails("cluster m is already v1"));
}

// A run that fails once the cluster is written, though the write's answer was lost, leaves the clean-up to a
// second run, which says so.
TEST_F(UpgradeToV1Test, ASecondRunFinishesTheCleanUpAfterAFailure) {
  const std::pair<RequestFilter, Fault> cases[] = {
      {{.verb = "delete", .resource = "configmaps"}, Fault::Refuse(500)},
      // The read-back that follows the lost answer, which alone tells whether the write was carried out.
      {{.verb = "get", .resource = "clusters"}, Fault::Refuse(500)},
      {{.verb = "get", .resource = "clusters"}, Fault::Cut()},
  };
  for (const auto& [filter, fault] : cases) {
    const std::string what = fmt::format("{} {}", filter.verb, filter.resource);
    Apply(ReadFile(SourcePath("tests/e2e/upgrade_to_v1/testdata/related.yaml")));
    SetCluster(kNeonSpec);
    server.ClearFaults();
    server.Inject({.verb = "update", .resource = "clusters"}, Fault::AfterEffect(Fault::Drop()),
                  {.count = 1});
    // The two reads of the cluster before the write go through.
    server.Inject(filter, fault, {.first = filter.verb == "get" ? 3 : 1, .count = 1});
    EXPECT_THAT(Quarx(kUpgrade, "yes\n"), Fails()) << what;
    // Holds for each case: the config maps are deleted before the configurations, and a failed
    // read-back stops the run before either.
    EXPECT_THAT(Names("configurations"), ElementsAre("m-db", "other-db")) << what;

    EXPECT_THAT(Quarx(kUpgrade, "yes\n"),
                Succeeds("Cluster m has finished the clean-up of its legacy objects.\n"))
        << what;
    EXPECT_THAT(Names("configurations"), ElementsAre("other-db")) << what;
    EXPECT_THAT(Names("configmaps"), Not(::testing::Contains("m-scripts"))) << what;
    EXPECT_THAT(Get("configmaps", "m-config"), Holds("metadata: {ownerReferences: null}")) << what;
    // A third run finds nothing left, so finishing the clean-up does not repeat itself.
    EXPECT_THAT(Quarx(kUpgrade, "yes\n"), Fails("error: cluster m is already v1")) << what;
  }
}

// On a cluster already v1, what the clean-up looks for, and nothing else, makes a run finish it.
TEST_F(UpgradeToV1Test, FinishesTheCleanUpOnlyWhenSomethingIsLeft) {
  ASSERT_THAT(Quarx(kUpgrade, "yes\n"), Succeeds());
  // The flag tells whether the object counts as left over. A configuration counts by its instance
  // label alone. A config map needs more: a template-name label, or an owner that is a legacy
  // Configuration. One owned by a v1 Component does not count although it has the template label,
  // and neither does an object of another cluster.
  const std::pair<std::string_view, bool> cases[] = {
      {"{kind: Configuration, apiVersion: apps.dorvane.io/v1alpha1, metadata: {labels: "
       "{app.kubernetes.io/instance: m}}}",
       true},
      {"{kind: ConfigMap, apiVersion: v1, metadata: {labels: {app.kubernetes.io/instance: m, "
       "config.dorvane.io/template-name: t}}}",
       true},
      {"{kind: ConfigMap, apiVersion: v1, metadata: {labels: {app.kubernetes.io/instance: m, "
       "config.dorvane.io/config-spec: c}, ownerReferences: "
       "[{apiVersion: apps.dorvane.io/v1alpha1, kind: Configuration, name: m-db, uid: u1}]}}",
       true},
      // The platform's own by now.
      {"{kind: ConfigMap, apiVersion: v1, metadata: {labels: {app.kubernetes.io/instance: m, "
       "config.dorvane.io/config-spec: c, config.dorvane.io/template-name: t}, ownerReferences: "
       "[{apiVersion: apps.dorvane.io/v1, kind: Component, name: m-db, uid: u2}]}}",
       false},
      {"{kind: ConfigMap, apiVersion: v1, metadata: {labels: {app.kubernetes.io/instance: m}}}", false},
      {"{kind: Configuration, apiVersion: apps.dorvane.io/v1alpha1, metadata: {labels: "
       "{app.kubernetes.io/instance: other}}}",
       false},
  };
  // Each object replaces the one of its kind before it.
  for (const auto& [object, left] : cases) {
    Value leftover = data::ParseYaml(object);
    data::Set(leftover, {"metadata", "name"}, Value("m-later"));
    // Put straight into the server after the upgrade, so the run meets a v1 cluster with this
    // object beside it.
    server.Put(leftover);
    const ProgramResult result = Quarx(kUpgrade, "yes\n");
    if (left) {
      EXPECT_THAT(result, Succeeds("Cluster m has finished the clean-up of its legacy objects.\n")) << object;
    } else {
      EXPECT_THAT(result, Fails("error: cluster m is already v1")) << object;
      EXPECT_EQ(result.out, "") << object;
    }
  }
}

// A run that finds the clean-up unfinished asks before it deletes, as a conversion does.
TEST_F(UpgradeToV1Test, AsksBeforeFinishingTheCleanUp) {
  // Has no count, so it holds until ClearFaults. By then the config maps are dealt with, and the
  // configuration is left.
  server.Inject({.verb = "delete", .resource = "configurations"}, Fault::Refuse(500));
  ASSERT_THAT(Quarx(kUpgrade, "yes\n"), Fails());
  server.ClearFaults();
  server.ClearRequests();

  const std::string notice =
      "Cluster m is already v1, and the clean-up of its legacy objects will be finished.\n";
  const ProgramResult dry_run = Quarx("cluster upgrade-to-v1 m --dry-run", "yes\n");
  EXPECT_THAT(dry_run, Succeeds());
  // The dry run prints the notice and nothing else: with the cluster already converted there are
  // no two forms to compare.
  EXPECT_EQ(dry_run.out, notice);
  EXPECT_THAT(Quarx(kUpgrade, "no\n"), Fails());
  EXPECT_THAT(Writes(), IsEmpty());

  EXPECT_THAT(Quarx(kUpgrade, "yes\n"), Succeeds(notice));
  // m-scripts went in the first run and is not deleted again, while the patch of m-config is sent
  // once more.
  EXPECT_THAT(Writes(), ElementsAre("patch configmaps m-config", "delete configurations m-db"));
}

// Once the cluster is written, a hang-up or an interrupt, and a second one while the clean-up runs, wait for
// the clean-up to end.
TEST_F(UpgradeToV1Test, FinishesTheCleanUpAfterASignal) {
  // Declared ahead of the handlers, which refer to it, to "sent" and to "signalled_at". It is
  // empty between runs, and the handlers then do nothing.
  std::optional<Process> upgrade;
  int sent = 0;
  Strings signalled_at;
  for (const char* resource : {"clusters", "configmaps"}) {
    // The resource is captured by value because the loop variable is gone by the time the handler
    // runs; the rest is by reference, so each round below can change it.
    server.OnWrite(resource, [&, resource](const Value&) {
      if (!upgrade || !Contains(signalled_at, resource)) return;
      upgrade->Signal(sent);
      // Time for the signal to be taken before the answer comes.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
  }
  for (const int signal : {SIGHUP, SIGINT}) {
    for (const Strings& at : {Strings{"clusters"}, Strings{"clusters", "configmaps"}}) {
      const std::string what = fmt::format("signal {} at {}", signal, Join(at, " and "));
      Apply(ReadFile(SourcePath("tests/e2e/upgrade_to_v1/testdata/related.yaml")));
      SetCluster(kNeonSpec);
      // Set before the process starts, so the handlers have the signal and the places for this
      // round from the first write on.
      sent = signal;
      signalled_at = at;
      upgrade.emplace(InHome(BuiltProgram("quarx"), kUpgrade, "yes\n"));
      const ProgramResult first = upgrade->Wait();
      // Empties the slot, so that a handler cannot signal a process that has already been waited
      // for.
      upgrade.reset();
      // Once the cluster is written, neither a signal nor a second one leaves the clean-up half done.
      EXPECT_THAT(first, Succeeds("Cluster m has converted successfully")) << what;
      // Checked beside the message, because the text alone would not prove that the deletes were
      // carried out.
      EXPECT_THAT(Names("configurations"), ElementsAre("other-db")) << what;
      EXPECT_THAT(Names("configmaps"), Not(::testing::Contains("m-scripts"))) << what;
    }
  }
}

}  // namespace
}  // namespace quarx
