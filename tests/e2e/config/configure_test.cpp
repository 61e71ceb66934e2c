/*
 * Runs `cluster configure` against a test server and checks the OpsRequest that results. The
 * command looks up the definitions of the component's parameters, checks the given values against
 * their schema and the stored config file, and then submits a request or, in a dry run, prints it.
 * Tests patch the definitions "server" and "proxy" to reach one check at a time. Reconfigures() is
 * compared where a request should exist, and Writes() must be empty where a refusal or a dry run
 * should have left none.
 */
#include "lib/data/json.h"
#include "lib/data/yaml.h"
#include "tests/e2e/config/fixture.h"

namespace quarx {
namespace {

using Configure = ConfigTest;

TEST_F(Configure, SubmitsValidParametersAsTyped) {
  // max_connections is set twice and the later 2000 wins.
  EXPECT_THAT(
      Quarx("cluster configure mycluster --set max_connections=1,buffer_size=2GB --set max_connections=2000"),
      Succeeds("Will updated configure file meta:\n"
               "  ConfigSpec: server\t  ConfigFile: my.cnf\tComponentName: \tClusterName: mycluster\t\n"
               "OpsRequest mycluster-reconfiguring-"));
  EXPECT_THAT(Only("opsrequests"), Holds("spec: {type: Reconfiguring, clusterName: mycluster}"));
  // The parameters come sorted by key, not in the order typed. The values stay texts: 2GB is not
  // turned into a number, and the quotes around 2000 keep YAML from reading it as one.
  EXPECT_THAT(Reconfigures(), Holds(R"(
- componentName: mysql
  parameters: [{key: buffer_size, value: 2GB}, {key: max_connections, value: "2000"}])"));
}

TEST_F(Configure, ColoursTheNamesOnATerminalOnceTheyAreClean) {
  // On a terminal the names stand between escape sequences; the test above expects the same words
  // without them when the output is no terminal.
  const ProgramResult result =
      QuarxOnTerminal("cluster configure mycluster --set max_connections=1 --dry-run");
  EXPECT_THAT(
      result,
      Succeeds("  ConfigSpec: \x1b[33;1mserver\x1b[0;22m\t  ConfigFile: \x1b[33;1mmy.cnf\x1b[0;22m\t"));
}

// The file in which a change is checked is written and read again, in every format and with numbers whose
// digits alone would be hundreds.
TEST_F(Configure, NumbersOfEveryMagnitudeAreWrittenSoThatTheyReadBack) {
  // Replaces the schema with a single number x, in both of its forms, so that a failure below can
  // come only from how the number is written or read.
  server.Patch("parametersdefinitions", "proxy",
               "spec: {parametersSchema: {cue: 'x?: float', schemaInJSON: {properties: {spec: {properties: "
               "{x: {type: number}}}}}}}");
  for (const char* format : {"toml", "yaml", "json", "hcl", "dotenv", "props-plus"}) {
    SetProxyFormat(format);
    // Written out in full, 1e300 has 301 digits. The last value is the lowest finite double, so
    // the slightest rounding outwards would no longer fit.
    for (const char* number : {"1e300", "1e-300", "1e200", "-1.7976931348623157e308"}) {
      const ProgramResult result = Quarx(
          fmt::format("cluster configure mycluster --set x={} --config-file=proxy.yaml --dry-run", number));
      EXPECT_THAT(result, Succeeds()) << format << " " << number;
    }
  }
}

// A key with dots is checked where the stored file has it: as one name where the file writes it so.
TEST_F(Configure, ADottedKeyIsAPathOnlyWhereTheStoredFileNestsIt) {
  // In kFlat the dot is part of one property's name; in kNested "name" is a property inside
  // "cluster".
  constexpr char kFlat[] = R"({"cluster.name": {type: string}})";
  constexpr char kNested[] = "{cluster: {properties: {name: {type: string}}}}";
  // The fields are the format, the stored file, the CUE schema and the properties of the JSON
  // schema. close() forbids other fields, so a key checked at the wrong place is refused. In the
  // last case the file is empty and nests nothing itself; the schema's nested form has to be
  // followed.
  const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
      {"yaml", "cluster.name: es1\n", R"(close({"cluster.name"?: string}))", kFlat},
      {"json", R"({"cluster.name": "es1"})", R"(close({"cluster.name"?: string}))", kFlat},
      {"yaml", "cluster: {name: es1}\n", "close({cluster?: close({name?: string})})", kNested},
      {"json", "", "close({cluster?: close({name?: string})})", kNested},
  };
  for (const auto& [format, stored, cue, properties] : cases) {
    // The null removes the list of immutable parameters, which leaves the decision to the schema.
    server.Patch(
        "parametersdefinitions", "proxy",
        fmt::format("spec: {{immutableParameters: null, parametersSchema: {{cue: '{}', schemaInJSON: "
                    "{{properties: {{spec: {{properties: {}}}}}}}}}}}",
                    cue, properties));
    SetProxyFormat(format);
    server.Patch("configmaps", "mycluster-mysql-proxy",
                 data::ToJson(Object{{"data", Object{{"proxy.yaml", stored}}}}));
    const ProgramResult result = Quarx(
        "cluster configure mycluster --set cluster.name=es2 --config-file=proxy.yaml --dry-run -o json");
    ASSERT_THAT(result, Succeeds()) << format << " " << stored;
    // However the file nests it, the request carries the key as it was typed.
    EXPECT_THAT(data::ParseJson(result.out),
                Holds("spec: {reconfigures: [{parameters: [{key: cluster.name, value: es2}]}]}"))
        << format << " " << stored;
  }
}

TEST_F(Configure, RefusalsCreateNothing) {
  // Exists so that the last case gets past reading its local file and is refused for its own
  // reason; "gone" is the one that does not exist.
  Write("my.cnf", "[mysqld]\n");
  // 8GB is checked as 8 times 1024, hence the 8192 in the message. 16EB is 16 times 2^60, or 2^64
  // bytes, one more than 64 bits can hold, and fails while being parsed. The comma after
  // "datadir=a," leaves an empty entry, which has no "=".
  const std::pair<std::string, const char*> cases[] = {
      {"", "cluster name should be specified"},
      {"mycluster", "missing updated parameters"},
      {"mycluster --set datadir=a,", "updated parameter format: key=value"},
      {"mycluster --set buffer_size=8GB", "invalid value 8192"},
      {"mycluster --set buffer_size=16EB", "failed to parse storage value[16EB]"},
      {"mycluster --set max_connections=0", "failed to validate updated config"},
      {"mycluster --set pool.size=65", "failed to validate updated config"},
      {"mycluster --set unknown=1", "parameter unknown not found in parameters schema"},
      {"mycluster --set datadir=/tmp", "parameter[[datadir]] is immutable, cannot be modified!"},
      {"mycluster --set a=1 --components=nope", "does not have component[name=nope]"},
      {"mycluster --set a=1 --components=monitor", "component[monitor] has no ParametersDefinitions"},
      {"mycluster --local-file my.cnf", "config file is required when using --local-file"},
      {"mycluster --local-file gone --config-file my.cnf", "no such file"},
      {"mycluster --local-file my.cnf --config-file my.cnf", "edit-config --replace --local-file"},
  };
  for (const auto& [arguments, message] : cases) {
    // With --auto-approve no question is asked, so a refusal cannot be mistaken for a missing
    // answer.
    EXPECT_THAT(Quarx("cluster configure --auto-approve " + arguments), Fails(message)) << arguments;
  }
  EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(Configure, AFileThatCannotBeReloadedNeedsAnExactYes) {
  // pool.size is what calls for the restart: max_connections alone is submitted without a question
  // in the first test.
  const std::string command =
      "cluster configure mycluster --set pool.size=16,max_connections=5 --components=mysql,monitor";
  // Differs from the expected word only in its capital, and that is enough to refuse.
  const ProgramResult refused = Quarx(command, "Yes\n");
  EXPECT_THAT(refused, Fails());
  EXPECT_THAT(refused.out + refused.err, HasSubstr(R"(typed "Yes" not match "yes")"));
  EXPECT_THAT(Writes(), IsEmpty());

  EXPECT_THAT(Quarx(command, "yes\n"), Succeeds("Warning: The parameter change incurs a cluster restart"));
  // Both components get both parameters. The empty maps ask for two entries without saying what is
  // in them.
  EXPECT_THAT(Reconfigures(),
              Holds("[{componentName: mysql}, {componentName: monitor, parameters: [{}, {}]}]"));
}

TEST_F(Configure, ADryRunPrintsTheRequestAloneAndAsksNothing) {
  for (const std::string format : {"json", "yaml"}) {
    const ProgramResult result =
        Quarx("cluster configure mycluster --set pool.size=16,max_connections=5 --dry-run -o " + format);
    ASSERT_THAT(result, Succeeds()) << format;
    // The warning and the file's details go to the error stream, because the standard output must
    // hold nothing but the request to be parsed below.
    EXPECT_THAT(result.err, HasSubstr("Warning: The parameter change incurs a cluster restart")) << format;
    EXPECT_THAT(result.err, HasSubstr("Will updated configure file meta:\n  ConfigSpec: ")) << format;
    // No answer is supplied and --auto-approve is not given, so the question itself has to be left
    // out.
    EXPECT_THAT(result.out + result.err, Not(HasSubstr("Please type"))) << format;
    const Value request = format == "json" ? data::ParseJson(result.out) : data::ParseYaml(result.out);
    EXPECT_THAT(request, Holds("spec: {type: Reconfiguring, reconfigures: [{componentName: mysql, "
                               "parameters: [{key: max_connections}, {key: pool.size, value: '16'}]}]}"))
        << format;
  }
  EXPECT_THAT(Writes(), IsEmpty());
}

// Nothing waits for a key in a dry run, and the words that led into the prompt have nothing to lead into.
TEST_F(Configure, ADryRunsRestartWarningAsksForNoKey) {
  // Makes the change for edit-config, which takes its new values from the edited file; the first
  // command does not need an editor.
  env["EDITOR"] = WriteScript("editor", "sed -i 's/1GB/2GB/' \"$1\"");
  for (const std::string command :
       {"cluster configure mycluster --set pool.size=16 --components=mysql --dry-run -o json",
        "cluster edit-config mycluster --dry-run -o json"}) {
    // The input is empty, so a prompt that waited for a key would meet its end.
    const ProgramResult result = Quarx(command, "");
    ASSERT_THAT(result, Succeeds()) << command;
    EXPECT_THAT(result.err, HasSubstr("Warning: The parameter change incurs a cluster restart, which brings "
                                      "the cluster down for a while.\n"))
        << command;
    EXPECT_THAT(result.err, Not(HasSubstr("Enter to continue"))) << command;
    EXPECT_THAT(result.err, Not(HasSubstr("\n, "))) << command;
  }
  EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(Configure, WorksFromCueAloneBesideADefinitionThatIsBroken) {
  // Without the JSON schema the CUE text is all there is to check "server" with.
  server.Patch("parametersdefinitions", "server", "spec: {parametersSchema: {schemaInJSON: null}}");
  // A lone "{" is not valid CUE. This definition belongs to another file than the parameters set
  // below, so it must not get in their way.
  server.Patch("parametersdefinitions", "proxy", "spec: {parametersSchema: {schemaInJSON: null, cue: '{'}}");
  const std::string command = "cluster configure mycluster --set ";
  // The limit and the list of known names still hold when both come from CUE.
  EXPECT_THAT(Quarx(command + "buffer_size=8GB"), Fails("invalid value 8192"));
  EXPECT_THAT(Quarx(command + "unknown=1"), Fails("parameter unknown not found"));
  EXPECT_THAT(Quarx(command + "buffer_size=2GB"), Succeeds());
  EXPECT_THAT(Reconfigures(), Holds("- parameters: [{key: buffer_size, value: 2GB}]"));
}

TEST_F(Configure, AValueOfAnotherTypeIsLeftToTheServer) {
  // 65 is refused above as a number out of range, but 1k is no plain number at all, so it is
  // passed on as typed. The approval is for the restart that pool.size entails.
  EXPECT_THAT(Quarx("cluster configure mycluster --set pool.size=1k --auto-approve"), Succeeds());
  EXPECT_THAT(Reconfigures(), Holds("- parameters: [{key: pool.size, value: 1k}]"));
}

TEST_F(Configure, TheConversionOfTextsCanBeSwitchedOff) {
  // Values arrive as texts and are normally converted to the type in the schema. With that
  // switched off, "5" stays a string and fails against an int.
  env["QUARX_DISABLE_AUTO_TRANSFER"] = "true";
  EXPECT_THAT(Quarx("cluster configure mycluster --set buffer_size=5"),
              Fails("mismatched types string and int"));
}

TEST_F(Configure, AListMustBeJsonAndMutable) {
  // Without a schema the name "list" is not refused as unknown, and the checks on the value and on
  // immutability are reached.
  for (const char* definition : {"server", "proxy"}) {
    server.Patch("parametersdefinitions", definition, "spec: {parametersSchema: null}");
  }
  // The bracket is never closed. In the next command the JSON is valid, but "@datadir" is looked
  // up without its "@" among the immutable parameters.
  EXPECT_THAT(Quarx("cluster configure mycluster --set @list=[1"),
              Fails("parameter @list is not valid JSON"));
  EXPECT_THAT(Quarx("cluster configure mycluster --set @datadir=[1]"), Fails("[[datadir]] is immutable"));
  EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(Configure, WithoutComponentsTheFirstShardingIsTaken) {
  // Applies the cluster "c" anew with the given shardings and no components, then configures it
  // without naming one.
  const auto configure = [&](const std::string& shardings) {
    Apply("{apiVersion: apps.dorvane.io/v1, kind: Cluster, metadata: {name: c}, spec: {shardings: " +
          shardings + "}}");
    return Quarx("cluster configure c --set max_connections=5");
  };
  // Has no spec at first, so a sharding that refers to it finds no component definition.
  Apply("{apiVersion: apps.dorvane.io/v1, kind: ShardingDefinition, metadata: {name: shards}}");
  EXPECT_THAT(configure("[]"), Fails("cluster not have any component or sharding"));
  EXPECT_THAT(configure("[{name: s}]"), Fails("the referenced ComponentDefinition is empty"));
  // The sharding's own template does name mysql-8, but with a shardingDef present that one counts,
  // and it is still empty.
  EXPECT_THAT(configure("[{name: s, shardingDef: shards, template: {componentDef: mysql-8}}]"),
              Fails("the referenced ShardingDefinition has no ComponentDefinition"));

  // With the definition completed, the same reference works, and the request names the sharding
  // where a component's name would stand.
  server.Patch("shardingdefinitions", "shards", "spec: {template: {compDef: mysql-8}}");
  EXPECT_THAT(configure("[{name: s, shardingDef: shards}]"), Succeeds());
  EXPECT_THAT(Reconfigures(), Holds("- componentName: s"));
}

TEST_F(Configure, InconsistentDefinitionsAreReported) {
  const auto configure = [&] { return Quarx("cluster configure mycluster --set max_connections=5"); };
  // The faults add up, since nothing is repaired between the steps. Each new message therefore
  // also shows that its check comes before the ones that failed earlier.
  server.Remove("configmaps", "proxy-template", "dorvane");
  EXPECT_THAT(configure(), Fails("failed to get resource[dorvane/proxy-template]: ["));
  // The template is still missing, but without any config spec the command does not get as far as
  // fetching it.
  server.Patch("componentdefinitions", "mysql-8", "spec: {configs: null}");
  EXPECT_THAT(
      configure(),
      Fails("cannot find config spec[server] for component[name=mysql] in the cluster[name=mycluster]"));
  // Makes a second renderer fit the same component definition and version, so there is no telling
  // which of the two applies.
  server.Patch("paramconfigrenderers", "other-version", "spec: {serviceVersion: 8.0.36}");
  EXPECT_THAT(configure(),
              Fails("is ambiguous which referenced cmpd[mysql-8], prcs: [[mysql other-version]]"));
}

}  // namespace
}  // namespace quarx
