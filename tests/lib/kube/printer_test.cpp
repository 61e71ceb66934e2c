// tests/interop/printing compares the printers with kubectl; here is what that cannot reach.
#include "lib/kube/printer.h"

#include "lib/data/yaml.h"
#include "lib/kube/server_table.h"
#include "tests/support/matchers.h"

namespace quarx::kube {
namespace {

using data::ParseYaml;

// One printer handles both calls, because the separator between YAML documents depends on what it
// has printed before. A new printer per call would never show it.
std::string PrintTwice(const PrintFlags& flags) {
  const Value object =
      ParseYaml("{apiVersion: apps/v1, kind: Deployment, metadata: {name: db, managedFields: [{}]}}");
  ObjectPrinter printer(flags);
  std::ostringstream out;
  for (int i = 0; i < 2; ++i) printer.Print(out, object, "patched");
  return out.str();
}

TEST(ObjectPrinter, PrintsOneObjectAfterAnother) {
  const std::string yaml = "apiVersion: apps/v1\nkind: Deployment\nmetadata:\n  name: db\n";
  EXPECT_EQ(PrintTwice({}), "deployment.apps/db patched\ndeployment.apps/db patched\n");
  // The separator stands between documents, not after the last one. The managedFields entry of the
  // object is left out of the output.
  EXPECT_EQ(PrintTwice({.output = "yaml"}), yaml + "---\n" + yaml);
  // Template output gets neither a newline nor a separator, so the template's own comma is all
  // that divides the two.
  EXPECT_EQ(PrintTwice({.template_ = "{{.metadata.name}},"}), "db,db,");
}

TEST(ObjectPrinter, RefusesBadFormatsAndTemplates) {
  // PrintTwice both builds the printer and prints, so a case may fail at either step. The last
  // template is well formed and fails only because the object has no field a.
  const std::pair<PrintFlags, const char*> cases[] = {
      {{.output = "wide"},
       R"(output format "wide", allowed formats are: go-template,go-template-file,json,)"},
      {{.output = "jsonpath"}, "no template given"},
      {{.output = "jsonpath={.a"}, "error parsing jsonpath {.a, "},
      {{.output = "jsonpath={.a}", .allow_missing_template_keys = false}, "a is not found"},
  };
  for (const auto& each : cases) {
    EXPECT_THAT(ErrorOf([&] { PrintTwice(each.first); }), HasSubstr(each.second));
  }
}

TEST(ServerTable, SortsAcrossPagesAndShowsWideColumnsOnRequest) {
  // Every row arrives in a Table of its own, like a page of a long list, so rows can be ordered
  // only once all have been added. Doubled braces are literal ones for fmt, and the single pair
  // takes the row.
  const auto render = [](TableOptions options) {
    ServerTable table(std::move(options));
    // The first row has one cell more than there are columns and the second has one too few. The
    // surplus is dropped and the gap is left blank.
    for (const char* row :
         {"{cells: [a, 1, surplus], object: {size: 10}}", "{cells: [b], object: {size: 9}}"}) {
      table.Add(
          ParseYaml(fmt::format("{{apiVersion: meta.k8s.io/v1, kind: Table, columnDefinitions: [{{name: "
                                "Name}}, {{name: Ip, priority: 1}}], rows: [{}]}}",
                                row)));
    }
    return table.Render();
  };
  // Sizes compare as numbers, so 9 precedes 10. As text, "10" would come first.
  EXPECT_EQ(render({.sort_by = ".size"}), "NAME\nb\na\n");
  // The Ip column has priority 1 and therefore appears only in wide output.
  EXPECT_EQ(render({.wide = true}), "NAME   IP\na      1\nb      \n");
  EXPECT_THAT(ErrorOf([&] { render({.sort_by = ".nope"}); }), StartsWith("couldn't find any field"));
}

TEST(ServerTable, CopesWithAServerWithoutTables) {
  ServerTable table({});
  EXPECT_EQ(table.Render(), "");
  // A plain list instead of a Table falls back to name and age, and an object without a creation
  // time has an unknown age.
  table.Add(ParseYaml("{kind: PodList, items: [{metadata: {name: db}}]}"));
  EXPECT_EQ(table.Render(), "NAME   AGE\ndb     <unknown>\n");
}

}  // namespace
}  // namespace quarx::kube
