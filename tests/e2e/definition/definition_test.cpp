#include "tests/support/cluster.h"

namespace quarx {
namespace {

class DefinitionTest : public ClusterTest {
 protected:
  DefinitionTest() { Apply(ReadFile(SourcePath("tests/e2e/definition/testdata/definitions.yaml"))); }

  // The output of a command that succeeds, without the blanks at the ends of its lines.
  std::string Output(std::string_view arguments) const {
    const ProgramResult result = Quarx(arguments);
    EXPECT_THAT(result, Succeeds());
    std::string trimmed;
    for (const std::string& line : SplitLines(result.out)) trimmed.append(TrimRight(line)).append("\n");
    return trimmed;
  }
};

TEST_F(DefinitionTest, DescribesTopologiesWithTheirDefinitionsAndReleases) {
  EXPECT_EQ(Output("cd describe mysql bare"), R"(  Name:               mysql
  Status:             Available
  Message:            all well
Topologies

  raftGroup(default):
    COMPONENT-NAME   COMPONENT-DEFS         SERVICE-VERSIONS
    db               mysql-5.7, mysql-8.0   8.0.30, 8.0.33, 8.0.33
    proxy

    Orders
      Provision:          db->proxy
      Terminate:          proxy->db
  single:
    COMPONENT-NAME   COMPONENT-DEFS   SERVICE-VERSIONS
    db               mysql-5.7
  Name:               bare
  Status:
Topologies

)");
}

TEST_F(DefinitionTest, DescribesAComponentDefinitionAndItsBackupMethods) {
  EXPECT_EQ(Output("cmpd desc mysql-8.0"),
            R"(NAME        SERVICE-KIND   SERVICE-VERSIONS   PROVIDER   UPDATE-STRATEGY
mysql-8.0   mysql          8.0.33             corvel     Serial

Services:
    NAME   POD-SERVICE   ROLE-SELECTOR   PORT(S)
    rw     false         primary         sql:3306->3307/TCP, admin:80->0/TCP

ServiceRef Declarations:
    NAME    SERVICE-KIND   SERVICE-VERSION
    store   etcd           ^3
    store   zookeeper      ^4

Roles:
    NAME      WITH-QUORUM   UPDATE-PRIORITY
    primary   true                        2

System Accounts:
    NAME   INIT-ACCOUNT
    root   true

Status:             Available

Backup Config:
  Name: all
    BACKUP-METHOD   ACTION-SET   SNAPSHOT-VOLUME
    dump            dump-set     false

  Name: eight
    BACKUP-METHOD   ACTION-SET   SNAPSHOT-VOLUME
    snapshot                     true

)");
  EXPECT_EQ(Squeezed(Output("cmpd desc mysql-5.7")),
            R"(NAME SERVICE-KIND SERVICE-VERSIONS PROVIDER UPDATE-STRATEGY
mysql-5.7

Status:

Backup Config:
BACKUP-METHOD ACTION-SET SNAPSHOT-VOLUME
dump dump-set false

)");
}

TEST_F(DefinitionTest, ComponentDefinitionsHaveATableOfTheirOwn) {
  env["TZ"] = "UTC";
  EXPECT_EQ(Squeezed(Output("cmpd list mysql-8.0 -o wide")),
            "NAME SERVICE SERVICE-VERSION PROVIDER STATUS CREATED-TIME\n"
            "mysql-8.0 mysql 8.0.33 corvel Available Mar 05,2024 14:07 UTC+0000\n");
  EXPECT_EQ(Output("cmpd ls -l a=b"), "No ComponentDefinition found\n");
  EXPECT_EQ(Output("cmpd ls -l a=b -o json"), "");
}

TEST_F(DefinitionTest, DescribesComponentVersions) {
  EXPECT_EQ(Output("cmpv describe second bare"), R"(Name:               second
Compatibility Rules:
    COMPONENT-DEF-REGEX   RELEASES
    mysql, ^maria         9.0, 9.1

Status:             Unavailable
Message:            no images
Name:               bare
Status:
)");
}

TEST_F(DefinitionTest, DescribesOpsDefinitions) {
  EXPECT_EQ(Squeezed(Output("ops-def describe repair bare")), R"(Name: repair
ComponentInfos:
COMPONENT-DEF-NAME ACCOUNT-NAME SERVICE-NAME
mysql root rw

PreConditions:
EXPRESSION MESSAGE
ready not ready


Actions:
NAME TYPE FAILURE POLICY PARAMETERS
job Workload Fail a, b
shell Exec None
modify ResourceModifier None
idle None

Parameters Schema:
{
"type": "object",
"required": [
"b"
],
"properties": {
"a": {
"type": "boolean",
"default": false
},
"b": {
"description": "B.",
"type": "integer",
"minimum": 0
}
},
"additionalProperties": false
}
Pod Info Extractors:
NAME ROLE SELECTION POLICY ENV SOURCES VOLUME DETAILS
full primary Any EnvVar: X, FieldPath: metadata.name, Unknown data at /data; log at /log
empty None None None

Status: Available
Name: bare
No Actions defined.
No Pod Info Extractors defined.
Status:
)");
}

// A message is read in full, each of its lines cleaned; the expression of a row is its one line.
TEST_F(DefinitionTest, DescribesEveryLineOfAMessage) {
  Apply(R"(
apiVersion: operations.dorvane.io/v1alpha1
kind: OpsDefinition
metadata: {name: repair}
spec:
  preConditions: [{rule: {expression: "ready\nfake   row", message: "not ready:\n\e[1m wait"}}]
  parametersSchema: {openAPIV3Schema: {properties: {a: {description: "x\u009b2J\u0085\e[1m\vy"}}}}
status: {phase: Available, message: "one\ntwo\e]0;t\a"})");
  const std::string out = Output("ops-def describe repair");
  // The schema's JSON shows the 8-bit controls as the table lines do; the object's own JSON carries them.
  EXPECT_THAT(out, HasSubstr(R"("description": "x\u009b2J\u0085\u001b[1m\u000by")"));
  EXPECT_THAT(Output("ops-def list repair -o json"), HasSubstr("\"x\u009b2J\u0085\\u001b[1m\\u000by\""));
  EXPECT_THAT(out, HasSubstr("PreConditions:\n"
                             "    EXPRESSION   MESSAGE\n"
                             "    ready...     not ready:\n"
                             "                 ^[[1m wait\n"));
  EXPECT_THAT(out, EndsWith("Status:             Available\n"
                            "Message:            one\n"
                            "                    two^[]0;t\a\n"));
}

TEST_F(DefinitionTest, DescribeStopsAtTheFirstFailure) {
  const std::array<std::string, 3> groups[] = {
      {"cd", "cluster definition", "clusterDefinitions 'gone': "},
      {"cmpd", "component definition", "componentDefinitions 'gone': "},
      {"cmpv", "component version", "componentVersions 'gone': "},
      {"ops-def", "ops definition", "OpsDefinition 'gone': failed to get OpsDefinition 'gone': "}};
  for (const auto& [group, noun, failure] : groups) {
    EXPECT_THAT(Quarx(group + " describe"), Fails("error: " + noun + " name should be specified\n"));
    const ProgramResult result = Quarx(group + " describe bare gone bare");
    EXPECT_THAT(result, Fails("error: error describing " + failure));
    EXPECT_EQ(result.out, Quarx(group + " describe bare").out);
  }
}

TEST_F(DefinitionTest, OnlyOpsDefinitionsAcceptNamespaceFlags) {
  EXPECT_THAT(Squeezed(Output("ops-def ls -A")), StartsWith("NAME STATUS AGE\nbare "));
  EXPECT_EQ(Quarx("ops-def ls -n other -l a=b").err, "No opsdefinitions found in other namespace.\n");
  EXPECT_THAT(Quarx("cd list -A"), Fails("unknown shorthand flag"));
}

TEST_F(DefinitionTest, CompletesTheNamesThatAreNotTypedYet) {
  EXPECT_EQ(Quarx("__complete cmpd describe mysql-5.7 my").out, "mysql-8.0\n:4\n");
}

}  // namespace
}  // namespace quarx
