/*
 * Checks what `describe-config` and `explain-config` print about a cluster's config files and
 * their parameters. Both fixtures are the same ConfigTest, so a test starts from the same cluster
 * and patches the file names or the schemas on the server before it runs a command. Tables are
 * mostly compared through Squeezed(), which leaves the padding of the columns out of the
 * comparison.
 */
#include "tests/e2e/config/fixture.h"

namespace quarx {
namespace {

using DescribeConfig = ConfigTest;
using ExplainConfig = ConfigTest;

TEST_F(DescribeConfig, ListsTheSelectedFilesOfEachComponent) {
  const std::string head =
      "component: mysql\n\nConfigSpecs Meta:\nCONFIG-SPEC-NAME FILE TEMPLATE-NAME COMPONENT CLUSTER\n";
  const std::string server_row = "server my.cnf server-template mysql mycluster\n";
  const std::string proxy_row = "proxy proxy.yaml proxy-template mysql mycluster\n";
  const auto describe = [&](const std::string& flags) {
    return Squeezed(Quarx("cluster desc-config mycluster " + flags).out);
  };
  // The monitor component has no config files to list, so its heading stands without a table, and
  // --components=mysql drops the heading too.
  EXPECT_EQ(describe(""), "component: monitor\n" + head + server_row + proxy_row);
  EXPECT_EQ(describe("--components=mysql --config-specs=proxy"), head + proxy_row);
  EXPECT_EQ(describe("--components=mysql --config-file=my.cnf"), head + server_row);
  EXPECT_THAT(Quarx("cluster describe-config"), Fails("cluster name should be specified, using --help."));
}

// The names are coloured on a terminal, and cleaned before: the codes of the colours are the program's own.
TEST_F(DescribeConfig, ColoursTheNamesOnATerminalOnceTheyAreClean) {
  server.Patch("paramconfigrenderers", "mysql",
               R"(spec: {configs: [{name: "my\e]0;t\a.cnf", templateName: server}]})");
  const ProgramResult result = QuarxOnTerminal("cluster describe-config mycluster --components=mysql");
  EXPECT_THAT(result, Succeeds("\x1b[33;1mserver\x1b[0;22m "));
  EXPECT_THAT(result.out,
              HasSubstr("   \x1b[33;1mmy^[]0;t\a.cnf\x1b[0;22m   \x1b[33;1mserver-template\x1b[0;22m   "));
  // Escaping after colouring would turn the ESC of a colour code into `^[` and show `^[[`. The
  // name itself cannot cause that, as its ESC is followed by `]`.
  EXPECT_THAT(result.out, Not(HasSubstr("^[[")));
}

TEST_F(ExplainConfig, WorksFromCueAlone) {
  // With the JSON schema set to null, the rows have to come from the CUE text. A range such as
  // [-4096] has an upper bound and no lower one; it is not a negative number. The list of values
  // is cut after 20 characters, which ends it at `"M`.
  server.Patch("parametersdefinitions", "server", "spec: {parametersSchema: {schemaInJSON: null}}");
  const std::string out = Squeezed(Quarx("cluster explain-config mycluster --config-specs=server").out);
  EXPECT_THAT(out, HasSubstr(R"(| binlog_format | "ROW","STATEMENT","M... | | Global | true | string | |
| buffer_size | [-4096] | | Global | false | integer | |
| datadir | | | Global | false | string | |
| max_connections | [1-10000] | 151 | Global | true | integer | How many clients may be connected. |
)"));
  EXPECT_THAT(out, Not(HasSubstr("proxy")));
  EXPECT_THAT(Quarx("cluster ex-config mycluster --trunc-enum=false"), Succeeds(R"("STATEMENT","MIXED")"));
}

TEST_F(ExplainConfig, ShowsOneParameterAsABlock) {
  // No file is named, so the heads of both templates are printed before the one block for the
  // parameter.
  EXPECT_EQ(Quarx("cluster explain-config mycluster --components=mysql --param=pool.size").out,
            "component: mysql\n"
            "template meta:\n  FileName: my.cnf\t  ConfigSpec: server\tComponentName: mysql\tClusterName: "
            "mycluster\t\n"
            "template meta:\n  FileName: proxy.yaml\t  ConfigSpec: proxy\tComponentName: mysql\tClusterName: "
            "mycluster\t\n"
            R"(
Configure Constraint:
  Parameter Name:     pool.size
  Allowed Values:     [-64]
  Scope:              Global
  Dynamic:            false
  Type:               int32
  Description:        Of the pool.
)");
}

// A description is read in full, each of its lines cleaned, also where the long ones are cut.
TEST_F(ExplainConfig, ShowsEveryLineOfADescription) {
  server.Patch("parametersdefinitions", "server",
               R"(spec: {parametersSchema: {schemaInJSON: null, cue: "#Server: {\n)"
               R"(// How many clients may be connected:\n// \u001b[2Jat most 10000.\n)"
               R"(max_connections: int & <=10000\n}\n[Section=_]: #Server"}})");
  const std::string table =
      "| max_connections | [-10000] | | Global | true | integer | How many clients may be connected: |\n"
      "| | | | | | | ^[[2Jat most 10000. |\n";
  // The two lines together exceed the 50 characters at which --trunc-document cuts, but neither
  // does alone, so the output is the same with the flag: the cut is made by line.
  for (const char* flags : {"", " --trunc-document"}) {
    const ProgramResult result =
        Quarx(fmt::format("cluster explain-config mycluster --config-specs=server{}", flags));
    EXPECT_THAT(Squeezed(result.out), HasSubstr(table)) << flags << result.err;
  }
  server.Patch("parametersdefinitions", "proxy",
               R"(spec: {parametersSchema: {schemaInJSON: {properties: {spec:
      {properties: {pool: {properties: {size: {type: integer, description: "Of the pool,\n\u009b2J in all.\n"}}}}}}}}})");
  EXPECT_THAT(Quarx("cluster explain-config mycluster --components=mysql --param=pool.size").out,
              HasSubstr("  Description:        Of the pool,\n"
                        "                      \\u009b2J in all.\n"));
}

TEST_F(ExplainConfig, CutsALongDescriptionBetweenCharacters) {
  // An é takes two bytes in UTF-8, so after the single byte of x a cut at 50 bytes would split
  // one. Counted in characters, x and 49 of the é remain.
  server.Patch(
      "parametersdefinitions", "server",
      "spec: {parametersSchema: {schemaInJSON: {properties: {spec: {properties: {datadir: {description: x" +
          Repeat("é", 60) + "}}}}}}}");
  EXPECT_THAT(Quarx("cluster explain-config mycluster --trunc-document"),
              Succeeds(" x" + Repeat("é", 49) + "... "));
}

TEST_F(ExplainConfig, AMissingSchemaIsNotedAndABrokenOneFails) {
  server.Patch("parametersdefinitions", "server", "spec: {parametersSchema: null}");
  server.Patch("parametersdefinitions", "proxy",
               "spec: {parametersSchema: {schemaInJSON: null, cue: '#A: {'}}");
  // A file without a schema is noted and the command goes on; the unclosed brace in the other
  // file's CUE then makes it fail.
  const ProgramResult result = Quarx("cluster explain-config mycluster");
  EXPECT_THAT(result.out, HasSubstr("\nThe config template[my.cnf] is not defined in schema"));
  EXPECT_THAT(result, Fails("failed to generate open api schema: ["));
}

}  // namespace
}  // namespace quarx
