/*
 * Builds small chart archives and registers them, for the tests of creating and registering. A
 * test changes single fields of the chart, packs it into its home folder and registers it from
 * there; afterwards it reads the types file, the cache or a dry run to see what became of it.
 */
#pragma once

#include "lib/data/yaml.h"
#include "tests/support/archives.h"
#include "tests/support/cluster.h"

namespace quarx {

// A small cluster chart, of which a test changes what it is about. An empty file is left out.
struct TestChart {
  // Pasted into the template without quotes, so it may be a template expression, and a bare 7
  // renders as a number.
  std::string component_def = "db";
  std::string values = "replicas: 1";
  std::string schema = R"({"properties": {"replicas": {"type": "integer", "default": 1, "maximum": 5}}})";
  // Rendered besides the Cluster.
  std::string manifest;

  std::string Archive() const {
    std::vector<ArchiveEntry> files = {
        {"db/Chart.yaml", "{apiVersion: v2, name: db-cluster, version: 1.0.0}"},
        {"db/values.yaml", values},
        {"db/values.schema.json", schema},
        {"db/templates/more.yaml", manifest},
        {"db/templates/cluster.yaml",
         "apiVersion: apps.dorvane.io/v1\nkind: Cluster\nmetadata: {name: {{ .Release.Name }} }\n"
         "spec: {componentSpecs: [{name: db, replicas: {{ .Values.replicas }}, componentDef: " +
             component_def + "}]}"},
    };
    // Lets a test drop a file by emptying its field; more.yaml is absent by default.
    std::erase_if(files, [](const ArchiveEntry& file) { return file.content.empty(); });
    return MakeTarGz(files);
  }
};

class ClusterTypeTest : public ClusterTest {
 protected:
  ProgramResult Register(const std::string& type, const TestChart& chart, std::string_view flags = "") const {
    // Overwrites the archive of an earlier call with the same type.
    Write(type + ".tgz", chart.Archive());
    return Quarx(fmt::format("cluster register {0} --source {0}.tgz {1}", type, flags));
  }

  std::string TypesFile() const { return HomePath(".quarx/cluster_types"); }
  Strings CachedCharts() const { return ListDirectory(HomePath(".quarx/charts")); }

  Strings RegisteredTypes() const {
    Strings names;
    const Value records = data::ParseYaml(ReadFile(TypesFile()));
    // Keeps the order of the file, which tests compare.
    for (const Value& record : data::GetArray(records)) names.push_back(data::GetString(record, {"name"}));
    return names;
  }

  // Which of a test's charts serves the type.
  std::string DefinitionOf(std::string_view type) const {
    const ProgramResult result = Quarx(fmt::format("cluster create {} c1 --dry-run", type));
    // Returns the error text in place of a definition, so a failed comparison shows the reason.
    if (!result.ok()) return result.out + result.err;
    const Value cluster = data::ParseYaml(result.out);
    return data::GetString(data::GetArray(cluster, {"spec", "componentSpecs"}).at(0), {"componentDef"});
  }
};

}  // namespace quarx
