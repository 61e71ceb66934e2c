/*
 * Installs, upgrades and uninstalls a small chart against a test API server, with the chart served
 * from a local repository. The chart writes its final values into a config map and brings a
 * definition whose only property differs by version, so a test can read from the cluster which
 * values and which version arrived. Faults and hooks on the server place refusals, rival installs
 * and signals at an exact request. The last test covers the retry rule by itself, with no cluster.
 */
#include <csignal>
#include <future>
#include <iostream>
#include <semaphore>
#include <sstream>

#include <unistd.h>

#include "lib/data/json.h"
#include "lib/helm/registry.h"
#include "lib/net/http.h"
#include "src/util/helm/install.h"
#include "src/util/helm/repo.h"
#include "src/util/helm/retry.h"
#include "tests/support/charts.h"

namespace quarx::util::helm {
namespace {

using namespace std::chrono_literals;

// The template puts all values into the config map's data as JSON, where tests read what the chart
// really received. The comment at its end shows the Kubernetes version that rendering assumed.
StringMap ChartFiles(std::string_view values, std::string_view crd_property) {
  return {{"values.yaml", std::string(values)},
          {"templates/values.yaml",
           "apiVersion: v1\nkind: ConfigMap\nmetadata: {name: values}\ndata: {{ toJson .Values }}\n"
           "# {{ .Capabilities.KubeVersion.Version }}"},
          {"crds/widget.yaml", fmt::format(R"(apiVersion: apiextensions.k8s.io/v1
kind: CustomResourceDefinition
metadata: {{name: widgets.example.io}}
spec:
  group: example.io
  scope: Cluster
  names: {{plural: widgets, kind: Widget}}
  versions:
  - {{name: v1, served: true, storage: true, schema: {{openAPIV3Schema: {{properties: {{{}: {{type: string}}}}}}}}}})",
                                           crd_property)}};
}

class HelmInstallTest : public HelmTest {
 protected:
  HelmInstallTest() {
    ServeCharts(files, {{"app", "1.0.0", ChartFiles("{a: old, b: old, c: old}", "size")},
                        {"app", "2.0.0", ChartFiles("{a: new, b: new, c: new, d: new}", "colour")}});
    AddRepo({.name = "main", .url = files.Url()});
  }

  // Writes the status straight into the stored record, to reach states that a finished command
  // does not leave.
  void SetStatus(const std::string& status) {
    Release release = GetHelmRelease(config, "r");
    release.info.status = status;
    NewActionConfig(config)->storage->Update(release);
  }

  Config config = NewConfig("ns", "", "", false);
  InstallOpts opts{
      .name = "r", .chart = "main/app", .namespace_ = "ns", .version = "1.0.0", .create_namespace = true};
};

TEST_F(HelmInstallTest, AnUpgradeKeepsTheOldValuesAndUpdatesTheCrds) {
  opts.value_opts.values = {"a=first,b=first"};
  opts.Install(config);
  opts.version = "2.0.0";
  opts.value_opts.values = {"a=second"};
  opts.Upgrade(config);
  // a comes from this upgrade and b from the values of the install. c keeps the default of the old
  // chart although the new one says otherwise, and d, unknown before, takes the new default.
  const char* expected = "{a: second, b: first, c: old, d: new}";
  EXPECT_THAT(data::Get(Get("configmaps", "values", "ns"), {"data"}), Holds(expected));
  EXPECT_THAT(Value(GetValues("r", config)), Holds(expected));
  // Helm leaves existing definitions alone on an upgrade, so this change shows that Upgrade
  // applies them itself.
  EXPECT_THAT(
      Only("customresourcedefinitions"),
      Holds("spec: {versions: [{schema: {openAPIV3Schema: {properties: {colour: {}, size: null}}}}]}"));
}

TEST_F(HelmInstallTest, AnUpgradeWaitsUntilItsCrdsAreEstablished) {
  opts.Install(config);
  opts.version = "2.0.0";
  // Once the definition is written, the first look at it finds no status, so it does not count as
  // established, and the next look is refused. The error "asked again" thus proves that the
  // upgrade kept waiting instead of going on.
  server.OnWrite("customresourcedefinitions", [&](const Value& crd) {
    Value pending = crd;
    data::Remove(pending, {"status"});
    server.Inject({.verb = "get", .resource = "customresourcedefinitions"},
                  Fault::Answer({.body = data::ToJson(pending)}), {.count = 1});
    server.Inject({.verb = "get", .resource = "customresourcedefinitions"},
                  Fault::Refuse(403, "asked again"));
  });
  EXPECT_EQ(ErrorOf([&] { opts.Upgrade(config); }), "failed to update CRD crds/widget.yaml: asked again");
}

TEST_F(HelmInstallTest, AnUpgradeWithoutAVersionStaysAtTheAppVersion) {
  opts.Install(config);
  opts.version = "";
  opts.Upgrade(config);
  // The repository also offers 2.0.0, so an empty version must not mean the newest one here.
  EXPECT_EQ(GetHelmRelease(config, "r").chart.metadata.version, "1.0.0");

  opts.version = "2.0.0";
  server.Forbid({.verb = "patch", .resource = "customresourcedefinitions"});
  EXPECT_THAT(ErrorOf([&] { opts.Upgrade(config); }), StartsWith("failed to update CRD crds/widget.yaml: "));
  // Install made revision 1 and the first upgrade revision 2. No third is recorded, because the
  // definitions are updated before the release is.
  EXPECT_EQ(GetHelmRelease(config, "r").version, 2);
}

TEST_F(HelmInstallTest, TheStatusDecidesWhatIsAllowed) {
  EXPECT_EQ(ErrorOf([&] { opts.Upgrade(config); }), "release: not found");
  opts.Install(config);
  server.ClearRequests();
  // The release is already deployed, so Install returns it at revision 1 without loading the
  // chart, whose path does not exist.
  EXPECT_EQ((InstallOpts{.name = "r", .chart = "./missing"}.Install(config).version), 1);
  EXPECT_THAT(Writes(), IsEmpty());
  // For a caller that found no release before it began, a deployed one is another's.
  InstallOpts refusing = opts;
  refusing.on_deployed = OnDeployed::kRefuse;
  for (const auto& attempt : std::initializer_list<std::function<void()>>{
           [&] { refusing.Install(config); }, [&] { refusing.CheckInstall(config); }}) {
    try {
      attempt();
      ADD_FAILURE() << "not refused";
    } catch (const Error& error) {
      EXPECT_EQ(error.message(), "install chart r error: release: already exists");
      // The error carries the version of the chart found, so that a caller can tell what is
      // deployed without reading the message.
      ASSERT_NE(error.Find<ErrDeployed>(), nullptr);
      EXPECT_EQ(error.Find<ErrDeployed>()->version, "1.0.0");
    }
  }
  EXPECT_THAT(Writes(), IsEmpty());

  // Each status comes with the start of what Upgrade answers. A failed release may be upgraded,
  // whereas Install refuses all three.
  const std::pair<std::string, std::string_view> cases[] = {
      {"pending-upgrade", "helm release status is pending-upgrade. Please wait until"},
      {"uninstalling", "helm release status is uninstalling. Please fix the release"},
      {"failed", "(no error)"},
  };
  for (const auto& [status, upgrade] : cases) {
    SetStatus(status);
    EXPECT_THAT(ErrorOf([&] { opts.Install(config); }),
                StartsWith("install chart r error: current version not in right status"));
    EXPECT_THAT(ErrorOf([&] { opts.Upgrade(config); }), StartsWith(upgrade));
  }
}

// For a caller that found no record of the name before it began, a release in any status is another
// install's: one found at the start, and one recorded between the look for it and the check's own.
TEST_F(HelmInstallTest, ForACallerThatFoundNoRecordAnyReleaseIsAnothers) {
  InstallOpts refusing = opts;
  refusing.on_deployed = OnDeployed::kRefuseAny;
  const auto expect_refused = [&](const std::function<void()>& attempt) {
    try {
      attempt();
      ADD_FAILURE() << "not refused";
    } catch (const Error& error) {
      EXPECT_THAT(error.message(), StartsWith("install chart r error: release: already exists"));
      ASSERT_NE(error.Find<ErrDeployed>(), nullptr);
      EXPECT_EQ(error.Find<ErrDeployed>()->version, "1.0.0");
    }
  };

  std::atomic<int> reads = 0;
  server.OnRequest({.verb = "list", .resource = "secrets"},
                   [&](const ApiRequest&) -> std::optional<HttpResponse> {
                     // The first listing finds nothing, and the rival install slips in just before
                     // the second is answered. The nested install lists secrets too, but the count
                     // passes 2 only once, so it starts no further install.
                     if (++reads == 2) opts.Install(config);
                     return std::nullopt;
                   });
  expect_refused([&] { refusing.CheckInstall(config); });
  // Even a failed release is refused in this mode.
  SetStatus("failed");
  // Forgets the writes of the rival install and of the status change, so that the check below sees
  // only those of the refused attempt.
  server.ClearRequests();
  expect_refused([&] { refusing.Install(config); });
  EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(HelmInstallTest, ADryRunTouchesNoCluster) {
  opts.dry_run = opts.include_crd = opts.atomic = true;
  const std::string manifest = opts.Install(NewFakeConfig("ns")).manifest;
  EXPECT_THAT(manifest, HasSubstr("widgets.example.io"));
  // With no cluster to ask, rendering assumes this fixed Kubernetes version.
  EXPECT_THAT(manifest, HasSubstr("# v99.99.0"));
  // The fake configurations share one action configuration, whatever their namespace.
  EXPECT_EQ(NewActionConfig(NewFakeConfig("a")), NewActionConfig(NewFakeConfig("b")));

  opts.output_dir = HomePath("out");
  opts.Install(config);
  EXPECT_THAT(ReadFile(HomePath("out/app/templates/values.yaml")), HasSubstr("kind: ConfigMap"));
  // The second run had the real configuration, so this shows that a dry run sends no request even
  // where a cluster is within reach.
  EXPECT_THAT(server.Requests(), IsEmpty());
}

TEST_F(HelmInstallTest, AForcedUninstallRemovesTheRecordsThatAFailureLeaves) {
  opts.force_uninstall = true;
  Config nowhere;
  EXPECT_THAT(ErrorOf([&] { opts.Uninstall(nowhere); }), EndsWith("release: not found"));
  // The configuration had no namespace; Uninstall fills in that of the options, even when it
  // fails.
  EXPECT_EQ(nowhere.namespace_, "ns");

  opts.Install(config);
  opts.Upgrade(config);
  // This refusal lasts and makes every uninstall fail, so the records have to be removed
  // separately. The one below is used up by a single delete, which is why the first call reports
  // the record v1 and the second succeeds.
  server.Forbid({.verb = "delete", .resource = "configmaps"});
  server.Inject({.verb = "delete", .resource = "secrets"}, Fault::Refuse(403, "no"), {.count = 1});
  EXPECT_THAT(
      ErrorOf([&] { opts.Uninstall(config); }),
      StartsWith("failed to remove remain secrets, please remove them manually, failed to delete Secret "
                 "sh.helm.release.v1.r.v1: no: failed to delete release: r"));
  opts.Uninstall(config);
  EXPECT_THAT(Names("secrets"), IsEmpty());
}

TEST_F(HelmInstallTest, HelmDriverChoosesTheStorage) {
  const ScopedVariable driver("HELM_DRIVER", "configmap");
  opts.Install(config);
  // The release record now lies among the config maps, next to the one that the chart creates.
  EXPECT_THAT(Names("configmaps"), ElementsAre("sh.helm.release.v1.r.v1", "values"));
  SetEnv("HELM_DRIVER", "sql");
  EXPECT_THAT(ErrorOf([&] { opts.Install(config); }), StartsWith(R"(unknown driver "sql")"));
  // With this name the upgrade passes although the driver is still the unknown one, so it does not
  // get as far as opening the storage.
  opts.name = kFakeName;
  EXPECT_NO_THROW(opts.Upgrade(config));
}

TEST_F(HelmInstallTest, ASignalCancelsTheAttemptAndNothingAfterIt) {
  std::promise<void> reached;
  // A promise takes its value only once, so this outer handler must see the second signal alone;
  // the first belongs to the install.
  const SignalGuard outer(OnSignal::kContinue, [&](int) { reached.set_value(); });
  server.OnRequest({.verb = "create", .resource = "configmaps"}, [](const ApiRequest&) {
    kill(getpid(), SIGTERM);
    // The request hangs after the signal, so the install can end only by being cancelled.
    return Fault::Stall().response;
  });
  ::testing::internal::CaptureStdout();
  EXPECT_THAT(ErrorOf([&] { opts.Install(config); }), EndsWith("interrupted by SIGTERM"));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Install has been cancelled\n");
  EXPECT_EQ(GetHelmRelease(config, "r").info.status, "failed");

  // The attempt is over, so the signal must reach the outer handler again. It may run on another
  // thread, hence the wait.
  kill(getpid(), SIGTERM);
  EXPECT_EQ(reached.get_future().wait_for(1min), std::future_status::ready);
}

TEST_F(HelmInstallTest, ASignalDuringAnUninstallOnlyPrintsItsMessage) {
  struct Output : std::stringbuf {
    int sync() override {
      // Each flush of the stream releases the semaphore, which tells the hook below that the
      // message is out.
      flushed.release();
      return 0;
    }
    std::counting_semaphore<> flushed{0};
  } output;
  opts.Install(config);
  server.OnRequest({.verb = "delete", .resource = "configmaps"}, [&](const ApiRequest&) {
    kill(getpid(), SIGTERM);
    // Holds back the answer until the message is printed, so the signal is sure to be handled
    // while the uninstall is still running. The 404 then counts as deleted.
    EXPECT_TRUE(output.flushed.try_acquire_for(1min));
    return Fault::Refuse(404).response;
  });
  std::streambuf* const original = std::cout.rdbuf(&output);
  EXPECT_NO_THROW(opts.Uninstall(config));
  // The buffer is a local object, so std::cout must get its own back before the test ends.
  std::cout.rdbuf(original);
  EXPECT_EQ(output.str(), "Uninstall has been cancelled\n");
  // The record is gone, so the uninstall ran to its end in spite of the message.
  EXPECT_THAT(Names("secrets"), IsEmpty());
}

TEST(HelmRetry, RepeatsOnlyWhatMayPass) {
  using Cause = net::ConnectionFailure::Cause;
  const Error refused = Error("refused").With(net::ConnectionFailure{Cause::kRefused});
  // Each error comes with the pauses expected before it is given up. Refused or broken connections
  // and status 429 may pass, so three retries wait 1, 2 and 4 seconds. An aggregate is retried
  // only if each of its errors may pass: refused with "invalid" gets no pause at all.
  const std::pair<Error, std::vector<Duration>> cases[] = {
      {refused.Wrap("unreachable"), {1s, 2s, 4s}},
      {AggregateError({refused, Error("cut").With(net::ConnectionFailure{Cause::kBroken})}), {1s, 2s, 4s}},
      {Error("busy").With(quarx::helm::RegistryRefusal{429}), {1s, 2s, 4s}},
      {Error("denied").With(quarx::helm::RegistryRefusal{403}), {}},
      {Error("untrusted").With(net::ConnectionFailure{Cause::kOther}), {}},
      {AggregateError({refused, Error("invalid")}), {}},
  };
  for (const auto& [error, expected] : cases) {
    std::vector<Duration> pauses;
    const auto attempt = [&failure = error] { throw failure; };
    // The pause is handed in as a function that only records it, so the test does not wait. After
    // the last attempt the error itself comes out unchanged.
    EXPECT_EQ(ErrorOf([&] { RetryTransient(3, attempt, [&](Duration pause) { pauses.push_back(pause); }); }),
              error.message());
    EXPECT_EQ(pauses, expected) << error.message();
  }
}

}  // namespace
}  // namespace quarx::util::helm
