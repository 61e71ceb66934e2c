/*
 * Upgrades an installed platform with the built program and checks three things: the order of the
 * writes, what is refused before the first write, and what the user is told when an upgrade ends
 * with the operators stopped. The fixture leaves the installing to the tests, since some need
 * another version, charts published beforehand or no platform at all. Faults set on the server
 * last until ClearFaults, or for as many requests as their count allows. Where a test expects no
 * writes after a setup that may write, it first calls ClearRequests, so that only the command
 * under test is counted.
 */
#include <algorithm>
#include <csignal>

#include "tests/support/file_server.h"
#include "tests/support/platform.h"

namespace quarx {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using UpgradeTest = PlatformTest;

TEST_F(UpgradeTest, StopsTheOperatorsBeforeTheDefinitionsChange) {
  // Two replicas differ from the one that a plain install gives, so their return after the stop
  // can be told from a default. The two credentials share the prefix "open-", by which the log is
  // searched below.
  Install("--set replicaCount=2,cloudProvider.accessKey=open-sesame,cloudProvider.secretKey=open-barley");
  // Prometheus already has the annotation that keeps it, so the upgrade should patch mysql alone.
  server.Patch("addons", "prometheus", "metadata: {annotations: {helm.sh/resource-policy: keep}}");
  EXPECT_THAT(
      Quarx("dorvane upgrade --version 1.1.0", "y\nYES\n"),
      AllOf(Succeeds("Current Dorvane version 1.0.2.\n"), Succeeds("Upgrade Dorvane from 1.0.2 to 1.1.0\n"),
            Succeeds("\nDorvane has been upgraded to 1.1.0 SUCCESSFULLY!\n")));

  // Only the start of the list matters: addons kept, operators stopped, definitions changed. Were
  // there fewer than four writes, resize would fill up with empty strings and the comparison would
  // fail.
  Strings writes = Writes();
  writes.resize(4);
  EXPECT_THAT(writes, ElementsAre("patch addons mysql", "patch deployments dorvane",
                                  "patch deployments dorvane-dataprotection",
                                  "update customresourcedefinitions clusters.apps.dorvane.io"));
  EXPECT_THAT(Get("addons", "mysql"), Holds("metadata: {annotations: {helm.sh/resource-policy: keep}}"));
  // The stop sets the replicas to 0, so a 2 here shows that the upgrade started the manager again
  // with the installed value.
  EXPECT_THAT(Manager(),
              Holds("{metadata: {labels: {app.kubernetes.io/version: 1.1.0}}, spec: {replicas: 2}}"));
  // The log shows the change to the Deployment down to the name of the variable, but no value that
  // begins like the credentials.
  EXPECT_THAT(Log(), AllOf(HasSubstr("- Deployment dorvane -"), HasSubstr("name: SECRET_KEY"),
                           Not(HasSubstr("open-"))));
}

TEST_F(UpgradeTest, ValuesAloneKeepTheVersionAndItsDefinitions) {
  Install("--version 1.1.0");
  // No version was asked for, so the message has nothing between its two spaces.
  EXPECT_THAT(Quarx("dorvane upgrade --set replicaCount=3"), Succeeds("has been upgraded  SUCCESSFULLY!"));
  EXPECT_THAT(Manager(),
              Holds("{metadata: {labels: {app.kubernetes.io/version: 1.1.0}}, spec: {replicas: 3}}"));
  EXPECT_EQ(std::ranges::count(files.Paths(), CrdsPath("1.1.0")), 2);
  EXPECT_THAT(Log(), Not(HasSubstr("keep addon")));
}

TEST_F(UpgradeTest, ChangesNothingWithoutCauseOrConsent) {
  // Nothing is installed yet, so the command has no namespace to find and must say so before
  // anything else.
  const ProgramResult absent = Quarx("dorvane upgrade --version 1.1.0");
  EXPECT_THAT(absent, Fails("failed to get Dorvane installation namespace"));
  EXPECT_THAT(absent.out, StartsWith("Warning: Failed to find deployed Dorvane.\n\nUse "));

  Install();
  // The cases share one installation, which works because none of them may change it. "v1.0.2"
  // counts as 1.0.2, so its prefix does not make an upgrade. Version 1.4.0 is turned down for
  // passing over 1.1.0. The bare 1.1.0 gets as far as the prompt, where the input has ended.
  const std::pair<const char*, ::testing::Matcher<const ProgramResult&>> cases[] = {
      {"", Succeeds("Nothing to upgrade, --set, --version should be specified.\n")},
      {"--version v1.0.2", Succeeds("Current version 1.0.2 is same with the upgraded version")},
      {"--version 1.1.0 -n other",
       Fails("failed to get Helm release: release: not found in namespace other")},
      {"--version 1.2.0", Fails("version 1.2.0 does not exist")},
      {"--version 1.4.0", Fails("you can upgrade to 1.1.0 first")},
      {"--version 1.1.0", Fails("^D")},
      {"--version 1.1.0 --auto-approve -f missing.yaml", Fails("missing.yaml: no such file")},
  };
  for (const auto& [arguments, outcome] : cases) {
    EXPECT_THAT(Quarx(fmt::format("dorvane upgrade {}", arguments)), outcome) << arguments;
  }
  EXPECT_THAT(Quarx("dorvane upgrade --version 0.9.0").out,
              HasSubstr("Warning: You're attempting to downgrade Dorvane version from 1.0.2 to 0.9.0"));
  // This has to stand before the last command, which does upgrade and so writes.
  EXPECT_THAT(Writes(), IsEmpty());
  // The jump that was refused above goes through once it is approved by flag.
  EXPECT_THAT(Quarx("dorvane upgrade --version 1.4.0 --auto-approve"), Succeeds("SUCCESSFULLY"));
}

TEST_F(UpgradeTest, CanBeRunAgainAfterARefusalOrASignal) {
  Install();
  const std::string upgrade = "dorvane upgrade --version 1.1.0 --auto-approve";
  server.Forbid({.verb = "patch", .resource = "deployments"});
  EXPECT_THAT(Quarx(upgrade), Fails("failed to patch deployment dv-system/dorvane: "));
  server.ClearFaults();

  // The signal comes later than the refusal above: by the time cluster roles are patched, the
  // operators are stopped and the new revision is recorded.
  const ProgramResult cancelled = Interrupt(upgrade, {.verb = "patch", .resource = "clusterroles"}, SIGINT);
  EXPECT_THAT(cancelled, Fails("interrupted by SIGINT", 130));
  EXPECT_THAT(cancelled.out, HasSubstr("Upgrade has been cancelled\n"));

  // An upgrade is refused while the last revision is pending, so this also shows that the
  // interrupted run closed its record before it ended.
  EXPECT_THAT(Quarx(upgrade), Succeeds("SUCCESSFULLY"));
  EXPECT_THAT(Manager(),
              Holds("{metadata: {labels: {app.kubernetes.io/version: 1.1.0}}, spec: {replicas: 1}}"));
}

// Once the operators are stopped, whatever ends the upgrade says so and names what goes on, which then starts
// them. A lost answer is one that the server gave after it had done what was asked.
TEST_F(UpgradeTest, AFailureOnceTheOperatorsAreStoppedSaysHowTheyStartAgain) {
  Install();
  const std::string upgrade = "dorvane upgrade --version 1.1.0 --auto-approve";
  // The printed command has its own order and form of flags: "--version 1.1.0 --auto-approve" as
  // typed comes back as "--auto-approve --version=1.1.0".
  const std::string go_on = ": run \"quarx dorvane upgrade --auto-approve --version=1.1.0\" to go on\n";
  // One way for an upgrade to end with an operator stopped: the request at which it happens, what
  // happens there, and what the command must then say.
  struct Case {
    RequestFilter filter;
    // Without a fault, the program is sent SIGINT at the request instead.
    std::optional<Fault> fault;
    std::string error;
    // The end of the output, after the step that failed.
    std::string stopped;
    // Which of the matching requests the fault hits: by default the first, while {.first = 2,
    // .count = 1} lets one pass and hits the second.
    Turns turns = {.count = 1};
  };
  // In the first case only one operator has been stopped, so the line names that one. It says "is
  // stopped" and not "may be", as the patch took effect and the server can still be asked.
  const Case cases[] = {
      {{.verb = "patch", .resource = "deployments", .name = "dorvane"},
       Fault::AfterEffect(Fault::Reset()),
       "failed to patch deployment dv-system/dorvane: ",
       "Dorvane 1.0.2 in namespace \"dv-system\" is stopped" + go_on},
      {{.verb = "update", .resource = "customresourcedefinitions"},
       Fault::AfterEffect(Fault::Reset()),
       "upgrade crds failed: ",
       kStoppedByUpgrade},
      // The record of the new revision, which the check before the stop has only tried.
      {{.verb = "create", .resource = "secrets"},
       Fault::Refuse(500, "etcd is away"),
       "etcd is away",
       kStoppedByUpgrade,
       {.first = 2, .count = 1}},
      {{.verb = "update", .resource = "customresourcedefinitions"},
       std::nullopt,
       "interrupted by SIGINT",
       kStoppedByUpgrade},
  };
  // Each round starts from 1.0.2 with the operators running, breaks the upgrade, checks that the
  // manager is at 0 replicas, and then runs the same command again to show that it starts them.
  for (const auto& [filter, fault, error, stopped, turns] : cases) {
    SCOPED_TRACE(error);
    if (fault) server.Inject(filter, *fault, turns);
    const ProgramResult result = fault ? Quarx(upgrade) : Interrupt(upgrade, filter, SIGINT);
    // A fault ends the command with 1, a SIGINT with 128 + 2 = 130.
    EXPECT_THAT(result, Fails(error, fault ? 1 : 130));
    EXPECT_THAT(result.out, EndsWith(" FAIL\n" + stopped));
    EXPECT_THAT(Manager(), Holds("spec: {replicas: 0}"));
    server.ClearFaults();
    EXPECT_THAT(Quarx(upgrade), Succeeds("SUCCESSFULLY"));
    EXPECT_THAT(Manager(), Holds("spec: {replicas: 1}"));
    // Takes the platform back for the next case. It is an ASSERT because a round that began at
    // 1.1.0 would have nothing to upgrade and would fail for the wrong reason.
    ASSERT_THAT(Quarx("dorvane upgrade --version 1.0.2 --auto-approve"), Succeeds("SUCCESSFULLY"));
  }
  // Refused, the stop has stopped nothing.
  server.Forbid({.verb = "patch", .resource = "deployments"});
  // FAIL is the last line here: with no operator stopped, there is nothing to start again.
  EXPECT_THAT(Quarx(upgrade).out, EndsWith(" FAIL\n"));
}

// A server that no longer answers is not waited for: the upgrade ends within the time that a signal leaves
// it, and says what may be stopped.
TEST_F(UpgradeTest, ASignalWhenTheServerHasStoppedAnsweringEndsItAllTheSame) {
  Install();
  const ProgramResult result =
      InterruptAndFallSilent("dorvane upgrade --version 1.1.0 --auto-approve",
                             {.verb = "update", .resource = "customresourcedefinitions"}, SIGINT);
  EXPECT_THAT(result, Fails("error: upgrade crds failed: interrupted by SIGINT", 130));
  // Both stops were carried out, but a silent server cannot confirm it, so the line says "may be
  // stopped" of both operators.
  EXPECT_THAT(result.out,
              EndsWith(" FAIL\nDorvane 1.0.2 and DataProtection in namespace \"dv-system\" may be "
                       "stopped: run \"quarx dorvane upgrade --auto-approve --version=1.1.0\" to go on\n"));
}

// A stop that was sent and had no answer may be carried out after any read that follows it.
TEST_F(UpgradeTest, AStopWithoutAnAnswerMayHaveStoppedTheOperator) {
  Install();
  const ProgramResult result =
      Interrupt("dorvane upgrade --version 1.1.0 --auto-approve",
                {.verb = "patch", .resource = "deployments", .name = "dorvane"}, SIGINT);
  EXPECT_THAT(result, Fails("failed to patch deployment dv-system/dorvane: ", 130));
  EXPECT_THAT(result.out,
              EndsWith(" FAIL\nDorvane 1.0.2 in namespace \"dv-system\" may be stopped: run \"quarx "
                       "dorvane upgrade --auto-approve --version=1.1.0\" to go on\n"));
  // The patch never took effect, yet the line above had to warn: the program cannot tell this from
  // a stop that is still on its way.
  EXPECT_THAT(Manager(), Holds("spec: {replicas: 1}"));
}

// So may one that the server answered with an error of its own, such as a time-out: it may make the change
// after the read that follows. A refusal is an answer that it did not.
TEST_F(UpgradeTest, AStopThatTheServerFailedMayHaveStoppedTheOperator) {
  Install();
  const RequestFilter stop{.verb = "patch", .resource = "deployments", .name = "dorvane"};
  const std::string upgrade = "dorvane upgrade --version 1.1.0 --auto-approve";
  // A 409 is a refusal, so the output ends at FAIL with no word of a stop. The count of 1 uses the
  // fault up, which leaves the filter free for the next one.
  server.Inject(stop, Fault::Refuse(409, "the object has been modified"), {.count = 1});
  EXPECT_THAT(Quarx(upgrade).out, EndsWith(" FAIL\n"));
  // Both codes can run on the same installation, since neither upgrade gets past the first stop.
  for (const int code : {500, 504}) {
    server.Inject(stop, Fault::Refuse(code, "it may still be processing"), {.count = 1});
    const ProgramResult result = Quarx(upgrade);
    EXPECT_THAT(result, Fails("it may still be processing")) << code;
    EXPECT_THAT(result.out, EndsWith(" FAIL\nDorvane 1.0.2 in namespace \"dv-system\" may be stopped: run "
                                     "\"quarx dorvane upgrade --auto-approve --version=1.1.0\" to go on\n"))
        << code;
  }
  EXPECT_THAT(Manager(), Holds("spec: {replicas: 1}"));
}

// The line names the command with the flags that shape the change, quoted for a shell, and run as printed
// it completes the change. A credential among the values is not printed: its flag is named instead.
TEST_F(UpgradeTest, TheCommandThatGoesOnRunsAsPrinted) {
  Install();
  // The fault is spent on the first attempt, so the printed command can succeed later without a
  // call to ClearFaults.
  server.Inject({.verb = "update", .resource = "customresourcedefinitions"},
                Fault::Refuse(500, "etcd is away"), {.count = 1});
  // The three values cover three treatments: one printed as it is, one that needs quotes for its
  // space, and one that is a credential.
  const ProgramResult failed = Quarx(
      "dorvane upgrade --version 1.1.0 --auto-approve --set replicaCount=2 --set-string "
      "'cloudProvider.name=my cloud' --set cloudProvider.secretKey=open-barley");
  EXPECT_THAT(failed, Fails("etcd is away"));
  const std::string command =
      "quarx dorvane upgrade --auto-approve --set=replicaCount=2 --set-string='cloudProvider.name=my cloud' "
      "--version=1.1.0";
  // Only the flag's name tells the user that a value was left out, and which flag must be given
  // again.
  EXPECT_THAT(failed.out,
              EndsWith(fmt::format("are stopped: run \"{}\" with the flag --set added to go on\n", command)));
  EXPECT_THAT(failed.out, Not(HasSubstr("open-barley")));
  EXPECT_THAT(Manager(), Holds("spec: {replicas: 0}"));

  // A real shell reads the line, so the quotes around "my cloud" are tested as a user's shell
  // would take them.
  Program again = InHome("/bin/sh", "-c");
  // The leading "quarx" is replaced by the path of the built program, quoted as one word in case
  // it holds a space. The rest is used exactly as printed.
  again.args.push_back(ShellWord(BuiltProgram("quarx")) + std::string(TrimPrefix(command, "quarx")));
  EXPECT_THAT(Process(again).Wait(), Succeeds("SUCCESSFULLY"));
  // The 2 can only come from --set=replicaCount=2, so the printed command did carry the values
  // over.
  EXPECT_THAT(Manager(),
              Holds("{metadata: {labels: {app.kubernetes.io/version: 1.1.0}}, spec: {replicas: 2}}"));
}

// A file of values is named so that the command goes on from any folder; what came from standard input cannot
// be read again, and its flag is named to add.
TEST_F(UpgradeTest, TheCommandThatGoesOnFindsTheFilesOfValuesFromAnyFolder) {
  Install();
  WriteFile(HomePath("values.yaml"), "replicaCount: 2\n");
  server.Inject({.verb = "update", .resource = "customresourcedefinitions"},
                Fault::Refuse(500, "etcd is away"), {.count = 1});
  // The same relative path is given in two ways, as a file of values and behind "a=" in
  // --set-file, and a second -f reads "b: 1" from standard input.
  const ProgramResult failed =
      Quarx("dorvane upgrade --version 1.1.0 --auto-approve -f values.yaml -f - --set-file a=values.yaml",
            "b: 1\n");
  EXPECT_THAT(failed, Fails("etcd is away"));
  // Both uses of values.yaml come back as the absolute path, in the second case with "a=" left in
  // front. The "-" is not printed.
  EXPECT_THAT(failed.out,
              EndsWith(fmt::format("run \"quarx dorvane upgrade --auto-approve --set-file=a={0} --values={0} "
                                   "--version=1.1.0\" with the flag --values added to go on\n",
                                   HomePath("values.yaml"))));
}

// The kubeconfig is named so that the command goes on from any folder, and an address of values that may
// carry a credential is withheld, its flag named to add.
TEST_F(UpgradeTest, TheCommandThatGoesOnNamesTheKubeconfigAbsolutelyAndNoAddressWithACredential) {
  Install();
  FileServer files;
  files.Serve("/v.yaml", "replicaCount: 2\n");
  WriteFile(HomePath("kc2"), KubeconfigOf({{"a", &server}}, "a"), 0600);
  // The default kubeconfig is emptied, so a command can reach the server only through kc2.
  WriteFile(HomePath(".kube/config"), "", 0600);
  server.Inject({.verb = "update", .resource = "customresourcedefinitions"},
                Fault::Refuse(500, "etcd is away"), {.count = 1});
  const std::string plain = files.Url("/v.yaml");
  const std::string with_token = files.Url("/v.yaml?token=s3cr3t-tok");
  const std::string with_password = ReplaceAll(plain, "http://", "http://u:s3cr3t-pw@");
  const ProgramResult failed = Quarx(
      fmt::format("--kubeconfig kc2 --context a dorvane upgrade --version 1.1.0 --auto-approve -f {} -f "
                  "'{}' -f {}",
                  plain, with_token, with_password));
  EXPECT_THAT(failed, Fails("etcd is away"));
  // Of the three addresses only the plain one is printed, and a single mention of --values stands
  // for the two withheld. The relative kc2 is made absolute, as the files of values are.
  EXPECT_THAT(failed.out, EndsWith(fmt::format("run \"quarx dorvane upgrade --auto-approve --values={} "
                                               "--version=1.1.0 --kubeconfig={} --context=a\" with the flag "
                                               "--values added to go on\n",
                                               plain, HomePath("kc2"))));
  // Both secrets begin with "s3cr3t", so this one search finds either.
  EXPECT_THAT(failed.out, Not(HasSubstr("s3cr3t")));
}

// The chart fails once the operators are stopped, and so does the record of that failure: the release is
// left pending-upgrade, which another upgrade refuses. What starts the operators then goes to the cluster of
// the upgrade, which is not the current one, and gives each the replicas that it had.
TEST_F(UpgradeTest, AFailureThatCouldNotBeRecordedNamesWhatStartsTheOperators) {
  const ApiServer other;
  const ProgramResult result = UpgradeLeftPending(other);
  EXPECT_THAT(result, Fails("etcd is away"));
  // The advice is kubectl and not another upgrade, because the pending release would refuse that.
  // The replicas differ, 1 and 2, so a command that gave both the same number would be caught.
  EXPECT_THAT(
      result.out,
      EndsWith(" FAIL\nDorvane 1.0.2 and DataProtection in namespace \"dv-system\" are stopped, and the "
               "release dorvane in namespace \"dv-system\" is pending-upgrade, which an upgrade refuses: "
               "run \"kubectl scale deployment dorvane-dataprotection -n dv-system --replicas=1 "
               "--context=a\" and \"kubectl scale deployment dorvane -n dv-system --replicas=2 "
               "--context=a\" to start them\n"));
  // With the faults gone the upgrade is still refused: it is the record left behind that blocks
  // it, not the server.
  server.ClearFaults();
  EXPECT_THAT(Quarx("--context a dorvane upgrade --version 1.1.0 --auto-approve"),
              Fails("helm release status is pending-upgrade"));
}

// Whatever the upgrade is to change, it must not stop the operators of an operation that may still run.
TEST_F(UpgradeTest, AReleaseLeftPendingIsRefusedBeforeAnyWrite) {
  Install();
  // SIGKILL cannot be caught, so the program has no chance to mark its revision as failed, as it
  // does after SIGINT.
  Interrupt("dorvane upgrade --version 1.1.0 --auto-approve", {.verb = "patch", .resource = "clusterroles"},
            SIGKILL);
  // The install made revision 1, so the upgrade's is v2. Without the pending status the rest of
  // the test would prove nothing, hence the ASSERT.
  ASSERT_THAT(Get("secrets", "sh.helm.release.v1.dorvane.v2", "dv-system"),
              Holds("metadata: {labels: {status: pending-upgrade}}"));
  // Drops the writes of the killed upgrade, which the check at the end would otherwise count.
  server.ClearRequests();

  // Several of these would end early for another reason: 1.0.2 is the installed version, 1.4.0
  // passes over a release, and missing.yaml does not exist. The status has to be looked at before
  // any of that.
  for (const char* arguments :
       {"--version 1.1.0", "--version 1.4.0", "--version 1.0.2", "--set replicaCount=2", "-f missing.yaml"}) {
    const ProgramResult again = Quarx(fmt::format("dorvane upgrade --auto-approve {}", arguments));
    EXPECT_THAT(again,
                Fails("helm release status is pending-upgrade. Please wait until the release status changes"))
        << arguments;
    EXPECT_THAT(again.out, Not(HasSubstr("no need to upgrade"))) << arguments;
  }
  EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(UpgradeTest, AReleaseLeftUninstallingIsToBeUninstalledFirst) {
  Install();
  // The kill comes as the release's record is to be deleted, so the record survives with the
  // status "uninstalling".
  Interrupt("dorvane uninstall --auto-approve",
            {.verb = "delete", .resource = "secrets", .name = "sh.helm.release.v1.dorvane.v1"}, SIGKILL);
  ASSERT_THAT(Get("secrets", "sh.helm.release.v1.dorvane.v1", "dv-system"),
              Holds("metadata: {labels: {status: uninstalling}}"));
  server.ClearRequests();

  // The second command has no --auto-approve, and is to be refused for the status and not for want
  // of an answer.
  for (const char* arguments : {"--version 1.1.0 --auto-approve", "--set replicaCount=2"}) {
    EXPECT_THAT(Quarx(fmt::format("dorvane upgrade {}", arguments)),
                Fails("helm release status is uninstalling. Please fix the release"))
        << arguments;
  }
  EXPECT_THAT(Writes(), IsEmpty());
  // The way out that the refusal points to has to work: the uninstall finishes what was left, and
  // a new install succeeds.
  EXPECT_THAT(Quarx("dorvane uninstall --auto-approve"), Succeeds("done."));
  EXPECT_THAT(Quarx("dorvane install --force"), Succeeds("SUCCESSFULLY"));
}

// Whatever the Helm layer would refuse to upgrade is refused before the operators are stopped, in its words.
TEST_F(UpgradeTest, AStatusThatHelmRefusesIsRefusedBeforeAnyWrite) {
  Install();
  // The ending that "uninstalled" and "unknown" share. A pending status gets other advice, to
  // wait, and a record with no status has an error of its own.
  constexpr char kFix[] =
      ". Please fix the release before upgrading Dorvane,uninstall and install dorvane could be a way to fix "
      "error: release: not in deployed, failed or superseded status";
  const std::pair<const char*, std::string> cases[] = {
      {"uninstalled", fmt::format("helm release status is uninstalled{}", kFix)},
      {"unknown", fmt::format("helm release status is unknown{}", kFix)},
      {"pending-rollback",
       "helm release status is pending-rollback. Please wait until the release status changes to ‘deployed’ "
       "before upgrading Dorvane: release: not in deployed, failed or superseded status"},
      {"", "failed to get Helm release status: release or release info is nil"},
  };
  for (const auto& [status, refusal] : cases) {
    // Each round writes revision 2 over the one before. It is newer than the installed revision 1,
    // so its status is the one that counts.
    StoreRevision(2, status);
    server.ClearRequests();
    for (const char* arguments :
         {"--version 1.1.0 --auto-approve", "--version 1.0.2", "--set replicaCount=2"}) {
      const ProgramResult result = Quarx(fmt::format("dorvane upgrade {}", arguments));
      EXPECT_THAT(result, Fails(refusal)) << status << " " << arguments;
      EXPECT_THAT(result.out, Not(HasSubstr("no need to upgrade"))) << status << " " << arguments;
    }
    EXPECT_THAT(Writes(), IsEmpty()) << status;
  }
  // A failed revision may be upgraded, so the refusals above are due to the status and not to the
  // way the record was stored.
  StoreRevision(2, "failed");
  EXPECT_THAT(Quarx("dorvane upgrade --version 1.1.0 --auto-approve"), Succeeds("SUCCESSFULLY"));
}

TEST_F(UpgradeTest, WhatTheChartsUpgradeRefusesIsRefusedBeforeAnyWrite) {
  server.SetVersion("v1.24.0");
  PublishFaultyCharts();
  Install();
  // The refused upgrades can follow one another on a single installation because none of them
  // writes. The requests are cleared after each, so that a write is reported for the arguments
  // that caused it.
  for (const auto& [arguments, refusal] : kChartFaults) {
    const ProgramResult result =
        Quarx(fmt::format("dorvane upgrade --auto-approve --wait=false {}", arguments));
    EXPECT_THAT(result, Fails(refusal)) << arguments;
    // The refusal must come before the step that stops the operators is even announced.
    EXPECT_THAT(result.out, Not(HasSubstr("Stop Dorvane"))) << arguments;
    EXPECT_THAT(Writes(), IsEmpty()) << arguments;
    server.ClearRequests();
  }
  // An upgrade does succeed on this server, so the refusals do not come from the version that it
  // reports or from the installation.
  EXPECT_THAT(Quarx("dorvane upgrade --auto-approve --version 1.0.4 --set x=1"), Succeeds("SUCCESSFULLY"));
}

TEST_F(UpgradeTest, WhatTheChartsObjectsMeetIsRefusedBeforeAnyWrite) {
  server.SetVersion("v1.24.0");
  PublishObjectFaults();
  Install();
  for (const ObjectFault& fault : kObjectFaults) {
    PrepareObjectFault(fault);
    const ProgramResult result = Quarx(fmt::format(
        "dorvane upgrade --auto-approve --wait=false --version {} {}", fault.version, fault.arguments));
    EXPECT_THAT(result, Fails(fault.refusal)) << fault.version;
    EXPECT_THAT(Writes(), IsEmpty()) << fault.version;
  }
  // One replica after all the cases: no refused upgrade has stopped the manager.
  EXPECT_THAT(Manager(), Holds("spec: {replicas: 1}"));
}

// The definitions of 1.0.17 no longer serve what the current revision holds: once they were in place, the
// upgrade could not go on, nor be run again.
TEST_F(UpgradeTest, ACurrentRevisionThatTheNewDefinitionsCannotServeIsRefusedBeforeAnyWrite) {
  PublishDroppedVersion();
  // The installed revision is the one that holds the v1alpha1 Cluster "old", so the refusal speaks
  // of the current release's manifest and not of the new chart's.
  Install("--version 1.0.16");
  EXPECT_THAT(Quarx("dorvane upgrade --auto-approve --wait=false --version 1.0.17"),
              Fails("unable to build kubernetes objects from current release manifest: resource mapping not "
                    "found for name: \"old\" namespace: \"\": no matches for kind \"Cluster\" in "
                    "version \"apps.dorvane.io/v1alpha1\""));
  EXPECT_THAT(Writes(), IsEmpty());
}

// The object that the chart makes at a version which only the new definitions serve exists already, at the
// version served now, and is not the release's: it is found before the definitions change.
TEST_F(UpgradeTest, AnObjectAtAVersionStillToBeServedIsLookedUpAsTheServerServesItNow) {
  PublishAddedVersion();
  Install();
  // The object is made by hand and so lacks the ownership metadata of a release. Its name is the
  // one that the new chart uses, but it is applied at v1, which the server serves already.
  Apply("{apiVersion: apps.dorvane.io/v1, kind: Cluster, metadata: {name: taken, namespace: dv-system}}");
  server.ClearRequests();
  const ProgramResult result = Quarx("dorvane upgrade --auto-approve --wait=false --version 1.0.18");
  EXPECT_THAT(result, Fails("Unable to continue with update: Cluster \"taken\" in namespace \"dv-system\" "
                            "exists and cannot be imported into the current release: invalid ownership "
                            "metadata"));
  EXPECT_THAT(Writes(), IsEmpty());
  EXPECT_THAT(Manager(), Holds("spec: {replicas: 1}"));
}

// As Helm's storage does, a record that cannot be read is left out, unless it is the last.
// The release's record may hold any text, and what quarx says of it holds nothing that a terminal obeys.
TEST_F(UpgradeTest, ShowsTheVersionOfTheReleaseAsTheViewsShowIt) {
  Install();
  // Both streams are searched for the start of an escape sequence and for two control characters
  // above ASCII: U+009B, which opens a sequence by itself, and U+0085, which ends a line.
  const auto expect_clean = [](const ProgramResult& result) {
    for (const std::string& stream : {result.out, result.err}) {
      EXPECT_THAT(stream, AllOf(Not(HasSubstr("\x1b]")), Not(HasSubstr("\u009b")), Not(HasSubstr("\u0085"))));
    }
  };
  // The same version as it must be printed: the escape character turns into "^[", and U+009B and
  // U+0085 into their codes spelled out.
  const std::string shown = "^[]0;pwn\a\\u009b2J\\u0085";
  StoreRevision(2, "deployed", "\x1b]0;pwn\a\u009b2J\u0085");
  const ProgramResult malformed = Quarx("dorvane upgrade --version 1.1.0", "n\n");
  EXPECT_THAT(malformed, Fails(fmt::format("Malformed version: {}\n", shown)));
  EXPECT_THAT(malformed.out, HasSubstr(fmt::format("Current Dorvane version {}.\n", shown)));
  expect_clean(malformed);

  // Without a question, the steps name it too.
  const ProgramResult approved = Quarx("dorvane upgrade --version 1.1.0 --auto-approve");
  // The version cannot be parsed, but with consent given by flag that does not stop the upgrade.
  EXPECT_THAT(approved, Succeeds("SUCCESSFULLY"));
  EXPECT_THAT(approved.out, AllOf(HasSubstr(fmt::format("Current Dorvane version {}.\n", shown)),
                                  HasSubstr(fmt::format("Stop Dorvane {} ", shown)),
                                  HasSubstr(fmt::format("Conversion old version[{}] CRs", shown))));
  expect_clean(approved);
}

TEST_F(UpgradeTest, ARecordThatCannotBeReadIsLeftOutUnlessItIsTheLast) {
  Install();
  StoreRevision(2, "failed");
  // Revision 1 is damaged, but the sound revision 2 is newer, so the upgrade can go by that one
  // and makes revision 3.
  StoreRevision(1, "deployed", "1.0.2", "H4sIdamaged");
  server.ClearRequests();
  EXPECT_THAT(Quarx("dorvane upgrade --version 1.1.0 --auto-approve"), Succeeds("SUCCESSFULLY"));
  EXPECT_THAT(Get("secrets", "sh.helm.release.v1.dorvane.v3", "dv-system"),
              Holds("metadata: {labels: {status: deployed}}"));

  // Now the damaged record is the newest. Nothing older may stand in for it, as the state of the
  // release is then unknown, so the upgrade is refused.
  StoreRevision(4, "failed", "1.1.0", "H4sIdamaged");
  server.ClearRequests();
  EXPECT_THAT(Quarx("dorvane upgrade --version 1.1.0 --set replicaCount=2 --auto-approve"),
              Fails("the release record sh.helm.release.v1.dorvane.v4 is damaged"));
  EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(UpgradeTest, AnInstallLeftPendingIsToBeMadeAgain) {
  // Killed before the first Deployment exists, the install leaves its only revision pending.
  Interrupt("dorvane install --force", {.verb = "create", .resource = "deployments"}, SIGKILL);
  // The version asked for is the one being installed, yet the answer is about the status and not
  // that there is nothing to upgrade.
  EXPECT_THAT(Quarx("dorvane upgrade --version 1.0.2 --auto-approve"),
              Fails("helm release status is pending-install. Please wait until the release status changes"));
  EXPECT_THAT(Quarx("dorvane uninstall --auto-approve"), Succeeds());
  EXPECT_THAT(Quarx("dorvane install --force"), Succeeds("SUCCESSFULLY"));
}

TEST_F(UpgradeTest, AHangUpWhileWaitingMarksTheRevisionFailed) {
  Install();
  // The signal comes when the chart has been applied and the command is only waiting. SIGHUP is 1,
  // so the status is 129.
  const ProgramResult result = InterruptTheWait("dorvane upgrade --version 1.1.0 --auto-approve", SIGHUP);
  EXPECT_THAT(result, Fails("interrupted by SIGHUP", 129));
  EXPECT_THAT(result.out, AllOf(HasSubstr("Upgrade has been cancelled\n"),
                                EndsWith(" FAIL\n" + std::string(kStoppedByUpgrade))));
  // Failed is a status that a later upgrade accepts; left at pending-upgrade, the release would
  // refuse the command that the output has just named.
  EXPECT_THAT(Get("secrets", "sh.helm.release.v1.dorvane.v2", "dv-system"),
              Holds("metadata: {labels: {status: failed}}"));
}

TEST_F(UpgradeTest, AConstraintThatCannotBeConvertedIsRefusedBeforeAnyWrite) {
  Install("--version 0.8.3");
  // reloadOptions holds a text where the conversion needs a mapping, so this constraint cannot be
  // carried over to the new version.
  Apply(
      "{apiVersion: apps.dorvane.io/v1alpha1, kind: ConfigConstraint, metadata: {name: odd}, "
      "spec: {reloadOptions: text}}");
  server.ClearRequests();
  const ProgramResult result = Quarx("dorvane upgrade --version 0.9.0 --auto-approve");
  EXPECT_THAT(result, Fails("conversion crs failed"));
  // The conversion is worked out before the operators are stopped, so a constraint that it cannot
  // handle costs no downtime.
  EXPECT_THAT(result.out, Not(HasSubstr("Stop Dorvane")));
  EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(UpgradeTest, MigratesTheConfigurationConstraints) {
  Install("--version 0.8.3");
  // "full" sets the fields that the conversion moves or renames, "lost" has next to nothing and
  // will vanish on the way, and "done" already has the annotation of a converted object.
  Apply(R"(
apiVersion: apps.dorvane.io/v1alpha1
kind: ConfigConstraint
metadata: {name: full, labels: {engine: mysql}}
spec:
  reloadOptions: {shellTrigger: {command: [reload], toolsSetup: {mountPoint: /own}}, autoTrigger: {processName: db}}
  selector: {matchLabels: {role: primary}}
  toolsImageSpec: {mountPoint: /tools}
  scriptConfigs: [{scriptConfigMapRef: first}, {scriptConfigMapRef: second}]
  dynamicActionCanBeMerged: true
  downwardAPIOptions: [{name: labels}]
  cfgSchemaTopLevelName: Top
  configurationSchema: {cue: "a: int", schema: {type: object}}
  staticParameters: [port]
  formatterConfig: {format: ini}
---
{apiVersion: apps.dorvane.io/v1alpha1, kind: ConfigConstraint, metadata: {name: lost}, spec: {selector: {}}}
---
{apiVersion: apps.dorvane.io/v1alpha1, kind: ConfigConstraint,
 metadata: {name: done, annotations: {api.dorvane.io/converted: migrated}}})");
  // Deletes the object just as its update arrives, so the update finds nothing to change and the
  // upgrade has to put the constraint back by other means.
  server.OnRequest({.verb = "update", .resource = "configconstraints", .name = "lost"},
                   [&](const ApiRequest&) {
                     server.Remove("configconstraints", "lost");
                     return std::nullopt;
                   });

  ASSERT_THAT(Quarx("dorvane upgrade --version 0.9.0 --auto-approve"),
              Succeeds("Conversion old version[0.8.3] CRs to new version[0.9.0] OK"));
  // Where the old fields meet, one wins: the mount point /tools of toolsImageSpec replaces /own,
  // and of the two scripts only "first" is kept. The selector moves under reloadAction, and
  // reloadOptions must have no value left.
  EXPECT_THAT(Get("configconstraints", "full"), Holds(R"(
    metadata:
      labels: {engine: mysql}
      annotations: {api.dorvane.io/converted: migrated, api.dorvane.io/source: v1alpha1}
    spec:
      reloadOptions: null
      reloadAction:
        shellTrigger: {command: [reload], toolsSetup: {mountPoint: /tools}, scriptConfig: {scriptConfigMapRef: first}}
        autoTrigger: {processName: db}
        targetPodSelector: {matchLabels: {role: primary}}
      mergeReloadAndRestart: true
      downwardAPIChangeTriggeredActions: [{name: labels}]
      parametersSchema: {topLevelKey: Top, cue: "a: int", schemaInJSON: {type: object}}
      staticParameters: [port]
      fileFormatConfig: {format: ini})"));
  // The constraint is there again and marked as converted. Its empty selector gives no
  // reloadAction.
  EXPECT_THAT(
      Get("configconstraints", "lost"),
      Holds("{metadata: {annotations: {api.dorvane.io/converted: migrated}}, spec: {reloadAction: null}}"));
  // An object marked as converted is passed over, so running the migration again does not rewrite
  // it.
  EXPECT_THAT(Writes(), Not(Contains("update configconstraints done")));
}

}  // namespace
}  // namespace quarx
