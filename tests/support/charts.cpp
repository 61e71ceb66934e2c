/*
 * Packs test charts as Helm does, publishes them with an index through a FileServer, and sets up
 * the environment of the test process for Helm code that runs inside it.
 */
#include "tests/support/charts.h"

#include <unistd.h>

#include "lib/data/yaml.h"
#include "tests/support/archives.h"

namespace quarx {

std::string TestChart::Pack() const {
  StringMap all = files;
  // emplace keeps a Chart.yaml that `files` already has, so a test can bring its own.
  all.emplace(
      "Chart.yaml",
      data::ToYaml({{"apiVersion", "v2"}, {"name", name}, {"version", version}, {"appVersion", version}}));
  std::vector<ArchiveEntry> entries;
  for (const auto& [path, content] : all) entries.push_back({JoinPath(name, path), content});
  return MakeTarGz(entries);
}

void ServeCharts(FileServer& server, const std::vector<TestChart>& charts) {
  Object entries;
  for (const TestChart& chart : charts) {
    const std::string path = fmt::format("charts/{}-{}.tgz", chart.name, chart.version);
    // The index lists `path` without this slash, as a relative URL that Helm resolves against the
    // repository's address.
    server.Serve("/" + path, chart.Pack());
    // A second version of a chart finds the list that the first one made and joins it.
    entries.emplace(chart.name, Array())
        .first->value()
        .get_array()
        .push_back({{"apiVersion", "v2"},
                    {"name", chart.name},
                    {"version", chart.version},
                    {"urls", data::ToArray({path})}});
  }
  server.Serve("/index.yaml", data::ToYaml({{"apiVersion", "v1"}, {"entries", entries}}));
}

HelmTest::HelmTest() : ClusterTest(PlatformKinds::kAbsent) {
  variables_.emplace_back("HOME", HomePath());
  for (const char* name :
       {"KUBECONFIG", "DOCKER_CONFIG", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
    variables_.emplace_back(name, "");
  }
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string name = Split(*entry, "=").front();
    if (name.starts_with("HELM_")) variables_.emplace_back(name, "");
  }
}

}  // namespace quarx
