/*
 * Drives install, upgrade and uninstall of a release against the fixture's test server and checks
 * the objects, the stored revisions and the error texts that come out. Small YAML builders give
 * the template text, which is packed into a chart archive and loaded back before it reaches an
 * action. The fixture's config and options are shared by the actions of one test, so a test sets
 * options before the call they are meant for. Faults and handlers must likewise be placed on the
 * server before the action runs.
 */
#include "lib/helm/actions.h"

#include <csignal>

#include <unistd.h>

#include "lib/base/encoding.h"
#include "lib/base/signals.h"
#include "lib/helm/loader.h"
#include "lib/helm/values.h"
#include "tests/support/charts.h"

namespace quarx::helm {
namespace {

// The schema keeps unknown fields, so a test can put whatever it likes into the spec of a Widget
// without the server pruning it.
constexpr char kWidgetCrd[] = R"(
apiVersion: apiextensions.k8s.io/v1
kind: CustomResourceDefinition
metadata: {name: widgets.example.io}
spec:
  group: example.io
  scope: Namespaced
  names: {plural: widgets, singular: widget, kind: Widget}
  versions:
  - {name: v1, served: true, storage: true,
     schema: {openAPIV3Schema: {type: object, x-kubernetes-preserve-unknown-fields: true}}}
)";

// Needs a controller to bind it before it counts as ready. A test that does not call
// RunControllers therefore has an object on which a wait cannot succeed.
constexpr char kClaim[] = "---\n{apiVersion: v1, kind: PersistentVolumeClaim, metadata: {name: disk}}\n";

// The annotations go inside a YAML flow mapping: "k: v" gives "annotations: {k: v}". The text ends
// at the top level of the document, so a caller can append a line such as "data: {k: v}".
std::string ConfigMap(std::string_view name, std::string_view annotations = "") {
  return fmt::format("---\napiVersion: v1\nkind: ConfigMap\nmetadata:\n  name: {}\n  annotations: {{{}}}\n",
                     name, annotations);
}

std::string JobHook(std::string_view annotations) {
  return fmt::format("---\napiVersion: batch/v1\nkind: Job\nmetadata:\n  name: job\n  annotations: {{{}}}\n",
                     annotations);
}

// The CRD travels with each chart, even one whose template is empty, which is why ObjectWrites has
// to filter it out.
Chart MakeChart(const std::string& objects) {
  return LoadChartArchive(
      TestChart{"app", "1.0.0", {{"templates/all.yaml", objects}, {"crds/widget.yaml", kWidgetCrd}}}.Pack());
}

class ActionsTest : public HelmTest {
 protected:
  Release Install(const std::string& objects, std::string_view values = "") {
    return helm::Install(config, MakeChart(objects), ParseValues(values), options);
  }
  // Passes no values. Whatever a template still sees of the values given to Install has to come
  // from the stored release.
  Release Upgrade(const std::string& objects) {
    return helm::Upgrade(config, MakeChart(objects), {}, options);
  }

  // Reads the stored records rather than what an action returned, so it also works after an action
  // that threw. The tests expect the oldest revision first.
  Strings Statuses() const {
    Strings statuses;
    for (const Revision& revision : config.storage->History("r")) {
      statuses.push_back(revision.Decode().info.status);
    }
    return statuses;
  }

  // Without those of the release's records and of the CRD.
  Strings ObjectWrites() const {
    Strings writes = Writes();
    // The match is on plain text: "sh.helm" hits the names of the records and ".io" the name
    // widgets.example.io. A test object with either of these in its name would vanish from the
    // list too.
    std::erase_if(writes, [](const std::string& write) {
      return Contains(write, "sh.helm") || Contains(write, ".io");
    });
    return writes;
  }

  ActionConfig config{{}, "test", "", {}};
  // With a timeout of zero, a wait for something that is not ready fails without delaying the
  // test. Tests whose wait has to go on for a while set a minute.
  InstallOptions options{{.name = "r", .namespace_ = "default", .timeout = Duration::zero()}};
};

TEST_F(ActionsTest, InstallsWithWhatTheClusterTells) {
  server.SetVersion("v1.28.3");
  Apply("{apiVersion: v1, kind: ConfigMap, metadata: {name: seed}, data: {k: found}}");
  // The count is 1 because only the seed exists when the template is rendered; an empty namespace
  // and name list the config maps of all namespaces. Has must already answer true for Widget,
  // although its definition comes with this very chart.
  Install(R"(
apiVersion: v1
kind: List
items:
- apiVersion: example.io/v1
  kind: Widget
  metadata: {name: w}
  spec:
    version: {{ .Capabilities.KubeVersion.Version }}
    served: {{ .Capabilities.APIVersions.Has "example.io/v1/Widget" }}
    seed: {{ (lookup "v1" "ConfigMap" "default" "seed").data.k }}
    absent: {{ lookup "v1" "ConfigMap" "default" "absent" | len }}
    count: {{ (lookup "v1" "ConfigMap" "" "").items | len }})");
  EXPECT_THAT(Get("widgets", "w"), Holds(R"(
    metadata: {labels: {app.kubernetes.io/managed-by: Helm}, annotations: {meta.helm.sh/release-name: r}}
    spec: {version: v1.28.3, served: true, seed: found, absent: 0, count: 1})"));
  EXPECT_THAT(Statuses(), ElementsAre("deployed"));
  EXPECT_EQ(ErrorOf([&] { Install(""); }), "cannot re-use a name that is still in use");
}

TEST_F(ActionsTest, AdoptsOnlyWhatCarriesItsMarks) {
  Apply(ConfigMap("c", "meta.helm.sh/release-name: other, meta.helm.sh/release-namespace: default"));
  const std::string objects = ConfigMap("c") + "data: {k: v}";
  EXPECT_EQ(
      ErrorOf([&] { Install(objects); }),
      R"(Unable to continue with install: ConfigMap "c" in namespace "default" exists and cannot be imported )"
      R"(into the current release: invalid ownership metadata; label validation error: missing key )"
      R"("app.kubernetes.io/managed-by": must be set to "Helm"; annotation validation error: key )"
      R"("meta.helm.sh/release-name" must equal "r": current value is "other")");
  // The ownership check comes before the first record is written, so a refused install leaves no
  // revision and the same name can be used again below.
  EXPECT_THAT(Statuses(), IsEmpty());

  // Only the label and the release name need mending, as the seeded object already carries the
  // right release namespace.
  server.Patch("configmaps", "c",
               "metadata: {labels: {app.kubernetes.io/managed-by: Helm}, annotations: "
               "{meta.helm.sh/release-name: r}}");
  Install(objects);
  EXPECT_THAT(Get("configmaps", "c"), Holds("data: {k: v}"));
}

TEST_F(ActionsTest, RunsHooksInOrderAndDeletesThemByPolicy) {
  server.RunControllers();
  Apply(ConfigMap("late"));
  // Weight -1 puts z before the job, which has the default weight 0, although the job comes first
  // in the text. Both are deleted only after the last pre-install hook has run, in reverse order.
  // The hook "late" names no delete policy, so the object of that name left from before is deleted
  // ahead of its creation.
  Install(ConfigMap("object") + ConfigMap("late", "helm.sh/hook: post-install") +
          JobHook("helm.sh/hook: pre-install, helm.sh/hook-delete-policy: hook-succeeded") +
          ConfigMap("z",
                    "helm.sh/hook: pre-install, helm.sh/hook-weight: '-1', helm.sh/hook-delete-policy: "
                    "hook-succeeded"));
  EXPECT_THAT(ObjectWrites(),
              ElementsAre("create configmaps z", "create jobs job", "delete jobs job", "delete configmaps z",
                          "create configmaps object", "delete configmaps late", "create configmaps late"));
  // Read back from storage, so the outcome of a hook has to be saved in the record and not just
  // kept in memory.
  EXPECT_EQ(config.storage->Last("r").hooks.front().last_run.phase, "Succeeded");
}

TEST_F(ActionsTest, AFailedHookFailsTheRelease) {
  // Plays the job controller: as soon as the job is written it is marked failed, with the reason
  // that ends the error text.
  server.OnWrite("jobs", [&](const Value&) {
    server.Patch("jobs", "job", "status: {conditions: [{type: Failed, status: 'True', reason: Exhausted}]}");
  });
  EXPECT_EQ(ErrorOf([&] {
              Install(ConfigMap("c") +
                      JobHook("helm.sh/hook: pre-install, helm.sh/hook-delete-policy: hook-failed"));
            }),
            "failed pre-install: job job failed: Exhausted");
  // The config map c is absent from the writes, since a failed pre-install hook stops the install
  // before the ordinary objects.
  EXPECT_THAT(ObjectWrites(), ElementsAre("create jobs job", "delete jobs job"));
  EXPECT_THAT(Statuses(), ElementsAre("failed"));
}

TEST_F(ActionsTest, AHookThatFailedAndWasRemovedAtOnceFailsTheRelease) {
  // The job is gone by the time its creation is answered, so reading it afterwards finds nothing.
  // The failure can be learnt only from the changes that the server reports.
  server.OnWrite("jobs", [&](const Value&) {
    server.Patch("jobs", "job", "status: {conditions: [{type: Failed, status: 'True', reason: Exhausted}]}");
    server.Remove("jobs", "job");
  });
  EXPECT_EQ(ErrorOf([&] { Install(JobHook("helm.sh/hook: pre-install")); }),
            "failed pre-install: job job failed: Exhausted");
}

TEST_F(ActionsTest, RepeatsACreationThatLostARaceForTheQuota) {
  // Two creations are refused and the third goes through. The fault is limited to config maps, so
  // the release's own record, a secret, is not hit.
  server.Inject({.verb = "create", .resource = "configmaps"}, Fault::Refuse(409), {.count = 2});
  Install(ConfigMap("c"));
  EXPECT_THAT(Names("configmaps"), ElementsAre("c"));
}

TEST_F(ActionsTest, ATimeoutNamesWhatWasNotReadyAndAtomicUndoesIt) {
  // Atomic alone makes the install wait, as options.wait stays unset. The undo removes the record
  // along with the objects, hence no status at the end.
  options.atomic = true;
  EXPECT_EQ(ErrorOf([&] { Install(ConfigMap("c") + kClaim); }),
            "release r failed, and has been uninstalled due to atomic being set: timed out waiting for the "
            R"(condition: not ready: PersistentVolumeClaim "disk" in namespace "default")");
  EXPECT_THAT(Names("configmaps"), IsEmpty());
  EXPECT_THAT(Statuses(), IsEmpty());
}

TEST_F(ActionsTest, AWaitOutlastsAServerError) {
  server.RunControllers();
  server.OnWrite("persistentvolumeclaims", [&](const Value&) {
    // Set only once the claim is written, so that a read of the claim before its creation cannot
    // use up the single fault.
    server.Inject({.verb = "get", .name = "disk"}, Fault::Refuse(503), {.count = 1});
  });
  options.wait = true;
  options.timeout = std::chrono::minutes(1);
  EXPECT_EQ(Install(kClaim).info.status, "deployed");
}

TEST_F(ActionsTest, AnInterruptLeavesTheReleaseFailed) {
  options.wait = true;
  options.timeout = std::chrono::minutes(1);
  // The signal arrives while the creation is in flight, and the stalled answer leaves the
  // interrupt as the way out of the request.
  server.OnRequest({.verb = "create", .name = "disk"}, [](const ApiRequest&) {
    kill(getpid(), SIGINT);
    return Fault::Stall().response;
  });
  const auto interrupted = [](const std::function<void()>& action) {
    // Without a guard SIGINT would end the test process. This one lasts for a single action.
    const SignalGuard guard(OnSignal::kCancel);
    return ErrorOf(action);
  };
  EXPECT_THAT(interrupted([&] { Install(kClaim); }), EndsWith("interrupted by SIGINT"));
  // Revision 1 is failed, not deployed, yet the upgrade is let through and gets as far as creating
  // the claim again.
  EXPECT_THAT(interrupted([&] { Upgrade(kClaim); }), EndsWith("interrupted by SIGINT"));
  EXPECT_THAT(Statuses(), ElementsAre("failed", "failed"));
}

TEST_F(ActionsTest, AnUpgradeKeepsWhatOthersAdded) {
  const auto objects = [](std::string_view env, std::string_view spec) {
    return fmt::format(R"(
{{apiVersion: v1, kind: Pod, metadata: {{name: p}}, spec: {{containers: [{{name: app, env: [{}]}}]}}}}
---
{{apiVersion: example.io/v1, kind: Widget, metadata: {{name: w}}, spec: {{size: 1, {}}}}}
)",
                       env, spec);
  };
  Install(objects("{name: A, value: a}, {name: B, value: b}", "old: 1") + ConfigMap("dropped") +
              ConfigMap("kept", "helm.sh/resource-policy: keep"),
          "given: once");
  // Someone else's edits between the revisions: a changed value for A and a second container.
  server.Patch("pods", "p",
               "spec: {containers: [{name: app, env: [{name: A, value: edited}, {name: B, value: b}]}, "
               "{name: sidecar}]}");
  server.Patch("widgets", "w", "spec: {size: 5, theirs: 1}");

  Upgrade(objects("{name: A, value: a}", "new: 1") +
          ConfigMap("'{{ .Values.given }}-{{ .Release.Revision }}'"));
  // Lists merge by name for a built-in kind: B goes because the new chart drops it, A returns to
  // the chart's value, and the sidecar, which no revision ever had, stays.
  EXPECT_THAT(Get("pods", "p"),
              Holds("spec: {containers: [{name: app, env: [{name: A, value: a}]}, {name: sidecar}]}"));
  // For a custom kind only the difference between the two charts is sent. Both say size 1, so the
  // foreign 5 survives, while "old" is removed and "new" added.
  EXPECT_THAT(Get("widgets", "w"), Holds("spec: {size: 5, theirs: 1, new: 1, old: null}"));
  // "once" comes from the values of the install, and 2 is the new revision.
  EXPECT_THAT(Names("configmaps"), ElementsAre("kept", "once-2"));
  EXPECT_THAT(Statuses(), ElementsAre("superseded", "deployed"));
}

TEST_F(ActionsTest, AnUpgradeAfterAFailedOneStartsFromTheDeployedRevision) {
  EXPECT_EQ(ErrorOf([&] { Upgrade(""); }), R"("r" has no deployed releases)");
  Install(ConfigMap("a") + ConfigMap("b"));
  server.Inject({.verb = "patch"}, Fault::Refuse(422, "immutable"), {.count = 1});
  // The annotation makes "a" differ from revision 1, so that a patch is sent and meets the fault.
  const std::string objects = ConfigMap("a", "k: v") + ConfigMap("c");
  EXPECT_EQ(ErrorOf([&] { Upgrade(objects); }), R"(cannot patch "a" with kind ConfigMap: immutable)");
  Release release = Upgrade(objects);
  // Only revision 1 holds "b". Measured against the failed revision 2, which has "a" and "c", the
  // upgrade would leave "b" behind.
  EXPECT_THAT(Names("configmaps"), ElementsAre("a", "c"));
  EXPECT_THAT(Statuses(), ElementsAre("superseded", "failed", "deployed"));

  release.info.status = kStatusPendingRollback;
  config.storage->Update(release);
  EXPECT_THAT(ErrorOf([&] { Upgrade(""); }), StartsWith("another operation"));
}

TEST_F(ActionsTest, UninstallsInReverseOrderAndSparesWhatIsKept) {
  Install(ConfigMap("c") + kClaim + ConfigMap("kept", "helm.sh/resource-policy: keep") +
          ConfigMap("bye", "helm.sh/hook: post-delete, helm.sh/hook-delete-policy: hook-failed"));
  // Drops the writes of the install, so that the list below holds those of the uninstall alone.
  server.ClearRequests();
  Uninstall(config, options);
  // The claim goes first because deletion reverses the order of kinds used for installing, not the
  // order of the text. The hook "bye" succeeds, so its hook-failed policy leaves it in place.
  EXPECT_THAT(ObjectWrites(), ElementsAre("delete persistentvolumeclaims disk", "delete configmaps c",
                                          "create configmaps bye"));
  EXPECT_THAT(Names("secrets"), IsEmpty());
  EXPECT_EQ(ErrorOf([&] { Uninstall(config, options); }),
            "uninstall: Release not loaded: r: release: not found");
}

TEST_F(ActionsTest, ADamagedRecordIsAnError) {
  Install("");
  // Each payload fails at a later stage: not base64, a broken gzip stream, JSON that is no object,
  // an object without the needed fields, and a field of the wrong type.
  for (const std::string& payload : {std::string("!"), Base64Encode("\x1F\x8B\x08 cut"), Base64Encode("[]"),
                                     Base64Encode("{}"), Base64Encode(R"({"hooks": 1})")}) {
    // The outer encoding is the one that the data of any secret has; the inner one belongs to the
    // record itself.
    server.Patch("secrets", "sh.helm.release.v1.r.v1", "data: {release: '" + Base64Encode(payload) + "'}");
    EXPECT_THAT(ErrorOf([&] { Upgrade(""); }),
                StartsWith("the release record sh.helm.release.v1.r.v1 is damaged"));
  }
}

}  // namespace
}  // namespace quarx::helm
