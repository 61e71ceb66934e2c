/*
 * Builds charts in memory and checks which values and subcharts they end up with. MakeChart loads
 * a chart from generated files, and Prepare takes it through the two steps that must follow each
 * other: ProcessDependencies settles the subcharts, then CoalesceValues lays the user's values
 * over the defaults. The tests on schemas validate what Prepare returns, and those on dependencies
 * also call the first step or CheckDependencies directly.
 */
#include "lib/helm/values.h"

#include "lib/helm/dependencies.h"
#include "lib/helm/loader.h"
#include "tests/support/matchers.h"

namespace quarx::helm {
namespace {

// All charts get version 1.2.0, which the ranges ^1, 1.x and * in the tests accept. Subcharts are
// attached after loading, so they need not be declared as dependencies.
Chart MakeChart(std::string_view name, std::string values, std::string_view dependencies = "[]",
                std::vector<Chart> subcharts = {}) {
  Chart chart = LoadChartFiles(
      {{"Chart.yaml", fmt::format("{{name: {}, version: 1.2.0, dependencies: {}}}", name, dependencies)},
       {"values.yaml", std::move(values)}});
  chart.subcharts = std::move(subcharts);
  return chart;
}

// The chart is taken by value because ProcessDependencies changes it, and the caller may prepare
// the same chart again.
Object Prepare(Chart chart, std::string_view yaml) {
  const Object values = ParseValues(yaml);
  ProcessDependencies(chart, values);
  return CoalesceValues(chart, values);
}

TEST(Values, ANullRemovesOnlyWhatHasADefault) {
  const Chart chart = MakeChart("app", "{a: {b: 1, c: 1, unset: null}, top: 1, db: {x: 2, z: null}}", "[]",
                                {MakeChart("db", "{x: 1, z: 1, m: {k: 1, l: 1}}")});
  // A null from the user or the parent chart removes a default below it: b, top, x, z and k go.
  // Where there is no default to remove, as for new, the null itself stays, and so does the
  // chart's own null in unset.
  EXPECT_EQ(Prepare(chart, "{a: {b: null, new: null}, top: null, db: {x: null, m: {k: null}}}"),
            ParseValues("{a: {c: 1, unset: null, new: null}, db: {global: {}, m: {l: 1}}}"));
  EXPECT_THAT(ErrorOf([&] { Prepare(chart, "db: 1"); }), StartsWith("type mismatch on db"));
}

TEST(Values, GlobalsFlowDownAndTheParentsWin) {
  const Chart chart = MakeChart(
      "app", "global: {a: app, m: {x: app}}", "[]",
      {MakeChart("db", "global: {a: db, b: db, m: {x: db, z: db}}", "[]", {MakeChart("disk", "")})});
  // The user's lost, given under db, yields to the app chart's global a. What db alone defines, b
  // and m.z, reaches db and disk but does not climb up to app.
  EXPECT_EQ(Prepare(chart, "{global: {u: user}, db: {global: {a: lost}}}"), ParseValues(R"(
    global: {a: app, u: user, m: {x: app}}
    db:
      global: &all {a: app, b: db, u: user, m: {x: app, z: db}}
      disk: {global: *all})"));
}

TEST(Values, DeepGlobalsAreSharedAmongAllCharts) {
  const Chart chart =
      MakeChart("app", "global: {a: {deep: {}}}", "[]",
                {MakeChart("db", ""), MakeChart("web", "global: {a: {own: 1, deep: {x: 1}}}")});
  // The x that web sets inside deep shows up in app and db too, while own, one level higher, stays
  // with web.
  EXPECT_EQ(Prepare(chart, ""), ParseValues(R"(
    global: {a: {deep: {x: 1}}}
    db: {global: {a: {deep: {x: 1}}}}
    web: {global: {a: {own: 1, deep: {x: 1}}}})"));
}

TEST(Values, TheSchemaOfEveryChartIsChecked) {
  Chart chart = MakeChart("app", "size: 3", "[]", {MakeChart("db", "port: text")});
  chart.schema = R"({"required": ["name"], "properties": {"size": {"type": "integer"}}})";
  chart.subcharts[0].schema = R"({"properties": {"port": {"type": "integer"}}})";
  EXPECT_NO_THROW(ValidateValues(chart, Prepare(chart, "{name: a, db: {port: 1}}")));
  // Without the user's values both charts are at fault, and the error lists both instead of ending
  // at the first.
  EXPECT_THAT(ErrorOf([&] { ValidateValues(chart, Prepare(chart, "")); }),
              EndsWith("chart(s):\napp:\n- (root): name is required\n"
                       "db:\n- port: Invalid type. Expected: integer, given: string\n"));
  // An empty file is a schema, and Helm ends no line after what is wrong with one.
  chart.schema = " \n";
  EXPECT_THAT(ErrorOf([&] { ValidateValues(chart, Prepare(chart, "")); }),
              HasSubstr("chart(s):\napp:\nEOFdb:\n- port:"));
}

TEST(Dependencies, ConditionsAndTagsPickTheSubcharts) {
  // One db chart serves two declarations under different aliases. The first condition falls
  // through from the absent path to main.enabled. For spare one true tag is enough, but
  // spare.wanted, once set, overrules the tags both ways. The text 'false' is no boolean and
  // switches nothing off. A subchart that no dependency names is kept.
  const Chart original =
      MakeChart("app", "{tags: {extra: false}}",
                R"([{name: db, version: ^1, alias: main, condition: "absent,main.enabled"},
          {name: db, version: 1.x, alias: spare, tags: [extra, all], condition: spare.wanted}])",
                {MakeChart("db", "enabled: true", "[{name: disk, version: '*', condition: disk.enabled}]",
                           {MakeChart("disk", "enabled: false")}),
                 MakeChart("undeclared", "")});
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", "undeclared main"},
      {"main: {enabled: false}", "undeclared"},
      {"main: {enabled: 'false', disk: {enabled: true}}", "undeclared main(disk)"},
      {"tags: {all: true}", "undeclared main spare"},
      {"{tags: {all: true}, spare: {wanted: false}}", "undeclared main"},
      {"spare: {wanted: true, disk: {enabled: true}}", "undeclared main spare(disk)"},
  };
  for (const auto& [values, expected] : cases) {
    // Each case needs a fresh copy, since processing drops and renames subcharts.
    Chart chart = original;
    ProcessDependencies(chart, ParseValues(values));
    Strings names;
    for (const Chart& sub : chart.subcharts) {
      names.push_back(sub.name() + (sub.subcharts.empty() ? "" : "(disk)"));
    }
    EXPECT_EQ(Join(names, " "), expected) << values;
  }
}

TEST(Dependencies, ImportsFillInWhatTheParentLacks) {
  const Chart chart =
      MakeChart("app", "{port: 1, link: {db: {user: app}}}",
                "[{name: db, version: 1.2.0, import-values: [net, {child: auth, parent: link.db}]}]",
                {MakeChart("db", "{exports: {net: {port: 2, host: h}}, auth: {user: db, pw: p}}")});
  // The entry net copies exports.net into the root, where the parent's port 1 beats the imported 2
  // and only host is new. The second entry puts auth under link.db, where user stays app and pw is
  // added.
  Object values = Prepare(chart, "");
  // The subchart's own values are not the subject here.
  values.erase("db");
  EXPECT_EQ(values, ParseValues("{port: 1, host: h, link: {db: {user: app, pw: p}}}"));
}

TEST(Dependencies, RefusesMissingAndCountlessSubcharts) {
  EXPECT_THAT(ErrorOf([] { CheckDependencies(MakeChart("app", "", "[{name: a}, {name: b}]")); }),
              EndsWith("missing in charts/ directory: a, b"));
  Chart chart = MakeChart("c", "");
  // Each level declares the one below twice, so the subcharts double: 2, 4, 8 and so on. By level
  // 12 they add up to 8190, and all 30 levels would need over two thousand million, so the
  // expansion has to stop by count.
  for (int level = 0; level < 30; ++level) {
    chart =
        MakeChart("c", "", "[{name: c, version: '*', alias: a}, {name: c, version: '*', alias: b}]", {chart});
  }
  EXPECT_EQ(ErrorOf([&] { Prepare(chart, ""); }), "c has more than 5000 sub-charts");
}

}  // namespace
}  // namespace quarx::helm
