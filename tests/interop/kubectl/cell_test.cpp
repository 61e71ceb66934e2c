// A text from the server reaches the terminal as kubectl get lets it: on one line, with ESC made visible.
#include <regex>

#include "lib/data/yaml.h"
#include "tests/support/cluster.h"

namespace quarx {
namespace {

// Phases of clusters, one each; none has blanks at its ends or a run of them inside.
constexpr const char* kTexts[] = {
    "Running",
    "\x1b]0;pwned\x07Running",
    "\x1b[31mred\x1b[0m",
    "Run\nning",
    "Running\n",
    "\nRunning",
    "a\rb",
    "a\fb",
    "a\r\nb",
    "a\x1b\nb",
    "bell\x07",
    "back\bspace",
    "nul\x01x\x7f",
    "\u0085next",
    "csi\u009b31m",
    "\u0080\u009f\u00a0",
    "é世界😀",
    "a b",
    "\u2028line",
    "^[",
    "\xc2",
    "\x9b"
    "31m",
};

class CellInteropTest : public ClusterTest {
 protected:
  CellInteropTest() {
    for (size_t i = 0; i < std::size(kTexts); ++i) {
      Value cluster = data::ParseYaml(
          "{apiVersion: apps.dorvane.io/v1, kind: Cluster, metadata: {creationTimestamp: "
          "'2001-01-01T00:00:00Z'},"
          " spec: {clusterDef: d, terminationPolicy: t}}");
      data::Set(cluster, {"metadata", "name"}, Value(fmt::format("c{:02}", i)));
      data::Set(cluster, {"metadata", "namespace"}, "default");
      data::Set(cluster, {"status", "phase"}, Value(kTexts[i]));
      server.Put(cluster);
    }
  }
};

// The STATUS cell of each row, by the name of the cluster. `before` and `after` match the cells around it.
std::map<std::string, std::string> Statuses(std::string_view output, const std::string& before,
                                            const std::string& after) {
  const std::regex row("(c\\d\\d) +" + before + "d +t +(.*?) +" + after + " *");
  std::map<std::string, std::string> cells;
  for (const std::string& line : SplitLines(output)) {
    std::smatch found;
    if (std::regex_match(line, found, row)) cells[found[1]] = found[2];
  }
  return cells;
}

// kubectl lets the 8-bit controls through.
std::string WithEightBitControlsShown(std::string_view text) {
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (text[i] == '\xc2' && next >= 0x80 && next <= 0x9f) {
      shown += fmt::format("\\u{:04x}", next);
      ++i;
    } else {
      shown += text[i];
    }
  }
  return shown;
}

TEST_F(CellInteropTest, ShowsTheServersTextsAsKubectlDoes) {
  REQUIRE_PEER("kubectl");
  const ProgramResult theirs = Kubectl("get clusters.apps.dorvane.io");
  ASSERT_THAT(theirs, Succeeds());
  const ProgramResult ours = Quarx("cluster list");
  ASSERT_THAT(ours, Succeeds());
  // One line for the header and one for each cluster.
  EXPECT_EQ(SplitLines(ours.out).size(), std::size(kTexts) + 1);

  const auto kubectl = Statuses(theirs.out, "", "\\S+");
  const auto quarx = Statuses(ours.out, "default +", "\\w{3} \\d\\d,\\d{4} \\d\\d:\\d\\d UTC\\+0000");
  ASSERT_EQ(quarx.size(), std::size(kTexts)) << ours.out;
  for (size_t i = 0; i < std::size(kTexts); ++i) {
    const std::string name = fmt::format("c{:02}", i);
    ASSERT_TRUE(kubectl.contains(name)) << theirs.out;
    EXPECT_EQ(quarx.at(name), WithEightBitControlsShown(kubectl.at(name))) << name;
  }
}

// kubectl's table ends a cell at a vertical tab as at a tab, which shifts the rest of the row.
constexpr const char* kTabbedTexts[] = {
    "H\vI",   "\vstart", "end\v",   "a\tb",    "\tstart", "end\t",
    "a\v\tb", "x\v\vy",  "a\fb\vc", "a\vb\nc", "a\rb\vc",
};

// The tables that kubectl lays out are the same, and the program's own show a vertical tab as they show a
// tab.
TEST_F(ClusterTest, ShowsAVerticalTabAsKubectlDoes) {
  REQUIRE_PEER("kubectl");
  for (size_t i = 0; i < std::size(kTabbedTexts); ++i) {
    for (const char* kind : {"ClusterDefinition", "Cluster"}) {
      Value object = data::ParseYaml(fmt::format(
          "{{apiVersion: apps.dorvane.io/v1, kind: {}, metadata: {{name: d{:02}, namespace: default, "
          "creationTimestamp: '2001-01-01T00:00:00Z'}}, spec: {{clusterDef: d, terminationPolicy: t}}}}",
          kind, i));
      data::Set(object, {"status", "phase"}, Value(kTabbedTexts[i]));
      server.Put(object);
    }
  }
  const ProgramResult theirs = Kubectl("get clusterdefinitions --sort-by .metadata.name");
  ASSERT_THAT(theirs, Succeeds("d00"));
  EXPECT_EQ(Quarx("clusterdefinition list").out, theirs.out);

  const ProgramResult ours = Quarx("cluster list");
  ASSERT_THAT(ours, Succeeds());
  EXPECT_THAT(ours.out, Not(HasSubstr("\v")));
  std::map<std::string, std::string> rows;
  for (const std::string& line : SplitLines(ours.out)) rows[line.substr(0, 3)] = line.substr(3);
  for (size_t i = 0; i < std::size(kTabbedTexts); ++i) {
    std::string tabbed = kTabbedTexts[i];
    std::ranges::replace(tabbed, '\v', '\t');
    const auto twin = std::ranges::find(kTabbedTexts, tabbed);
    if (twin == std::end(kTabbedTexts) || twin - kTabbedTexts == static_cast<ptrdiff_t>(i)) continue;
    EXPECT_EQ(rows[fmt::format("d{:02}", i)], rows[fmt::format("d{:02}", twin - kTabbedTexts)])
        << kTabbedTexts[i];
  }
}

}  // namespace
}  // namespace quarx
