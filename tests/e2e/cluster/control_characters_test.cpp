// What the server's objects hold reaches the terminal without anything that the terminal would obey, and a
// table keeps one line for each row; JSON and YAML carry it as it is.
#include "lib/data/json.h"
#include "lib/data/yaml.h"
#include "tests/e2e/cluster/shop.h"

namespace quarx {
namespace {

// In YAML's double quotes.
constexpr char kPhase[] = R"(\e]0;pwned\x07Run\nning)";
constexpr char kShownPhase[] = "^[]0;pwned\x07Run...";

class ControlCharactersTest : public ShopTest {
 protected:
  ControlCharactersTest() {
    server.Patch("clusters", "shop", fmt::format(R"(status: {{phase: "{}"}})", kPhase));
    Apply(R"(
apiVersion: v1
kind: Event
metadata: {name: e1}
type: Normal
reason: "\e[2J"
message: "wiped\fscreen"
lastTimestamp: '2024-03-05T15:00:00Z'
involvedObject: {namespace: default, kind: Cluster, name: shop, uid: shop-uid}
---
apiVersion: operations.dorvane.io/v1alpha1
kind: OpsRequest
metadata: {name: o1, labels: {app.kubernetes.io/instance: shop}}
spec: {clusterName: "shop\u009b2J", type: "\e[31mRestart"}
status: {phase: "Running\r"}
)");
  }
};

TEST_F(ControlCharactersTest, NoTableOrDescriptionPrintsThem) {
  const std::pair<const char*, Strings> kCases[] = {
      {"cluster list", {kShownPhase}},
      {"cluster list -o wide", {kShownPhase}},
      {"cluster describe shop", {kShownPhase}},
      {"cluster list-events shop", {"^[[2J", "wiped..."}},
      {"cluster list-ops shop --status all", {"^[[31mRestart", "shop\\u009b2J", "Running..."}},
      {"cluster describe-ops o1",
       {"^[[31mRestart", "shop\\u009b2J", "  Status:             Running\n  Progress:"}},
  };
  for (const auto& [command, shown] : kCases) {
    const ProgramResult result = Quarx(command);
    EXPECT_THAT(result, Succeeds()) << command;
    for (const std::string& text : shown) EXPECT_THAT(result.out, HasSubstr(text)) << command;
    EXPECT_THAT(result.out, Not(HasSubstr("\x1b"))) << command;
    EXPECT_THAT(result.out, Not(HasSubstr("\u009b"))) << command;
    EXPECT_THAT(result.out, Not(HasSubstr("\f"))) << command;
    EXPECT_THAT(result.out, Not(HasSubstr("\r"))) << command;
  }
  // The header and the one row.
  EXPECT_THAT(SplitLines(Quarx("cluster list").out), ::testing::SizeIs(2));
}

// The lines of a cell are the program's own: a line break in one image does not start a line that could
// pass for a row.
TEST_F(ControlCharactersTest, AnImageMakesNoRowOfItsOwn) {
  server.Patch("pods", "shop-db-0",
               R"(spec: {containers: [{name: db, image: "mysql:8"},
                                      {name: exporter, image: "exporter:1\ncache  redis-7  evil:latest"}]})");
  for (const char* command : {"cluster list-components shop", "cluster describe shop"}) {
    const std::string out = Squeezed(Quarx(command).out);
    EXPECT_THAT(out, HasSubstr(" mysql:8\nexporter:1...\n")) << command;
    EXPECT_THAT(out, Not(HasSubstr("evil"))) << command;
  }
}

// Nor does an error, a warning or a line of progress that quotes them.
TEST_F(ControlCharactersTest, NoMessagePrintsThem) {
  server.Patch("opsrequests", "o1", R"(spec: {type: "\e]0;pwn\a\u0085\e[31mRestart"})");
  server.Patch("clusters", "shop",
               R"(status: {components: {"db\e]0;pwn\a\u009b2J\u0085": {phase: Running}}})");
  const std::pair<const char*, const char*> kCases[] = {
      {"cluster cancel-ops o1 --auto-approve",
       "opsRequest type: ^[]0;pwn\x07\\u0085^[[31mRestart not support cancel action"},
      {"cluster restart shop --dry-run=client", "- componentName: db\n"},
      {"cluster restart shop --components=\"db\x1b]0;pwn\a\u009b2J\u0085\"",
       "can not found the component \"db^[]0;pwn\a\\u009b2J\\u0085\" in cluster \"shop\""},
  };
  for (const auto& [command, shown] : kCases) {
    const ProgramResult result = Quarx(command);
    EXPECT_THAT(result.out + result.err, HasSubstr(shown)) << command;
    for (const std::string& stream : {result.out, result.err}) {
      EXPECT_THAT(stream, Not(HasSubstr("\x1b"))) << command << stream;
      EXPECT_THAT(stream, Not(HasSubstr("\u0085"))) << command << stream;
    }
  }
}

TEST_F(ControlCharactersTest, JsonAndYamlKeepThem) {
  const std::string phase = "\x1b]0;pwned\x07Run\nning";
  EXPECT_EQ(data::GetString(data::ParseJson(Quarx("cluster list shop -o json").out), {"status", "phase"}),
            phase);
  EXPECT_EQ(data::GetString(data::ParseYaml(Quarx("cluster list shop -o yaml").out), {"status", "phase"}),
            phase);
}

}  // namespace
}  // namespace quarx
