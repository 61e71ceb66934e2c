#include <algorithm>
#include <atomic>
#include <csignal>
#include <future>
#include <memory>
#include <thread>

#include "lib/base/signals.h"
#include "lib/data/yaml.h"
#include "tests/support/platform.h"

namespace quarx {
namespace {

using ::testing::AllOf;

class InstallTest : public PlatformTest {
 protected:
  // Both find no platform before they begin, and the second meets at its install step a release that the
  // first has made since: it refuses it as a platform that exists, and keeps nothing of its own.
  void ExpectARepeatedInstallation(const ProgramResult& second) const {
    EXPECT_THAT(second,
                Fails("error: Dorvane 1.0.2 already exists, repeated installation is not supported\n"));
    EXPECT_THAT(second.out, Not(HasSubstr(fmt::format("{:<50} OK\n", "Install Dorvane 1.0.2"))));
    const std::string config = HomePath(".quarx/config.yaml");
    if (FileExists(config)) {
      EXPECT_THAT(ReadFile(config), Not(HasSubstr("reg-b.example")));
    }
  }

  // Overrides what the controller says of the add-on mysql.
  void LeaveMysql(const std::string& status) {
    server.OnWrite("addons", [this, status](const Value& addon) {
      if (data::GetString(addon, {"metadata", "name"}) == "mysql") server.Patch("addons", "mysql", status);
    });
  }
};

// Of a move from 0.9 in dv-system.
constexpr char kBeside[] = "dorvane install --force -n new --create-namespace";
constexpr char kStopped[] = "Dorvane 0.9 in namespace \"dv-system\" is stopped";
constexpr char kRunAgain[] =
    ": run \"quarx dorvane install --create-namespace --force --namespace=new\" to go on; it starts Dorvane "
    "0.9 at its end\n";
constexpr char kStartOld[] =
    "dorvane config -n dv-system --set dualOperatorsMode=true,keepAddons=true,keepGlobalResources=true";

TEST_F(InstallTest, InstallsTheDefinitionsThenTheChartAndWaitsForTheEnabledAddons) {
  server.SetVersion("v1.29.3-eks-1");
  const ProgramResult result = Quarx("dv install --force --version v1.1.0");
  ASSERT_THAT(result, Succeeds(fmt::format("{:<50} OK\n", "Create CRDs")));
  EXPECT_THAT(
      result.out,
      AllOf(StartsWith("Dorvane will be installed to namespace \"dv-system\"\nKubernetes version 1.29.3\n"
                       "Kubernetes provider EKS\nquarx version "),
            HasSubstr(fmt::format("Wait for addons to be enabled\n  {:<48} OK\n", "mysql")),
            HasSubstr("\nDorvane 1.1.0 installed to namespace dv-system SUCCESSFULLY!\n\n-> Basic")));
  EXPECT_EQ(Writes().front(), "create customresourcedefinitions clusters.apps.dorvane.io");
  EXPECT_THAT(Manager(), Holds(R"(spec: {template: {spec: {
      containers: [{image: "registry.example/dorvane:1.1.0"}],
      tolerations: [{key: dv-controller, operator: Equal, value: "true", effect: NoSchedule}]}}})"));
  EXPECT_FALSE(FileExists(HomePath(".quarx/config.yaml")));
  EXPECT_EQ(std::ranges::count(files.Paths(), "/country"), 1);

  server.ClearRequests();
  EXPECT_THAT(Quarx("dorvane install"),
              Fails("Dorvane 1.1.0 already exists, repeated installation is not supported"));
  EXPECT_THAT(Writes(), IsEmpty());
}

constexpr char kInstallWithRegistry[] = "dorvane install --force --wait=false --set image.registry=";

// The first deploys its release while the second is under way.
TEST_F(InstallTest, OfTwoInstallsAtOnceOnlyOneSaysThatItInstalled) {
  const std::string crds = ReadFile(SourcePath("tests/support/platform/dorvane_crds.yaml"));
  std::atomic<bool> started = false;
  std::promise<ProgramResult> first;
  files.Handle(CrdsPath("1.0.2"), [&](const HttpRequest&) {
    if (!started.exchange(true)) first.set_value(Quarx(std::string(kInstallWithRegistry) + "reg-a.example"));
    return HttpResponse{.body = crds, .content_type = "application/octet-stream"};
  });
  const ProgramResult second = Quarx(std::string(kInstallWithRegistry) + "reg-b.example");
  EXPECT_THAT(first.get_future().get(), Succeeds(fmt::format("{:<50} OK\n", "Install Dorvane 1.0.2")));
  ExpectARepeatedInstallation(second);
  EXPECT_THAT(ReadFile(HomePath(".quarx/config.yaml")), HasSubstr("reg-a.example"));
  EXPECT_THAT(Manager(),
              Holds(R"(spec: {template: {spec: {containers: [{image: "reg-a.example/dorvane:1.0.2"}]}}})"));
}

// The first records its release just before the second's record, which the server refuses. The first, which
// runs once the second has put its definitions in place, takes those for its own.
TEST_F(InstallTest, OfTwoInstallsWhoseRecordsMeetTheLaterSaysThatTheOtherInstalled) {
  std::atomic<bool> started = false;
  std::promise<ProgramResult> first;
  server.OnRequest(
      {.verb = "create", .resource = "secrets", .name = "sh.helm.release.v1.dorvane.v1"},
      [&](const ApiRequest& request) -> std::optional<HttpResponse> {
        if (!request.dry_run && !started.exchange(true)) {
          first.set_value(Quarx(std::string("--check=false ") + kInstallWithRegistry + "reg-a.example"));
        }
        return std::nullopt;
      });
  const ProgramResult second = Quarx(std::string(kInstallWithRegistry) + "reg-b.example");
  EXPECT_THAT(first.get_future().get(), Succeeds(fmt::format("{:<50} OK\n", "Install Dorvane 1.0.2")));
  ExpectARepeatedInstallation(second);
  EXPECT_THAT(Manager(),
              Holds(R"(spec: {template: {spec: {containers: [{image: "reg-a.example/dorvane:1.0.2"}]}}})"));
}

// The first is still under way, or has failed, when the second comes to its install step: whatever the
// status of its record, it is not one that the second found before it began.
TEST_F(InstallTest, ARecordThatAnotherInstallMadeMeanwhileIsARepeatedInstallationInAnyStatus) {
  const std::string crds = ReadFile(SourcePath("tests/support/platform/dorvane_crds.yaml"));
  for (const char* status : {"pending-install", "failed", "deployed"}) {
    std::atomic<bool> recorded = false;
    files.Handle(CrdsPath("1.0.2"), [&](const HttpRequest&) {
      if (!recorded.exchange(true)) StoreRevision(1, status);
      return HttpResponse{.body = crds, .content_type = "application/octet-stream"};
    });
    server.ClearRequests();
    ExpectARepeatedInstallation(Quarx(std::string(kInstallWithRegistry) + "reg-b.example"));
    EXPECT_THAT(Writes(), IsEmpty()) << status;
    server.Remove("secrets", "sh.helm.release.v1.dorvane.v1", "dv-system");
  }
}

TEST_F(InstallTest, SchedulingFlagsBecomeValues) {
  EXPECT_THAT(Quarx("dorvane install --force --wait=false --pod-anti-affinity Required --topology-keys zone "
                    "--node-labels disk=ssd --tolerations big:NoExecute"),
              Succeeds("\nDorvane 1.0.2 is installing to namespace dv-system.\nYou can check"));
  EXPECT_THAT(data::Get(Manager(), {"spec", "template", "spec"}), Holds(R"(
    tolerations: [{key: big, operator: Exists}, {key: dv-controller}]
    affinity:
      podAntiAffinity: {requiredDuringSchedulingIgnoredDuringExecution: [{topologyKey: zone}]}
      nodeAffinity:
        preferredDuringSchedulingIgnoredDuringExecution:
          - {weight: 100, preference: {matchExpressions: [{key: disk, operator: In, values: [ssd]}]}})"));
}

TEST_F(InstallTest, RefusalsComeBeforeAnyWrite) {
  server.Patch("nodes", "n1", "spec: {taints: [{key: gpu, effect: NoSchedule}]}");
  const std::pair<const char*, const char*> cases[] = {
      {"-n other", "namespace other not found, please use --create-namespace to create it"},
      {"--version 9.9.9", "version 9.9.9 does not exist, please use \"quarx dorvane list-versions --devel\""},
      {"--tolerations oops", "invalid toleration oops"},
      {"now", "now"},
      {"", "Failed items were found"},
  };
  for (const auto& [arguments, message] : cases) {
    EXPECT_THAT(Quarx(fmt::format("dorvane install {}", arguments)), Fails(message)) << arguments;
  }
  env["QUARX_HELM_REPO_URL"] = "http://me:open-sesame@127.0.0.1:1";
  EXPECT_THAT(Quarx("dorvane install --force"),
              Fails("failed to find the chart version: looks like \"http://127.0.0.1:1"));
  EXPECT_THAT(Writes(), IsEmpty());
}

// Also a release whose last record helm's install would refuse, which no operator of the platform shows.
TEST_F(InstallTest, WhatTheChartsInstallRefusesIsRefusedBeforeAnyWrite) {
  server.SetVersion("v1.24.0");
  PublishFaultyCharts();
  for (const auto& [arguments, refusal] : kChartFaults) {
    EXPECT_THAT(Quarx(fmt::format("dorvane install --force --wait=false {}", arguments)), Fails(refusal))
        << arguments;
    EXPECT_THAT(Writes(), IsEmpty()) << arguments;
  }
  for (const char* status : {"uninstalled", "failed", "superseded", "pending-install"}) {
    StoreRevision(1, status);
    server.ClearRequests();
    EXPECT_THAT(Quarx("dorvane install --force --version 1.0.2"),
                Fails("install chart dorvane error: current version not in right status"))
        << status;
    EXPECT_THAT(Writes(), IsEmpty()) << status;
  }
}

TEST_F(InstallTest, WhatTheChartsObjectsMeetIsRefusedBeforeAnyWrite) {
  server.SetVersion("v1.24.0");
  PublishObjectFaults();
  for (const ObjectFault& fault : kObjectFaults) {
    PrepareObjectFault(fault);
    EXPECT_THAT(Quarx(fmt::format("dorvane install --force --wait=false --version {} {}", fault.version,
                                  fault.arguments)),
                Fails(fault.refusal))
        << fault.version;
    EXPECT_THAT(Writes(), IsEmpty()) << fault.version;
  }
}

TEST_F(InstallTest, ABadDefinitionsFileIsNotAppliedInPart) {
  const std::string good = ReadFile(SourcePath("tests/support/platform/dorvane_crds.yaml"));
  const std::pair<HttpResponse, const char*> cases[] = {
      {{.status = 500}, "install crds failed: failed to download CRDs from http"},
      {{.body = good + "---\n{broken"}, "install crds failed: yaml: line"},
      {{.body = good + "---\n<html>"}, "document 7 of the CRD file is not a named object"},
  };
  for (const auto& [response, message] : cases) {
    files.Answer(CrdsPath("1.0.2"), response);
    const ProgramResult result = Quarx("dorvane install --force");
    EXPECT_THAT(result, Fails(message));
    // It is read before the chart is checked against it.
    EXPECT_THAT(result.out, Not(HasSubstr("Create CRDs")));
  }
  EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(InstallTest, WithoutADefinitionsFileThoseInTheClusterServe) {
  Apply(ReadFile(SourcePath("tests/support/platform/dorvane_crds.yaml")));
  files.Answer(CrdsPath("1.0.2"), {.status = 404});
  EXPECT_THAT(
      Quarx("dorvane install --force --check=false"),
      AllOf(Succeeds("dorvane_crds.yaml, please specify the right version"), Succeeds("SUCCESSFULLY")));
}

TEST_F(InstallTest, WhatAFailedInstallLeavesMustBeUninstalledFirst) {
  server.Forbid({.verb = "create", .resource = "deployments"});
  EXPECT_THAT(Quarx("dorvane install --force"), Fails("install chart dorvane error"));
  server.ClearFaults();
  EXPECT_THAT(Quarx("dorvane install --force"),
              AllOf(Fails("there are resources left by previous Dorvane version"),
                    Fails("  clusterroles: dorvane-manager-role\n  customresourcedefinitions: addons.")));
  EXPECT_THAT(Quarx("dorvane uninstall --auto-approve"), Succeeds());
  EXPECT_THAT(Quarx("dorvane install --force"), Succeeds("SUCCESSFULLY"));
}

TEST_F(InstallTest, AnObjectLeftBehindIsNamedOnceThoughTwoSelectorsFindIt) {
  Apply(R"(
{apiVersion: v1, kind: Namespace, metadata: {name: dv-system}}
---
apiVersion: v1
kind: ConfigMap
metadata:
  name: dorvane-left
  namespace: dv-system
  labels: {config.dorvane.io/config-type: tpl, app.kubernetes.io/instance: dorvane, app.kubernetes.io/name: dorvane}
---
{apiVersion: v1, kind: ConfigMap, metadata: {name: dorvane-tpl, namespace: dv-system,
 labels: {config.dorvane.io/config-type: tpl}}})");
  EXPECT_THAT(Quarx("dorvane install --force"), Fails("up\n  configmaps: dorvane-left,dorvane-tpl\n"));
}

TEST_F(InstallTest, ASignalCancelsTheStepAndSetsTheStatus) {
  ProgramResult result = Interrupt("dorvane install --force",
                                   {.verb = "create", .resource = "customresourcedefinitions"}, SIGINT);
  EXPECT_THAT(result, Fails("install crds failed: interrupted by SIGINT", 130));

  result = Interrupt("dorvane install --force", {.verb = "create", .resource = "deployments"}, SIGTERM);
  EXPECT_THAT(result, Fails("interrupted by SIGTERM", 143));
  EXPECT_THAT(result.out, AllOf(HasSubstr("Install has been cancelled\n"), EndsWith(" FAIL\n")));
  EXPECT_THAT(Get("secrets", "sh.helm.release.v1.dorvane.v1", "dv-system"),
              Holds("metadata: {labels: {status: failed}}"));

  EXPECT_THAT(Quarx("dorvane install --force"),
              Fails("there are resources left by previous Dorvane version"));
  ASSERT_THAT(Quarx("dorvane uninstall --auto-approve"), Succeeds("Uninstall Dorvane done."));
  EXPECT_THAT(Quarx("dorvane install --force"), Succeeds("SUCCESSFULLY"));
}

// What a closed terminal sends: the install is cancelled as for a termination request, not left pending.
TEST_F(InstallTest, AHangUpWhileWaitingMarksTheReleaseFailed) {
  const ProgramResult result = InterruptTheWait("dorvane install --force", SIGHUP);
  EXPECT_THAT(result, Fails("interrupted by SIGHUP", 129));
  EXPECT_THAT(result.out, AllOf(HasSubstr("Install has been cancelled\n"), EndsWith(" FAIL\n")));
  EXPECT_THAT(Get("secrets", "sh.helm.release.v1.dorvane.v1", "dv-system"),
              Holds("metadata: {labels: {status: failed}}"));
}

TEST_F(InstallTest, AFailedAddonEndsTheWaitWithItsReasons) {
  LeaveMysql(R"(status: {phase: Failed, conditions: [
      {type: A, status: "True", reason: Fine},
      {type: B, status: "False", reason: NoChart, message: gone, lastTransitionTime: "2024-03-05T14:03:00Z"}]})");
  const ProgramResult result = Quarx("dorvane install --force");
  EXPECT_THAT(result, Fails("some addons are failed to be enabled"));
  EXPECT_THAT(Squeezed(result.out), HasSubstr("\nFailed addons:\nNAME TIME REASON MESSAGE\n"
                                              "mysql Mar 05,2024 14:03 UTC+0000 NoChart gone\n"
                                              "Failed to wait for auto-install addons to be enabled"));
}

TEST_F(InstallTest, ASlowAddonTimesOut) {
  LeaveMysql("status: {phase: Enabling}");
  const ProgramResult result = Quarx("dorvane install --force --timeout 0");
  EXPECT_THAT(result, Fails("timed out waiting for the addons to be enabled"));
  EXPECT_THAT(result.out, HasSubstr("\nEnabling addons: mysql\nPlease wait for a while"));
}

TEST_F(InstallTest, TheAddonWaitCanBeSkipped) {
  LeaveMysql("status: {phase: Failed}");
  EXPECT_THAT(Quarx("dorvane install --force --wait-addons=false"), Succeeds("SUCCESSFULLY"));
}

TEST_F(InstallTest, TheRegistryIsSavedAndUsedAgain) {
  Write(".quarx/config", "# mine\nmine: 1 # one\nIMAGE_REGISTRY: old.example # where images come from\n");
  env["QUARX_HELM_REPO_URL"] = files.Url();
  Install("--set image.registry=new.example");
  EXPECT_EQ(ReadFile(HomePath(".quarx/config")),
            "# mine\nmine: 1 # one\nIMAGE_REGISTRY: new.example # where images come from\n");

  ASSERT_THAT(Quarx("dorvane uninstall --auto-approve"), Succeeds());
  Install();
  EXPECT_THAT(Manager(),
              Holds("spec: {template: {spec: {containers: [{image: 'new.example/dorvane:1.0.2'}]}}}"));
}

TEST_F(InstallTest, TheRegistryOfTheProviderIsSavedInANewFile) {
  server.SetVersion("v1.29.0-gke.1");
  env["QUARX_HELM_REPO_URL"] = files.Url();
  Install();
  EXPECT_EQ(ReadFile(HomePath(".quarx/config.yaml")), "image_registry: docker.io\n");
  // Its other keys may hold a password.
  EXPECT_EQ(Stat(HomePath(".quarx/config.yaml")).permissions, 0600);
}

TEST_F(InstallTest, AConfigurationFileThatWasNotLoadedIsNeverLost) {
  env["QUARX_HOME"] = HomePath("elsewhere");
  const std::string path = Write("elsewhere/config.yaml", "mine: 1\nimage_registry: old.example\n");
  Install("--set image.registry=new.example");
  EXPECT_EQ(ReadFile(path), "mine: 1\nimage_registry: new.example\n");

  ASSERT_THAT(Quarx("dorvane uninstall --auto-approve"), Succeeds());
  WriteFile(path, "mine: [1");
  const ProgramResult result = Quarx("dorvane install --force --set image.registry=new.example");
  EXPECT_THAT(result, Succeeds("SUCCESSFULLY"));
  EXPECT_THAT(result.err, AllOf(HasSubstr(path), HasSubstr("image_registry: new.example")));
  EXPECT_EQ(ReadFile(path), "mine: [1");
}

TEST_F(InstallTest, TheRegistryIsSavedOnlyWhereTheRestOfTheFileReadsAsBefore) {
  env["QUARX_HELM_REPO_URL"] = files.Url();
  // Where nothing follows, the file is to be left as it was.
  const std::pair<std::string, std::string> cases[] = {
      {"{image_registry, a: 1}\n", "{image_registry: \"reg.local\", a: 1}\n"},
      {"z: 1\n? image_registry\n", "z: 1\n? image_registry\n: reg.local\n"},
      {"? helm_repo_url\n: http://127.0.0.1:1\nnote:\n",
       "? helm_repo_url\n: http://127.0.0.1:1\nnote:\nimage_registry: reg.local\n"},
      {"motd: |\n  hello", "motd: |-\n  hello\nimage_registry: reg.local\n"},
      {"motd: |+\n  hello", "motd: |-\n  hello\nimage_registry: reg.local\n"},
      {"image_registry:\n- a\n- b\nz: 1\n", "image_registry:\n  reg.local\nz: 1\n"},
      {"a: &r first\nimage_registry: &r second\nz: *r\n", ""},
      {"note: \"it\\'s mine\"\n", ""},
      {"hosts: [host:]\n", ""},
  };
  const std::string path = HomePath(".quarx/config");
  for (const auto& [before, after] : cases) {
    SCOPED_TRACE(before);
    Write(".quarx/config", before);
    const ProgramResult result = Quarx("dorvane install --force --set image.registry=reg.local");
    EXPECT_THAT(result, Succeeds("SUCCESSFULLY"));
    EXPECT_EQ(ReadFile(path), after.empty() ? before : after);
    if (after.empty()) {
      EXPECT_THAT(result.err,
                  AllOf(HasSubstr("Warning: "), HasSubstr(path), HasSubstr("image_registry: reg.local")));
      // A line added beside the key's own would not be the one that counts.
      EXPECT_THAT(result.err, HasSubstr(Contains(before, "image_registry") ? "in place of the key's own"
                                                                           : "add this line to that file"));
    } else {
      EXPECT_THAT(result.err, Not(HasSubstr("Warning: ")));
    }
    ASSERT_THAT(Quarx("dorvane uninstall --auto-approve"), Succeeds());
  }
}

// Another run that changes the file meanwhile, holding its lock, is waited for, and its change is kept.
TEST_F(InstallTest, TheRegistryIsSavedBesideAChangeMadeMeanwhile) {
  env["QUARX_HELM_REPO_URL"] = files.Url();
  Write(".quarx/config.yaml", "mine: 1\n");
  std::optional<File> lock = LockFile(HomePath(".quarx/config.yaml.lock"));
  Process install(InHome(BuiltProgram("quarx"), "dorvane install --force --set image.registry=reg.local"));
  ASSERT_TRUE(PollUntil(std::chrono::milliseconds(10), std::chrono::minutes(1),
                        [&] { return !Manager().is_null(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Write(".quarx/config.yaml", "mine: 2\n");
  lock.reset();
  EXPECT_THAT(install.Wait(), Succeeds("SUCCESSFULLY"));
  EXPECT_EQ(ReadFile(HomePath(".quarx/config.yaml")), "mine: 2\nimage_registry: reg.local\n");
}

// A lock that another run never lets go of is waited for only as long as Helm's: then the registry is not
// saved, as when the file cannot be written, and the file is left as it is.
TEST_F(InstallTest, ASettingsFileLockedForLongOnlyWarns) {
  env["QUARX_HELM_REPO_URL"] = files.Url();
  Write(".quarx/config.yaml", "mine: 1\n");
  const File lock = LockFile(HomePath(".quarx/config.yaml.lock"));
  const ProgramResult result = Quarx("dorvane install --force --set image.registry=reg.local");
  EXPECT_THAT(result, Succeeds("SUCCESSFULLY"));
  EXPECT_THAT(result.err, AllOf(HasSubstr("Warning: the image registry was not saved in "),
                                HasSubstr("timed out after 30s waiting for the lock"),
                                HasSubstr("image_registry: reg.local")));
  EXPECT_EQ(ReadFile(HomePath(".quarx/config.yaml")), "mine: 1\n");
}

// Once the chart is in, a file that cannot be written, or that is no plain file, fails nothing.
TEST_F(InstallTest, ASettingsFileThatCannotBeReplacedOnlyWarns) {
  env["QUARX_HELM_REPO_URL"] = files.Url();
  MakeDirectories(HomePath(".quarx/config.yaml"));
  const ProgramResult result = Quarx("dorvane install --force --set image.registry=reg.local");
  EXPECT_THAT(result, Succeeds("SUCCESSFULLY"));
  EXPECT_THAT(result.err, AllOf(HasSubstr("Warning: the image registry was not saved in "),
                                HasSubstr("it is no plain file"), HasSubstr("image_registry: reg.local")));
  EXPECT_EQ(Stat(HomePath(".quarx/config.yaml")).kind, FileKind::kDirectory);
}

TEST_F(InstallTest, TheChartGoesWhereTheConnectionFlagsPoint) {
  ApiServer other;
  other.RunControllers();
  Install(fmt::format("--wait=false --server {} --token {} --insecure-skip-tls-verify", other.url(),
                      other.token()));
  EXPECT_THAT(other.Names("deployments"), ElementsAre("dorvane", "dorvane-dataprotection"));
  EXPECT_THAT(Names("deployments"), IsEmpty());
}

TEST_F(InstallTest, TheNewLineGoesBesideTheOldOneWhichAloneCanBeUninstalled) {
  Install("--version 0.9.5");
  Apply(R"(
{apiVersion: apps.dorvane.io/v1, kind: ComponentDefinition, metadata: {name: bare}}
---
{apiVersion: apps.dorvane.io/v1, kind: ComponentDefinition,
 metadata: {name: labelled, labels: {dorvane.io/crd-api-version: v1}}})");
  EXPECT_THAT(Quarx("dorvane install --force"),
              Fails("cannot install Dorvane in the same namespace \"dv-system\" with Dorvane 0.9"));
  const std::string beside = kBeside;
  EXPECT_THAT(Quarx(beside, "no\n"), Fails());
  EXPECT_THAT(Writes(), IsEmpty());

  int64_t replicas_meanwhile = -1;
  server.OnWrite("namespaces", [&](const Value&) {
    replicas_meanwhile = data::GetInt(Manager(), {"spec", "replicas"});
  });
  ASSERT_THAT(Quarx(beside, "Yes\n"),
              AllOf(Succeeds("You will Install Dorvane 1.0.2 When existing Dorvane 0.9.5 \n"),
                    Succeeds("Stop DataProtection 0.9.5"), Succeeds("Start Dorvane 0.9\n")));
  EXPECT_EQ(replicas_meanwhile, 0);
  EXPECT_THAT(Manager(), Holds("spec: {replicas: 1}"));
  EXPECT_THAT(Get("componentdefinitions", "bare"),
              Holds("metadata: {annotations: {dorvane.io/crd-api-version: apps.dorvane.io/v1alpha1}}"));
  EXPECT_THAT(Get("componentdefinitions", "labelled"), Holds("metadata: {annotations: null}"));
  EXPECT_THAT(Quarx("dorvane describe-config -n new --filter webhooks"),
              Succeeds("webhooks.conversionEnabled"));
  EXPECT_THAT(Quarx("dorvane describe-config -n dv-system --filter dualOperatorsMode"), Succeeds("true"));

  // The old one is listed first, and must be left running.
  EXPECT_THAT(Quarx("dorvane upgrade -n new --version 1.1.0 --auto-approve"), Succeeds());
  EXPECT_THAT(Manager(), Holds("spec: {replicas: 1}"));

  EXPECT_THAT(Quarx("dorvane uninstall --auto-approve"),
              Fails("need to manually specify the namespace flag"));
  EXPECT_THAT(Quarx("dorvane uninstall --auto-approve -n new"), Fails("only can uninstall Dorvane 0.9"));
  EXPECT_THAT(Quarx("dorvane uninstall --auto-approve -n dv-system"),
              Succeeds("Uninstall helm release dorvane 0.9"));
  EXPECT_EQ(Manager(), nullptr);
  EXPECT_THAT(Get("addons", "mysql"), Holds("status: {phase: Enabled}"));
  EXPECT_THAT(Quarx("version"), Succeeds("Dorvane: 1.1.0\n"));
}

// Both add-ons were made by hand, and the new chart makes redis, which Helm must then be able to adopt.
TEST_F(InstallTest, AMoveThatTheNewChartRefusesLeavesTheOldLineAsItWas) {
  server.SetVersion("v1.24.0");
  PublishFaultyCharts();
  Install("--version 0.9.5");
  for (const auto& [arguments, refusal] : kChartFaults) {
    const ProgramResult result = Quarx(fmt::format("{} {}", kBeside, arguments), "Yes\n");
    EXPECT_THAT(result, Fails(refusal)) << arguments;
    EXPECT_THAT(Writes(), IsEmpty()) << arguments;
    server.ClearRequests();
  }
  EXPECT_THAT(Manager(), Holds("spec: {replicas: 1}"));
}

// The old release is configured again once the new definitions are in place: a version that they no longer
// serve, which its chart needs, is refused before the first write.
TEST_F(InstallTest, AMoveWhoseDefinitionsDropWhatTheOldChartNeedsLeavesTheOldLineAsItWas) {
  Publish("0.9.6", {{"templates/probe.yaml",
                     R"({{ if not (.Capabilities.APIVersions.Has )"
                     R"("apps.dorvane.io/v1alpha1/Cluster") }}{{ fail "refused" }}{{ end }})"}});
  Install("--version 0.9.6");
  Publish("1.0.6", {});
  files.Serve(CrdsPath("1.0.6"), ReplaceAll(ReadFile(SourcePath("tests/support/platform/dorvane_crds.yaml")),
                                            "    - {<<: *stored, name: v1alpha1, storage: false}\n", ""));
  const ProgramResult result = Quarx(fmt::format("{} --version 1.0.6", kBeside), "Yes\n");
  EXPECT_THAT(result, Fails("execution error at (dorvane/templates/probe.yaml:1:82): refused"));
  EXPECT_THAT(Writes(), IsEmpty());
  EXPECT_THAT(Manager(), Holds("spec: {replicas: 1}"));
}

// The objects that the new line takes over from the old one are no conflict, but those of another release
// are.
TEST_F(InstallTest, AMoveOntoAChartWhoseObjectsAreAnothersLeavesTheOldLineAsItWas) {
  PublishObjectFaults();
  Install("--version 0.9.5");
  const ObjectFault& another = kObjectFaults[1];
  PrepareObjectFault(another);
  EXPECT_THAT(Quarx(fmt::format("{} --version {}", kBeside, another.version), "Yes\n"),
              Fails(another.refusal));
  EXPECT_THAT(Writes(), IsEmpty());
  EXPECT_THAT(Manager(), Holds("spec: {replicas: 1}"));
}

// What the steps after the stop work on is read before it: a read that fails leaves the old operators
// running.
TEST_F(InstallTest, AMoveWhoseReadFailsLeavesTheOldOperatorsRunning) {
  Install("--version 0.9.5");
  server.Inject({.verb = "list", .resource = "componentdefinitions"}, Fault::Refuse(500, "etcd is away"));
  const ProgramResult result = Quarx(kBeside, "Yes\n");
  EXPECT_THAT(result, Fails("etcd is away"));
  EXPECT_THAT(result.out, Not(HasSubstr("Stop Dorvane")));
  EXPECT_THAT(Manager(), Holds("spec: {replicas: 1}"));
}

TEST_F(InstallTest, TheNewLineTakesOverTheGlobalObjectsThatTheOldChartDidNotMake) {
  Install("--version 0.9.5");
  Apply(R"(
{apiVersion: extensions.dorvane.io/v1alpha1, kind: Addon, metadata: {name: qdrant}}
---
{apiVersion: extensions.dorvane.io/v1alpha1, kind: Addon, metadata: {name: redis}})");
  const std::string beside = fmt::format("{} --set moreAddons={{redis}}", kBeside);
  server.Inject({.verb = "patch", .resource = "addons", .name = "redis"}, Fault::Refuse(500, "etcd is away"));
  const ProgramResult failed = Quarx(beside, "Yes\n");
  EXPECT_THAT(failed, Fails("failed to change the release owner of Addon redis: etcd is away"));
  EXPECT_THAT(failed.out, EndsWith(fmt::format("\n{}: run \"quarx dorvane install --create-namespace --force "
                                               "--namespace=new --set='moreAddons={{redis}}'\" to go on; it "
                                               "starts Dorvane 0.9 at its end\n",
                                               kStopped)));
  EXPECT_THAT(Manager(), Holds("spec: {replicas: 0}"));
  server.ClearFaults();

  ASSERT_THAT(Quarx(beside, "Yes\n"), AllOf(Succeeds("Change the release owner for the global resources\n"),
                                            Succeeds("Start Dorvane 0.9\n")));
  for (const char* addon : {"qdrant", "redis"}) {
    EXPECT_THAT(Get("addons", addon), Holds(R"(metadata:
      labels: {app.kubernetes.io/managed-by: Helm}
      annotations: {meta.helm.sh/release-name: dorvane, meta.helm.sh/release-namespace: new})"))
        << addon;
  }
  EXPECT_THAT(Get("addons", "redis"), Holds("spec: {install: {enabled: false}}"));
  EXPECT_THAT(Manager(), Holds("spec: {replicas: 1}"));
}

// Once there is a new release, the install is refused: what goes on is an upgrade of it, if it failed, and
// then the old release's configuration.
TEST_F(InstallTest, AMoveCutShortAfterTheOldOperatorsStoppedSaysHowTheyStartAgain) {
  Install("--version 0.9.5");
  const ProgramResult interrupted =
      Interrupt(kBeside, {.verb = "patch", .resource = "storageproviders"}, SIGTERM, "Yes\n");
  EXPECT_THAT(interrupted, Fails("interrupted by SIGTERM", 143));
  EXPECT_THAT(interrupted.out, EndsWith(fmt::format("\n{}{}", kStopped, kRunAgain)));

  server.Forbid({.verb = "create", .resource = "deployments"});
  const ProgramResult failed = Quarx(kBeside, "Yes\n");
  EXPECT_THAT(failed, Fails("install chart dorvane error"));
  EXPECT_THAT(failed.out, EndsWith(fmt::format(
                              "\n{}, and the release dorvane in namespace \"new\" is failed, which another "
                              "install would refuse: run \"quarx dorvane upgrade -n new --version 1.0.2\" "
                              "to repeat it, and then \"quarx {}\" to start Dorvane 0.9\n",
                              kStopped, kStartOld)));
  server.ClearFaults();
  EXPECT_THAT(Quarx(kBeside, "Yes\n"), Fails("need to manually specify the namespace flag"));
  EXPECT_THAT(Manager(), Holds("spec: {replicas: 0}"));

  EXPECT_THAT(Quarx("dorvane upgrade -n new --version 1.0.2", "yes\n"), Succeeds("SUCCESSFULLY"));
  EXPECT_THAT(Quarx(kStartOld), Succeeds());
  EXPECT_THAT(Manager(), Holds("spec: {replicas: 1}"));
  EXPECT_THAT(Get("deployments", "dorvane", "new"), Holds("spec: {replicas: 1}"));
}

// A server that no longer answers is not waited for: what became of the new release is not known, and the
// line names what starts the old operators whatever it was.
TEST_F(InstallTest, AMoveCutShortWhenTheServerHasStoppedAnsweringSaysHowTheOldOperatorsStart) {
  Install("--version 0.9.5");
  const ProgramResult interrupted =
      InterruptAndFallSilent(kBeside, {.verb = "patch", .resource = "storageproviders"}, SIGTERM, "Yes\n");
  EXPECT_THAT(interrupted, Fails("interrupted by SIGTERM", 143));
  EXPECT_THAT(interrupted.out,
              EndsWith(fmt::format("\n{}: run \"quarx {}\" to start it\n", kStopped, kStartOld)));
  EXPECT_THAT(Quarx(kStartOld), Succeeds());
  EXPECT_THAT(Manager(), Holds("spec: {replicas: 1}"));
}

TEST_F(InstallTest, AMoveWhoseAddonsFailLeavesOnlyTheOldOperatorsToStart) {
  Install("--version 0.9.5");
  LeaveMysql("status: {phase: Failed}");
  const ProgramResult result = Quarx(kBeside, "Yes\n");
  EXPECT_THAT(result, Fails("some addons are failed to be enabled"));
  EXPECT_THAT(result.out, EndsWith(fmt::format("\n{}: run \"quarx {}\" to start it\n", kStopped, kStartOld)));
  EXPECT_THAT(Quarx(kStartOld), Succeeds());
  EXPECT_THAT(Manager(), Holds("spec: {replicas: 1}"));
}

// The lines that say how to go on name commands for the cluster of the move, which is not the current one.
TEST_F(InstallTest, AMoveCutShortNamesCommandsForItsOwnCluster) {
  Install("--version 0.9.5");
  const ApiServer other;
  WriteFile(HomePath(".kube/config"), KubeconfigOf({{"a", &server}, {"b", &other}}, "b"), 0600);
  const std::string beside = fmt::format("--context a {}", kBeside);
  const ProgramResult interrupted =
      Interrupt(beside, {.verb = "patch", .resource = "storageproviders"}, SIGTERM, "Yes\n");
  EXPECT_THAT(
      interrupted.out,
      EndsWith(fmt::format("\n{}: run \"quarx dorvane install --create-namespace --force --namespace=new "
                           "--context=a\" to go on; it starts Dorvane 0.9 at its end\n",
                           kStopped)));
  LeaveMysql("status: {phase: Failed}");
  const std::string start = fmt::format("{} --context=a", kStartOld);
  EXPECT_THAT(Quarx(beside, "Yes\n").out,
              EndsWith(fmt::format("\n{}: run \"quarx {}\" to start it\n", kStopped, start)));
  EXPECT_THAT(Quarx(start), Succeeds());
  EXPECT_THAT(Manager(), Holds("spec: {replicas: 1}"));
}

// The install fails, and so does the record of its failure: the release is left pending-install. The line
// that tells how the old operators start again must name a command that then goes through.
TEST_F(InstallTest, AMoveWhoseFailureWasNotRecordedNamesACommandThatGoesOn) {
  Install("--version 0.9.5");
  server.Forbid({.verb = "create", .resource = "deployments"});
  const auto refusing = std::make_shared<std::atomic<bool>>(true);
  server.OnRequest(
      {.verb = "update", .resource = "secrets"},
      [refusing](const ApiRequest& request) -> std::optional<HttpResponse> {
        if (!*refusing || data::GetString(request.document, {"metadata", "labels", "status"}) != "failed") {
          return std::nullopt;
        }
        return Fault::Refuse(500, "etcd is away").response;
      });
  const ProgramResult failed = Quarx(kBeside, "Yes\n");
  EXPECT_THAT(failed, Fails("install chart dorvane error"));
  *refusing = false;
  server.ClearFaults();
  const std::string last = failed.out.substr(failed.out.rfind('\n', failed.out.size() - 2) + 1);
  ASSERT_THAT(last, StartsWith(kStopped)) << failed.out;
  const std::string::size_type from = last.find("run \"quarx ");
  ASSERT_NE(from, std::string::npos) << last;
  const std::string command = last.substr(from + 11, last.find('"', from + 11) - from - 11);
  EXPECT_THAT(Quarx(command, "yes\n"), Succeeds()) << last;
}

}  // namespace
}  // namespace quarx
