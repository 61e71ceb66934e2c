/*
 * Drives the built program's uninstall command end to end against a test API server and judges it
 * by exit status, printed text, log and what is left on the server. The fixture installs the
 * platform anew for each test, so the tests start from a full installation and add only the
 * objects or faults that they are about. Faults and signals are armed on the server before the
 * command runs, because they act on a request that it will send. Several tests then run the
 * command again: an uninstall that was cut short must be able to finish later.
 */
#include <chrono>
#include <csignal>
#include <future>
#include <thread>

#include "tests/support/platform.h"

namespace quarx {
namespace {

using ::testing::AllOf;

// Consent is given by flag here, so a run with this command needs no input.
constexpr char kUninstall[] = "dorvane uninstall --auto-approve";

class UninstallTest : public PlatformTest {
 protected:
  // With prometheus enabled there are two addons to disable, mysql and prometheus, and the addon
  // tests count on both.
  UninstallTest() { Install("--set prometheus.enabled=true"); }

  // The claim carries the label of the mysql addon, but the volume has none: only the claim's
  // volumeName ties the disk to the platform. An uninstall that is to remove volumes must
  // therefore learn their names before it deletes the claims.
  void AddVolume() {
    Apply(R"(
{apiVersion: v1, kind: PersistentVolumeClaim, spec: {volumeName: disk},
 metadata: {name: data, namespace: dv-system, labels: {app.kubernetes.io/instance: dv-addon-mysql}}}
---
{apiVersion: v1, kind: PersistentVolume, metadata: {name: disk}})");
  }
};

TEST_F(UninstallTest, RemovesAllButVolumesTheNamespaceAndWhatIsNotOurs) {
  AddVolume();
  // Each object tests one rule. "rules" is known by its release label alone, "theirs" has no label
  // and must stay, and "twice" matches by two labels, yet is one object to remove. The finalizers
  // on "twice" and "old" make a server keep an object after its delete until they are cleared, so
  // a plain delete would leave both behind.
  Apply(R"(
{apiVersion: v1, kind: ConfigMap, metadata: {name: rules, namespace: dv-system, labels: {release: dv-addon-prometheus}}}
---
{apiVersion: v1, kind: ConfigMap, metadata: {name: theirs, namespace: dv-system}}
---
{apiVersion: v1, kind: ConfigMap, metadata: {name: twice, namespace: dv-system, finalizers: [dorvane.io/held],
  labels: {config.dorvane.io/config-type: tpl, app.kubernetes.io/instance: dorvane}}}
---
{apiVersion: apps.dorvane.io/v1beta1, kind: ConfigConstraint, metadata: {name: old, finalizers: [dorvane.io/held]}})");

  const ProgramResult result = Quarx("dorvane uninstall", "Uninstall-dorvane\nuninstall-dorvane\n");
  // A step's name is padded to 50 columns: this one has 36 characters, so 14 spaces of padding and
  // one more stand before OK.
  EXPECT_THAT(result, AllOf(Succeeds("Uninstall Dorvane in namespace \"dv-system\"\n"),
                            Succeeds(fmt::format("{:<50} OK\n", "Uninstall helm release dorvane 1.0.2"))));
  EXPECT_THAT(result.out, EndsWith("Uninstall Dorvane done.\n"));
  EXPECT_THAT(InstalledObjects(), IsEmpty());
  EXPECT_THAT(Names("configmaps"), ElementsAre("theirs"));
  EXPECT_THAT(Names("persistentvolumeclaims"), ElementsAre("data"));
  EXPECT_THAT(Names("persistentvolumes"), ElementsAre("disk"));
  EXPECT_NE(Get("namespaces", "dv-system"), nullptr);
  // The constraint is gone by now, so its patch is read from the recorded requests. "old" was
  // applied without a spec, so the format comes from the uninstall itself. With no such patch,
  // at(0) throws and the test fails.
  EXPECT_THAT(server.Requests({.verb = "patch", .resource = "configconstraints"}).at(0).document,
              Holds("spec: {fileFormatConfig: {format: yaml}}"));
}

TEST_F(UninstallTest, RemovesVolumesAndTheNamespaceOnRequest) {
  AddVolume();
  // With --wait=false the command returns while objects may still be going, so it ends with a hint
  // on how to follow them and not with "done."
  EXPECT_THAT(
      Quarx("dorvane uninstall --auto-approve --remove-pvcs --remove-pvs --remove-namespace --wait=false"),
      AllOf(Succeeds("Uninstall Dorvane addons"), Succeeds("Remove persistentvolumeclaims"),
            Succeeds("Dorvane is uninstalling, run")));
  EXPECT_THAT(Names("persistentvolumes"), IsEmpty());
  EXPECT_EQ(Get("namespaces", "dv-system"), nullptr);
}

TEST_F(UninstallTest, RefusesWithoutConsentAndWhileThereAreClustersOrBackups) {
  // A plain "yes" is no consent: the prompt wants the command's own words.
  EXPECT_THAT(Quarx("dorvane uninstall", "yes\n"), Fails());
  // The clusters are in different namespaces, so the check has to look beyond the platform's own.
  Apply(R"(
{apiVersion: apps.dorvane.io/v1, kind: Cluster, metadata: {name: c1}}
---
{apiVersion: apps.dorvane.io/v1, kind: Cluster, metadata: {name: c2, namespace: shop}}
---
{apiVersion: dataprotection.dorvane.io/v1alpha1, kind: Backup, metadata: {name: b1}})");
  EXPECT_THAT(Quarx(kUninstall), Fails("need to be removed first\n  clusters: c1 c2\n  backups: b1\n"));
  // If clusters cannot be read, the uninstall must stop and not take it that there are none.
  server.Forbid({.resource = "clusters"});
  EXPECT_THAT(Quarx(kUninstall), Fails("Forbidden"));
  EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(UninstallTest, AnAddonThatFailsStopsItBeforeAnythingIsRemoved) {
  // Plays a controller that cannot disable mysql: as soon as an addon is written, mysql is
  // reported as Failed.
  server.OnWrite("addons", [&](const Value&) { server.Patch("addons", "mysql", "status: {phase: Failed}"); });
  const ProgramResult result = Quarx(kUninstall);
  EXPECT_THAT(result, Fails("some addons are failed to disabled"));
  EXPECT_THAT(result.out,
              EndsWith("Failed to uninstall addons, run \"quarx dorvane uninstall\" to retry.\n"));
  // ElementsAre takes the whole list, so these two patches are the only writes. Both addons are
  // asked to go before the failure of one is acted on.
  EXPECT_THAT(Writes(), ElementsAre("patch addons mysql", "patch addons prometheus"));
}

TEST_F(UninstallTest, AddonsThatCannotBeListedOrDisabledStopItAndAreLogged) {
  server.Forbid({.verb = "list", .resource = "addons"});
  EXPECT_THAT(Quarx(kUninstall), Fails("Forbidden"));
  server.ClearFaults();
  server.Forbid({.verb = "patch", .resource = "addons", .name = "mysql"});
  EXPECT_THAT(Quarx(kUninstall), Fails("Forbidden"));
  // The refusal for mysql does not keep prometheus from being disabled, but the manager stays,
  // since the steps after the addons are not begun.
  EXPECT_THAT(Get("addons", "prometheus"), Holds("status: {phase: Disabled}"));
  EXPECT_NE(Manager(), nullptr);
  // One message comes from each of the two runs above, so the log must hold both.
  EXPECT_THAT(Log(), AllOf(HasSubstr("Failed to get Dorvane addons "),
                           HasSubstr("Failed to uninstall Dorvane addon mysql ")));
}

TEST_F(UninstallTest, AFailedStepFailsTheCommandAfterTheOthersHaveRun) {
  server.Forbid({.verb = "delete", .resource = "customresourcedefinitions"});
  const ProgramResult result = Quarx(kUninstall);
  EXPECT_THAT(result, Fails("forbidden"));
  EXPECT_THAT(result.out, AllOf(HasSubstr(" FAIL\n  customresourcedefinitions"), Not(HasSubstr("done."))));
  // The release's records are gone although an earlier step failed, which is why the next run
  // cannot locate the platform's data and has to go by the objects alone.
  EXPECT_THAT(Names("secrets"), IsEmpty());

  server.ClearFaults();
  EXPECT_THAT(Quarx(kUninstall), AllOf(Succeeds("failed to locate Dorvane meta"), Succeeds("done.")));
  EXPECT_THAT(InstalledObjects(), IsEmpty());
}

TEST_F(UninstallTest, ASignalEndsItWithoutFurtherSteps) {
  const ProgramResult result = Interrupt(kUninstall, {.verb = "delete", .resource = "clusterroles"}, SIGTERM);
  // The status is 128 plus the signal's number: SIGTERM is 15, which gives 143.
  EXPECT_THAT(result, Fails("the uninstall was interrupted by SIGTERM, and these steps are left:\n"
                            "  Remove clusterroles\n",
                            143));
  EXPECT_THAT(result, Fails("  Uninstall helm release dorvane 1.0.2\n  Remove helm repo dorvane\n"
                            "run \"quarx dorvane uninstall -n dv-system --auto-approve\" to finish it\n",
                            143));
  // The step that the signal met counts as failed, and the next one is not even announced.
  EXPECT_THAT(result.out, AllOf(HasSubstr(" FAIL\n"), Not(HasSubstr("Remove deployments"))));
  EXPECT_THAT(Names("deployments"), Not(IsEmpty()));
  EXPECT_THAT(Quarx(kUninstall), Succeeds("done."));
  EXPECT_THAT(InstalledObjects(), IsEmpty());
}

// The platform is on both clusters of the kubeconfig, and the command that finishes the uninstall must go
// to the one that it began on, which is not the current one.
TEST_F(UninstallTest, TheCommandThatFinishesItGoesToTheClusterThatItBeganOn) {
  ApiServer other;
  other.RunControllers();
  WriteFile(HomePath(".kube/config"), KubeconfigOf({{"a", &server}, {"b", &other}}, "b"), 0600);
  // No context is given, so this install goes to b, the current one; the fixture's own went to the
  // other server.
  ASSERT_THAT(Quarx("dorvane install --force --wait=false"), Succeeds());

  const ProgramResult result = Interrupt(fmt::format("--context a {}", kUninstall),
                                         {.verb = "delete", .resource = "clusterroles"}, SIGINT);
  const std::string command = "dorvane uninstall -n dv-system --auto-approve --context=a";
  ASSERT_THAT(result, Fails(fmt::format("run \"quarx {}\" to finish it\n", command), 130));
  EXPECT_THAT(Quarx(command), Succeeds("done."));
  EXPECT_THAT(InstalledObjects(), IsEmpty());
  EXPECT_THAT(other.Names("deployments"), ElementsAre("dorvane", "dorvane-dataprotection"));
}

// Objects that were never gathered are left as one step, beside none of their kinds.
TEST_F(UninstallTest, ASignalWhileTheObjectsAreGatheredLeavesThemAsOneStep) {
  const ProgramResult result = Interrupt(kUninstall, {.verb = "list", .resource = "clusterroles"}, SIGTERM);
  EXPECT_THAT(result, Fails("the uninstall was interrupted by SIGTERM, and these steps are left:\n"
                            "  Remove the objects of Dorvane\n  Uninstall helm release dorvane 1.0.2\n",
                            143));
  EXPECT_THAT(Quarx(kUninstall), Succeeds("done."));
  EXPECT_THAT(InstalledObjects(), IsEmpty());
}

// Helm runs on to its end: its step is done, and what follows it is left.
TEST_F(UninstallTest, ASignalLetsHelmFinishAndTellsWhatIsLeft) {
  // The handler is registered before the process exists, so it gets the process through a promise.
  // The future is shared because it may be read at each matching request, where a plain one can be
  // read once.
  std::promise<const Process*> started;
  server.OnRequest({.verb = "update", .resource = "secrets"},
                   [process = started.get_future().share()](const ApiRequest&) {
                     // This blocks until set_value below, so an early request cannot meet an unset
                     // pointer.
                     process.get()->Signal(SIGINT);
                     // The answer waits, so that the signal is taken while Helm is still at work, however
                     // slowly the program's signal thread is scheduled.
                     std::this_thread::sleep_for(std::chrono::milliseconds(300));
                     return std::nullopt;
                   });
  Process process(InHome(BuiltProgram("quarx"), fmt::format("{} --remove-namespace", kUninstall)));
  started.set_value(&process);
  const ProgramResult result = process.Wait();
  // The whole error stream is compared. The namespace has a command of its own, as the uninstall's
  // flag alone is not relied on to remove it.
  EXPECT_EQ(result.err,
            "error: the uninstall was interrupted by SIGINT, and these steps are left:\n"
            "  Remove helm repo dorvane\n"
            "  Remove namespace dv-system\n"
            "run \"quarx dorvane uninstall -n dv-system --auto-approve --remove-namespace\" and \"kubectl "
            "delete namespace dv-system\" to finish it\n");
  EXPECT_EQ(result.status, 130);
  EXPECT_THAT(result.out, AllOf(HasSubstr("Uninstall has been cancelled\n"),
                                EndsWith(fmt::format("{:<50} OK\n", "Uninstall helm release dorvane 1.0.2")),
                                Not(HasSubstr("FAIL"))));
  EXPECT_THAT(InstalledObjects(), IsEmpty());
  EXPECT_NE(Get("namespaces", "dv-system"), nullptr);
  // The release is gone, yet the repo step is still found and done.
  EXPECT_THAT(Quarx(kUninstall), AllOf(Succeeds("Remove helm repo dorvane"), Succeeds("done.")));
}

}  // namespace
}  // namespace quarx
