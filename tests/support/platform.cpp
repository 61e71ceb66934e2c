/*
 * Gives a test a cluster and a repository of dorvane charts, then runs quarx against them and
 * disturbs it at chosen moments. All charts grow from one fixture folder, and Publish adds
 * versions with changed files. The interrupting methods put hooks on the API server, run quarx as
 * a child process and signal it, or close its output, when a matching request comes. A Trap limits
 * a hook to the first match, and `running_` tells hooks that were set before the child started
 * which process to signal.
 */
#include "tests/support/platform.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/base/encoding.h"
#include "lib/data/json.h"
#include "tests/support/server/platform.h"

namespace quarx {
namespace {

constexpr const char* kVersions[] = {"0.8.3", "0.9.0", "0.9.5", "1.0.0-beta.3", "1.0.2", "1.1.0", "1.4.0"};

std::string FixturePath(std::string_view path) {
  return JoinPath(SourcePath("tests/support/platform"), path);
}

// Without Chart.yaml, which names one version.
StringMap ChartFiles() {
  StringMap chart = {{"values.yaml", ReadFile(FixturePath("chart/values.yaml"))}};
  for (const std::string& name : ListDirectory(FixturePath("chart/templates"))) {
    chart["templates/" + name] = ReadFile(FixturePath("chart/templates/" + name));
  }
  return chart;
}

// Tells when a request first comes that the test waits for. It is shared with the server's hook, which
// outlives the call that set it.
struct Trap {
  std::atomic<bool> sprung = false;
  std::promise<void> reached;

  // True the first time only.
  bool Spring() {
    // exchange returns the old value, so of several requests at the same moment just one gets
    // past. A second set_value would throw.
    if (sprung.exchange(true)) return false;
    reached.set_value();
    return true;
  }
};

}  // namespace

// Charts that Helm refuses for various reasons: an object that no release owns, one that another
// release owns, a kind the cluster lacks, a dependency that was not packed, and a namespace under
// deletion. PublishObjectFaults serves the charts, and PrepareObjectFault puts the cluster into
// the state that a fault needs.
const std::vector<ObjectFault> kObjectFaults = {
    {.version = "1.0.10",
     .changes = {{"templates/taken.yaml", "{apiVersion: v1, kind: ConfigMap, metadata: {name: taken}}"}},
     .objects = "{apiVersion: v1, kind: ConfigMap, metadata: {name: taken, namespace: dv-system}}",
     .refusal = "ConfigMap \"taken\" in namespace \"dv-system\" exists and cannot be imported into the "
                "current release: invalid ownership metadata"},
    {.version = "1.0.11",
     .changes = {{"templates/shared.yaml",
                  "{apiVersion: rbac.authorization.k8s.io/v1, kind: ClusterRole, metadata: {name: shared}}"}},
     .objects = R"({apiVersion: rbac.authorization.k8s.io/v1, kind: ClusterRole, metadata: {name: shared,
 labels: {app.kubernetes.io/managed-by: Helm},
 annotations: {meta.helm.sh/release-name: other, meta.helm.sh/release-namespace: other}}})",
     .refusal = "exists and cannot be imported into the current release: invalid ownership metadata; "
                "annotation validation error: key \"meta.helm.sh/release-name\" must equal \"dorvane\""},
    {.version = "1.0.12",
     .changes = {{"templates/monitor.yaml",
                  "{{ if .Values.metrics }}{apiVersion: monitoring.coreos.com/v1, kind: ServiceMonitor, "
                  "metadata: {name: dorvane}}{{ end }}"}},
     .arguments = "--set metrics=true",
     .refusal = "no matches for kind \"ServiceMonitor\" in version \"monitoring.coreos.com/v1\""},
    {.version = "1.0.13",
     .changes = {{"Chart.yaml",
                  "apiVersion: v2\nname: dorvane\nversion: 1.0.13\nappVersion: 1.0.13\n"
                  "dependencies: [{name: sub, version: 0.1.0}]\n"}},
     .refusal = "found in Chart.yaml, but missing in charts/ directory: sub"},
    {.version = "1.0.14",
     .changes = {},
     .refusal = "unable to create new content in namespace dv-system because it is being terminated",
     .terminating = true},
};

PlatformTest::PlatformTest() : ClusterTest(PlatformKinds::kAbsent) {
  for (const char* version : kVersions) {
    charts_.push_back({"dorvane", version, ChartFiles()});
    files.Serve(CrdsPath(version), ReadFile(FixturePath("dorvane_crds.yaml")));
  }
  // The index lists all versions at once, so it is served after the loop has collected them.
  ServeCharts(files, charts_);
  files.Serve("/country", "NZ\n");
  // These addresses lead quarx to the test's own server for its location, the charts and the CRDs.
  env["QUARX_IP_LOCATION_URL"] = files.Url("/country");
  env["QUARX_CHART_REPO_URL"] = env["QUARX_CRDS_HOST_URL"] = files.Url();

  Apply("{apiVersion: v1, kind: Node, metadata: {name: n1}}");
  server.RunControllers();
  RunAddonController(server);
}

std::string PlatformTest::CrdsPath(std::string_view version) {
  return fmt::format("/corvel/dorvane/releases/download/v{}/dorvane_crds.yaml", version);
}

void PlatformTest::Publish(std::string_view version, const StringMap& changes) {
  StringMap chart = ChartFiles();
  // A change replaces the fixture's file of the same path or adds a new one. A Chart.yaml among
  // them takes the place of the one that Pack would write.
  for (const auto& [name, content] : changes) chart[name] = content;
  // Charts are appended and never replaced, so a version that is already there would appear twice
  // in the index.
  charts_.push_back({"dorvane", std::string(version), std::move(chart)});
  files.Serve(CrdsPath(version), ReadFile(FixturePath("dorvane_crds.yaml")));
  ServeCharts(files, charts_);
}

void PlatformTest::PublishFaultyCharts() {
  // 1.0.3 demands Kubernetes 1.30 or later, 1.0.4 accepts only an integer for the value x, and
  // 1.0.5 fails as soon as its templates are rendered.
  Publish("1.0.3", {{"Chart.yaml",
                     "apiVersion: v2\nname: dorvane\nversion: 1.0.3\nappVersion: 1.0.3\n"
                     "kubeVersion: \">=1.30.0-0\"\n"}});
  Publish("1.0.4", {{"values.schema.json", R"({"properties": {"x": {"type": "integer"}}})"}});
  Publish("1.0.5", {{"templates/broken.yaml", R"({{ fail "the chart is broken" }})"}});
}

void PlatformTest::PublishObjectFaults() {
  for (const ObjectFault& fault : kObjectFaults) Publish(fault.version, fault.changes);
}

void PlatformTest::PublishDroppedVersion() {
  // 1.0.16 creates an object through v1alpha1, which the CRDs of 1.0.17 no longer have. An upgrade
  // from one to the other thus starts from a manifest whose API version is gone.
  Publish("1.0.16", {{"templates/old.yaml",
                      "{apiVersion: apps.dorvane.io/v1alpha1, kind: Cluster, metadata: {name: old}}"}});
  Publish("1.0.17", {});
  // This has to follow Publish, which serves the unchanged CRDs under the same path. The text must
  // match the fixture's line exactly, with its indentation and line end, or nothing is replaced.
  files.Serve(CrdsPath("1.0.17"), ReplaceAll(ReadFile(FixturePath("dorvane_crds.yaml")),
                                             "    - {<<: *stored, name: v1alpha1, storage: false}\n", ""));
}

void PlatformTest::PublishAddedVersion() {
  // The reverse case: the template uses v2, which the CRDs served below gain beside v1alpha1.
  Publish("1.0.18", {{"templates/taken.yaml",
                      "{apiVersion: apps.dorvane.io/v2, kind: Cluster, metadata: {name: taken}}"}});
  constexpr char kOlder[] = "    - {<<: *stored, name: v1alpha1, storage: false}\n";
  files.Serve(CrdsPath("1.0.18"),
              ReplaceAll(ReadFile(FixturePath("dorvane_crds.yaml")), kOlder,
                         fmt::format("{}    - {{<<: *stored, name: v2, storage: false}}\n", kOlder)));
}

void PlatformTest::PrepareObjectFault(const ObjectFault& fault) {
  Apply("{apiVersion: v1, kind: Namespace, metadata: {name: dv-system}}");
  if (*fault.objects != '\0') Apply(fault.objects);
  if (fault.terminating) {
    // The marks of a deletion are written directly, without a delete request, so the namespace is
    // still there and refuses new objects.
    server.Patch("namespaces", "dv-system",
                 "{metadata: {deletionTimestamp: '2026-01-01T00:00:00Z'}, status: {phase: Terminating}}", "");
  }
  // Forgets the requests of the preparation, so that what the test sees afterwards comes from
  // quarx.
  server.ClearRequests();
}

void PlatformTest::StoreRevision(int revision, std::string_view status, std::string_view version,
                                 std::optional<std::string_view> payload) {
  const Value release = {{"name", "dorvane"},
                         {"namespace", "dv-system"},
                         {"version", revision},
                         {"info", {{"status", status}}},
                         {"chart", {{"metadata", {{"name", "dorvane"}, {"version", version}}}}}};
  // Helm fetches a revision by this name, such as sh.helm.release.v1.dorvane.v3, but lists
  // revisions by the labels below, so the two must agree.
  const std::string name = fmt::format("sh.helm.release.v1.dorvane.v{}", revision);
  Apply(fmt::format(
      "{{apiVersion: v1, kind: Secret, type: helm.sh/release.v1, data: {{release: {}}}, metadata: {{name: "
      "{}, "
      "namespace: dv-system, labels: {{owner: helm, name: dorvane, version: '{}', status: '{}'}}}}}}",
      Base64Encode(payload ? std::string(*payload) : Base64Encode(data::ToJson(release))), name, revision,
      status));
}

ProgramResult PlatformTest::UpgradeLeftPending(const ApiServer& other) {
  Install("--set replicaCount=2");
  // The current context is the other cluster, while the upgrade names context a. Anything that
  // ignores --context would therefore reach `other`.
  WriteFile(HomePath(".kube/config"), KubeconfigOf({{"a", &server}, {"b", &other}}, "b"), 0600);
  server.Patch("deployments", "dorvane-dataprotection", "spec: {replicas: 1}", "dv-system");
  // After the patch that stops each.
  for (const char* name : {"dorvane", "dorvane-dataprotection"}) {
    server.Inject({.verb = "patch", .resource = "deployments", .name = name},
                  Fault::Refuse(500, "etcd is away"), {.first = 2});
  }
  // The install made revision 1, so the upgrade writes revision 2. Cutting the connection on the
  // update of that record keeps its final status from being stored, and it stays pending.
  server.Inject({.verb = "update", .resource = "secrets", .name = "sh.helm.release.v1.dorvane.v2"},
                Fault::Reset());
  ProgramResult result = Quarx("--context a dorvane upgrade --version 1.1.0 --auto-approve");
  // The next command is to meet a healthy server with only the leftovers of this one.
  server.ClearFaults();
  return result;
}

void PlatformTest::Install(std::string_view arguments) {
  const ProgramResult result = Quarx(fmt::format("dorvane install --force {}", arguments));
  // Throws, since a test that builds on the install has nothing to check without it.
  if (!result.ok()) throw Error("the install failed:\n{}{}", result.out, result.err);
  server.ClearRequests();
}

ProgramResult PlatformTest::Interrupt(std::string_view arguments, const RequestFilter& filter, int signal,
                                      std::string_view input) {
  const auto trap = std::make_shared<Trap>();
  server.OnRequest(filter, [trap](const ApiRequest&) -> std::optional<HttpResponse> {
    // Requests after the first match get their normal answer.
    if (!trap->Spring()) return std::nullopt;
    // The request stays unanswered, so quarx is still waiting for it when the signal arrives.
    return Fault::Stall().response;
  });
  return SignalWhenReached(arguments, trap->reached.get_future(), signal, input);
}

ProgramResult PlatformTest::InterruptAndFallSilent(std::string_view arguments, const RequestFilter& filter,
                                                   int signal, std::string_view input) {
  const auto silent = std::make_shared<std::atomic<bool>>(false);
  const auto ended = std::make_shared<std::promise<void>>();
  // Before Interrupt's own hook, which leaves the first such request unanswered.
  server.OnRequest({},
                   [silent, filter, until = ended->get_future().share()](
                       const ApiRequest& request) -> std::optional<HttpResponse> {
                     // The matching request itself only sets the flag and goes on to Interrupt's
                     // hook. Each one after it waits here until quarx has ended, for 10 seconds at
                     // most.
                     if (*silent) {
                       until.wait_for(std::chrono::seconds(10));
                     } else {
                       *silent = filter.Matches(request);
                     }
                     return std::nullopt;
                   });
  ProgramResult result = Interrupt(arguments, filter, signal, input);
  // Lets go of requests that still wait, which would otherwise sit out their 10 seconds.
  ended->set_value();
  return result;
}

ProgramResult PlatformTest::InterruptTheWait(std::string_view arguments, int signal) {
  const auto trap = std::make_shared<Trap>();
  const auto pending = [this] {
    return std::ranges::any_of(server.List("secrets"), [](const Value& secret) {
      // Helm labels the record pending-install, pending-upgrade or pending-rollback while such an
      // operation runs.
      return data::GetString(secret, {"metadata", "labels", "status"}).starts_with("pending-");
    });
  };
  server.OnWrite("deployments", [this, pending](const Value& deployment) {
    if (data::GetString(deployment, {"metadata", "name"}) != "dorvane" || !pending()) return;
    // Takes back the readiness after a write of the deployment, so that quarx has something to
    // wait for. Once the release is no longer pending, the deployment is left alone.
    server.Patch("deployments", "dorvane", "status: {readyReplicas: 0, availableReplicas: 0}", "dv-system");
  });
  server.OnRequest({.verb = "get", .resource = "deployments", .name = "dorvane"},
                   [trap, pending](const ApiRequest&) -> std::optional<HttpResponse> {
                     // A read of the deployment while the release is pending is the cue for the
                     // signal. Unlike in Interrupt, the read is answered, so the signal meets
                     // quarx in its wait and not in a stalled request.
                     if (pending()) trap->Spring();
                     return std::nullopt;
                   });
  return SignalWhenReached(arguments, trap->reached.get_future(), signal);
}

void PlatformTest::SignalWhileRecordingAFailure(int signal) {
  server.OnRequest({.verb = "update", .resource = "secrets"},
                   [running = running_, signal](const ApiRequest& request) -> std::optional<HttpResponse> {
                     const Process* process = *running;
                     if (process == nullptr ||
                         data::GetString(request.document, {"metadata", "labels", "status"}) != "failed") {
                       return std::nullopt;
                     }
                     process->Signal(signal);
                     // However slowly quarx's signal thread is scheduled, the signal is taken before the
                     // record is through.
                     std::this_thread::sleep_for(std::chrono::milliseconds(300));
                     return std::nullopt;
                   });
}

void PlatformTest::SignalAt(const RequestFilter& filter, int signal) {
  const auto trap = std::make_shared<Trap>();
  server.OnRequest(filter,
                   [trap, running = running_, signal](const ApiRequest&) -> std::optional<HttpResponse> {
                     const Process* process = *running;
                     // The process is checked first, so that a request made while quarx is not
                     // running does not use up the trap.
                     if (process == nullptr || !trap->Spring()) return std::nullopt;
                     process->Signal(signal);
                     return Fault::Stall().response;
                   });
}

ProgramResult PlatformTest::CloseOutputAt(std::string_view arguments, const RequestFilter& filter,
                                          std::string_view input, PipeSignal pipe_signal) {
  const std::string path = HomePath("output");
  // A FIFO stands in for quarx's standard output, so the test decides when its reader disappears.
  // A write after that fails with EPIPE, or raises SIGPIPE where that is not ignored.
  if (mkfifo(path.c_str(), 0600) != 0) throw SystemError("mkfifo", errno);
  // Open first, so that the writer's open does not wait for a reader; never read, as the output is small.
  const auto reader =
      std::make_shared<std::atomic<int>>(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (*reader < 0) throw SystemError("open " + path, errno);
  const auto close_reader = [reader] {
    // Both the hook and the end of this method call this. The exchange lets only the first call
    // close the descriptor, whose number may by then belong to another file.
    if (const int descriptor = reader->exchange(-1); descriptor >= 0) close(descriptor);
  };
  server.OnRequest(filter, [close_reader](const ApiRequest&) -> std::optional<HttpResponse> {
    close_reader();
    return std::nullopt;
  });
  Program program = InHome(BuiltProgram("quarx"), arguments, input);
  const std::string ignore = pipe_signal == PipeSignal::kIgnored ? "trap '' PIPE; " : "";
  // sh -c assigns the words after its script to $0, $1 and so on, so "$0" "$@" is the original
  // command. exec keeps the process id, which lets a signal reach quarx itself, and an ignored
  // PIPE stays ignored across it. The relative name is the FIFO's, so the command has to run in
  // the home.
  program.args.insert(program.args.begin(), {"/bin/sh", "-c", ignore + R"(exec "$0" "$@" >output)"});
  Process process(program);
  *running_ = &process;
  ProgramResult result = process.Wait();
  *running_ = nullptr;
  // Closes the reader if no request matched the filter.
  close_reader();
  return result;
}

ProgramResult PlatformTest::SignalWhenReached(std::string_view arguments, std::future<void> reached,
                                              int signal, std::string_view input) {
  Process process(InHome(BuiltProgram("quarx"), arguments, input));
  *running_ = &process;
  // If the awaited request does not come within a minute, no signal is sent and the result is that
  // of an undisturbed run.
  if (reached.wait_for(std::chrono::minutes(1)) == std::future_status::ready) process.Signal(signal);
  ProgramResult result = process.Wait();
  *running_ = nullptr;
  return result;
}

Strings PlatformTest::InstalledObjects() const {
  Strings objects;
  for (const char* resource :
       {"customresourcedefinitions", "deployments", "secrets", "serviceaccounts", "clusterroles"}) {
    // Gives entries such as "secrets/sh.helm.release.v1.dorvane.v1", grouped in the order of the
    // resources above.
    for (const std::string& name : Names(resource)) objects.push_back(fmt::format("{}/{}", resource, name));
  }
  return objects;
}

std::string PlatformTest::Log() const {
  const std::string folder = HomePath(".quarx/logs");
  std::string log;
  // Joins all log files of the home, so a test need not know which run wrote which.
  for (const std::string& name : ListDirectory(folder)) log += ReadFile(JoinPath(folder, name));
  return log;
}

}  // namespace quarx
