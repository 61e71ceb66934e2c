#include "tests/support/platform.h"

#include <atomic>
#include <future>

#include "tests/support/charts.h"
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

}  // namespace

PlatformTest::PlatformTest() : ClusterTest(PlatformKinds::kAbsent) {
  const StringMap chart = ChartFiles();
  std::vector<TestChart> charts;
  for (const char* version : kVersions) {
    charts.push_back({"dorvane", version, chart});
    files.Serve(CrdsPath(version), ReadFile(FixturePath("dorvane_crds.yaml")));
  }
  ServeCharts(files, charts);
  files.Serve("/country", "NZ\n");
  env["QUARX_IP_LOCATION_URL"] = files.Url("/country");
  env["QUARX_CHART_REPO_URL"] = env["QUARX_CRDS_HOST_URL"] = files.Url();

  Apply("{apiVersion: v1, kind: Node, metadata: {name: n1}}");
  server.RunControllers();
  RunAddonController(server);
}

std::string PlatformTest::CrdsPath(std::string_view version) {
  return fmt::format("/corvel/dorvane/releases/download/v{}/dorvane_crds.yaml", version);
}

void PlatformTest::Install(std::string_view arguments) {
  const ProgramResult result = Quarx(fmt::format("dorvane install --force {}", arguments));
  if (!result.ok()) throw Error("the install failed:\n{}{}", result.out, result.err);
  server.ClearRequests();
}

ProgramResult PlatformTest::Interrupt(std::string_view arguments, const RequestFilter& filter, int signal) {
  // The hook outlives this call.
  struct Trap {
    std::atomic<bool> sprung = false;
    std::promise<void> reached;
  };
  const auto trap = std::make_shared<Trap>();
  server.OnRequest(filter, [trap](const ApiRequest&) -> std::optional<HttpResponse> {
    if (trap->sprung.exchange(true)) return std::nullopt;
    trap->reached.set_value();
    return Fault::Stall().response;
  });
  Process process(InHome(BuiltProgram("quarx"), arguments));
  if (trap->reached.get_future().wait_for(std::chrono::minutes(1)) == std::future_status::ready) {
    process.Signal(signal);
  }
  return process.Wait();
}

Strings PlatformTest::InstalledObjects() const {
  Strings objects;
  for (const char* resource :
       {"customresourcedefinitions", "deployments", "secrets", "serviceaccounts", "clusterroles"}) {
    for (const std::string& name : Names(resource)) objects.push_back(fmt::format("{}/{}", resource, name));
  }
  return objects;
}

std::string PlatformTest::Log() const {
  const std::string folder = HomePath(".quarx/logs");
  std::string log;
  for (const std::string& name : ListDirectory(folder)) log += ReadFile(JoinPath(folder, name));
  return log;
}

}  // namespace quarx
