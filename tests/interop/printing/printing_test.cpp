// The printers against kubectl get, byte for byte.
#include "lib/data/yaml.h"
#include "lib/kube/factory.h"
#include "lib/kube/printer.h"
#include "lib/kube/selection.h"
#include "lib/kube/server_table.h"
#include "src/types/resources.h"
#include "tests/support/cluster.h"

namespace quarx::kube {
namespace {

// Prints the same stored objects twice, with the printers called in this process and with kubectl
// run as a program, and compares the texts. SetUp stores six clusters whose names, labels and
// specs are hard to sort, align or quote. PrintList and PrintTable feed a printer with what a
// visit of the server yields and return its text, while KubectlGet returns the other side; single
// objects and ages are set up in their own tests.
constexpr std::string_view kAwkwardSpec = R"(
numbers: [0, -1, 9007199254740993, -9223372036854775808, 0.5, 1.0e+21, 1.0e-7, 123456789.125]
texts: ["", " lead", "trail ", "yes", "No", "null", "~", "1e3", "0x1f", "010", "1_000", "12:30", "2001-01-01", "- a", "a: b",
        "a #b", "<b>&", "tab\there", "\e[31m", "\u00a0", "é世界😀", "'", "\"", "\\", "two\nlines", "ends\n", "ends\n\n", " a\nb"]
long: word word word word word word word word word word word word word word word word word word word word word word word
keys: {"": 1, "10": 1, "9": 1, a10: 1, a9: 1, B: 1, "a b": 1, "true": 1, _x: 1}
empty: {map: {}, list: [], none: null, nested: [[], [{}], [[1]]]}
)";

class PrintingTest : public ClusterTest {
 protected:
  void SetUp() override {
    REQUIRE_PEER("kubectl");
    // Neither sorted nor alike under different orders: byte by byte db10 comes before db9, by
    // number after it. The list below is matched to this one by index, so the two must stay
    // equally long.
    const Strings names{"db10", "db9", "db-1", "db09", "db", "a.b"};
    const Strings definitions{"世界", "two\nlines", "\x1b[31mred", "", "a b", "x"};
    for (size_t i = 0; i < names.size(); ++i) {
      // So old that the age does not change between two listings.
      Value cluster = data::ParseYaml(R"(
          apiVersion: apps.dorvane.io/v1
          kind: Cluster
          metadata: {creationTimestamp: "2001-01-01T00:00:00Z", managedFields: [{manager: m, operation: Update}]})");
      data::Set(cluster, {"metadata", "name"}, Value(names[i]));
      // Only db10 is in the other namespace, so a listing of default has five rows and one of all
      // namespaces six.
      data::Set(cluster, {"metadata", "namespace"}, i == 0 ? "other" : "default");
      // Clusters 0, 2 and 4 get labels, one with an empty value; the others have no labels member
      // at all.
      if (i % 2 == 0) data::Set(cluster, {"metadata", "labels"}, data::ToObject({{"z", "1"}, {"a", ""}}));
      // The spec goes in whole before clusterDef is set within it; the other way round it would
      // overwrite clusterDef. Its 9007199254740993 is 2^53 + 1, which a double would turn into
      // 9007199254740992.
      data::Set(cluster, {"spec"}, data::ParseYaml(kAwkwardSpec));
      data::Set(cluster, {"spec", "clusterDef"}, Value(definitions[i]));
      server.Put(cluster);
    }
  }

  std::string KubectlGet(const std::string& arguments) const {
    const ProgramResult result = Kubectl("get " + arguments);
    // EXPECT, as ASSERT cannot be used in a function that returns a value.
    EXPECT_THAT(result, Succeeds()) << arguments;
    return result.out;
  }

  // The printer is given the objects one by one and writes once, after the last; an error of the
  // visit is thrown and fails the test.
  std::string PrintList(const Selection& selection, ListFormat format) {
    ListPrinter printer(format);
    ThrowIfAny(VisitObjects(factory.client(), selection, [&](const Value& object) { printer.Add(object); }));
    std::ostringstream out;
    printer.Print(out);
    return out.str();
  }

  // Rendered once, after the last page has been added.
  std::string PrintTable(const Selection& selection, TableOptions options) {
    ServerTable table(std::move(options));
    ThrowIfAny(VisitTables(factory.client(), selection, [&](const Value& page) { table.Add(page); }));
    return table.Render();
  }

  Factory factory{{.kubeconfig = HomePath(".kube/config")}};
};

TEST_F(PrintingTest, Lists) {
  const std::pair<Selection, std::string> cases[] = {
      {{.resource = types::kClusters, .all_namespaces = true}, "clusters -A"},
      {{.resource = types::kClusters, .namespace_ = "kube-system"}, "clusters -n kube-system"},
      {{.resource = kNamespaces}, "namespaces"},
  };
  for (const auto& [selection, arguments] : cases) {
    // By default kubectl leaves managedFields out of JSON and YAML. The stored clusters have them
    // and the printer is handed the objects as they are, so kubectl is told to show them.
    EXPECT_EQ(PrintList(selection, ListFormat::kJson),
              KubectlGet(arguments + " --show-managed-fields -o json"));
    EXPECT_EQ(PrintList(selection, ListFormat::kYaml),
              KubectlGet(arguments + " --show-managed-fields -o yaml"));
  }
}

TEST_F(PrintingTest, Tables) {
  EXPECT_EQ(PrintTable({.resource = types::kClusters, .namespace_ = "default"}, {}), KubectlGet("clusters"));
  EXPECT_EQ(
      PrintTable({.resource = types::kClusters, .all_namespaces = true},
                 {.wide = true, .with_namespace = true, .show_labels = true, .sort_by = ".metadata.name"}),
      KubectlGet("clusters -A -o wide --show-labels --sort-by .metadata.name"));
}

// Where the server sends objects rather than a table, the ages are the client's, and it shows what it cannot
// read of a time as kubectl does.
TEST_F(PrintingTest, AgesOfObjects) {
  // The zero time is the one Go takes for unset, and 1700 lies further back than the 292 years or
  // so that a 64-bit count of nanoseconds can span.
  const std::pair<const char*, const char*> kCreated[] = {
      {"garbage", "garbage"},           {"lower", "2020-01-01t00:00:00z"}, {"no-zone", "2020-01-01T00:00:00"},
      {"zero", "0001-01-01T00:00:00Z"}, {"old", "1700-01-01T00:00:00Z"},   {"new", "2001-01-01T00:00:00Z"},
  };
  for (const auto& [name, created] : kCreated) {
    server.Put(
        data::ParseYaml(fmt::format("{{apiVersion: apps.dorvane.io/v1, kind: Cluster, metadata: {{name: {},"
                                    " namespace: ages, creationTimestamp: '{}'}}}}",
                                    name, created)));
  }
  ServerTable table({});
  // A list made by hand from plain objects, which is also what kubectl gets with
  // --server-print=false.
  table.Add(Object{{"kind", "ClusterList"}, {"items", factory.client().List(types::kClusters, "ages")}});
  EXPECT_EQ(table.Render(), KubectlGet("clusters -n ages --server-print=false"));
}

TEST_F(PrintingTest, SingleObjects) {
  const Value cluster = factory.client().Get(types::kClusters, "default", "db-1");
  const Strings formats{
      "json",
      "yaml",
      "name",
      "jsonpath={.spec.numbers} {.metadata.labels.z} {.nope}",
      "jsonpath-as-json={.spec.texts[0:3]}",
      "jsonpath-file=" + Write("path", "{.kind}\n"),
      R"(go-template={{.metadata.labels}} {{exists . "spec" "texts" 1}} {{exists . "nope"}} {{base64decode "aGk="}} {{.nope}})",
  };
  for (const std::string& format : formats) {
    std::ostringstream out;
    ObjectPrinter({.output = format}).Print(out, cluster);
    // The quotes keep a format with blanks and double quotes a single argument; no format may hold
    // a single quote.
    EXPECT_EQ(out.str(), KubectlGet("clusters db-1 -o '" + format + "'")) << format;
  }
}

}  // namespace
}  // namespace quarx::kube
