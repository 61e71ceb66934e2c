/*
 * Checks "cluster custom-ops", whose operations and flags come from the OpsDefinition objects on
 * the server. A test usually adds a definition with a parameter schema, submits a command line,
 * and compares the parameters in the resulting request, or the help, with what the schema calls
 * for. Much of it concerns names: a parameter whose flag is already taken by something that cannot
 * fill it gets a flag ending in "-fork". The definitions of the fixture are there before each test
 * begins, and those a test adds must be applied before the command that uses them.
 */
#include "tests/e2e/ops/fixture.h"

namespace quarx {
namespace {

using ::testing::AllOf;

// Compared with the whole error output in some tests, so the line break at its end counts.
constexpr char kHint[] = "execute \"quarx cluster custom-ops --help\" to list the supported command\n";

// GoogleTest makes a new fixture for each test, so definitions added in one are not seen by the
// next.
class CustomOps : public OpsTest {
 protected:
  CustomOps() { Apply(ReadFile(SourcePath("tests/e2e/ops/testdata/definitions.yaml"))); }

  // The schema is an argument and not part of the format, so its braces are written once. A second
  // call with the same name replaces the schema, on which the loop over "mixed" relies.
  void AddDefinition(std::string_view name, std::string_view parameters_schema) {
    Apply(fmt::format(
        "{{apiVersion: operations.dorvane.io/v1alpha1, kind: OpsDefinition, metadata: {{name: {}}}, "
        "spec: {{parametersSchema: {{openAPIV3Schema: {}}}}}}}",
        name, parameters_schema));
  }
};

TEST_F(CustomOps, SendsTheGivenParametersWithoutAsking) {
  // Without --component, "set-quota" picks proxy by itself. Repeated --topics are joined to 'a,b',
  // and parameters are sent in the order of their names rather than that of the flags. "link" has
  // a parameter named component: --component chooses the component of the cluster, so the
  // parameter is filled by --component-fork.
  const Case cases[] = {
      {"flush c1 --component=any", "opsDefinitionName: flush, components: [{componentName: any}]"},
      {"set-quota c1 --byte-rate=5 --topics=a --topics=b --partitions=1,2",
       "opsDefinitionName: set-quota, components: [{componentName: proxy, parameters: [{name: byteRate, "
       "value: '5'}, {name: partitions, value: '1,2'}, {name: topics, value: 'a,b'}]}]"},
      {"link c1 --component=mysql --component-fork=proxy --name=l1",
       "opsDefinitionName: link, components: [{componentName: mysql, parameters: [{name: component, "
       "value: proxy}, {name: name, value: l1}]}]"},
  };
  for (const auto& [command, custom] : cases) {
    SCOPED_TRACE(command);
    const Value request = Submitted("custom-ops " + command);
    EXPECT_THAT(request, Holds("{metadata: {namespace: default}, spec: {type: Custom}}"));
    // Compares the whole section, so a parameter that was not asked for fails the test too, while
    // the check above looks at the given fields alone.
    EXPECT_EQ(data::Get(request, {"spec", "custom"}), data::ParseYaml("{" + custom + "}"));
  }
}

// The items of a list are read as pflag's slices read them, and an int has 64 bits, as Go's has.
TEST_F(CustomOps, ReadsListsAsTheirFlagsShouldAndIntsOf64Bits) {
  AddDefinition(
      "lists",
      "{properties: {ports: {type: array, items: {type: integer}}, "
      "switches: {type: array, items: {type: boolean}}, ratios: {type: array, items: {type: number}}}}");
  // Leading zeros do not make a number octal: 010 is sent as 10 and not as 8. The second --ports
  // adds to the first, and 4294967296 is 2 to the power of 32, too big for 32 bits. Ratios are
  // written anew, 1_0 as 10 and .5 as 0.5.
  const Value request = Submitted(
      "custom-ops lists c1 --component=mysql --ports 010,0443 --ports=-7,4294967296 "
      "--switches \"'true',false\" --ratios=1_0,.5 --ttlSecondsAfterSucceed=2147483647");
  EXPECT_THAT(request, Holds("spec: {ttlSecondsAfterSucceed: 2147483647}"));
  EXPECT_EQ(
      data::Get(request, {"spec", "custom", "components"}),
      data::ParseYaml("[{componentName: mysql, parameters: [{name: ports, value: '10,443,-7,4294967296'}, "
                      "{name: ratios, value: '10,0.5'}, {name: switches, value: 'true,false'}]}]"));
  // Integers are stricter than ratios: the underscore that --ratios took above is an error in
  // --ports. A prefix, a space and an empty item are errors as well, and the text is quoted as it
  // was given.
  ExpectRefused({
      {"custom-ops lists c1 --component=mysql --ports=0x10",
       R"(strconv.Atoi: parsing "0x10": invalid syntax)"},
      {"custom-ops lists c1 --component=mysql --ports=1_0", R"(strconv.Atoi: parsing "1_0": invalid syntax)"},
      {"custom-ops lists c1 --component=mysql --ports=' 1'", R"(strconv.Atoi: parsing " 1": invalid syntax)"},
      {"custom-ops lists c1 --component=mysql --ports=", R"(strconv.Atoi: parsing "": invalid syntax)"},
      {"custom-ops lists c1 --component=mysql --ratios=' 1'", R"(strconv.ParseFloat: parsing " 1")"},
  });
}

TEST_F(CustomOps, RefusesBadComponentsAndParameters) {
  // A cluster without components leaves "set-quota" nothing to pick, so its refusal names the
  // component "".
  Apply("{apiVersion: apps.dorvane.io/v1, kind: Cluster, metadata: {name: bare}}");
  // The value x already fails as an integer when the flag is read, while 0 is a proper integer and
  // fails against the minimum of 1 in the schema.
  ExpectRefused({
      {"custom-ops flush", "cluster name should be specified, using --help."},
      {"custom-ops flush nope --component=any", "\"nope\" not found"},
      {"custom-ops flush c1", "component name can not be empty"},
      {"custom-ops link c1 --component=mysql", "required flag(s) \"component-fork\" not set"},
      {"custom-ops set-quota bare --byte-rate=5",
       "this custom ops \"set-quota\" not supports the component \"\""},
      {"custom-ops set-quota c1 --byte-rate=5 --component=mysql", "not supports the component \"mysql\""},
      {"custom-ops set-quota c1 --byte-rate=5 --component=nope", "not supports the component \"nope\""},
      {"custom-ops set-quota c1 --byte-rate=x", "invalid argument \"x\" for \"--byte-rate\" flag"},
      {"custom-ops set-quota c1 --byte-rate=0", "byteRate in body should be greater than or equal to 1"},
      {"custom-ops set-quota c1 --byte-rate=5 --burst.size=3", "flag --burst.size is not supported"},
      {"custom-ops flush c1 --component=any --name=-x", R"(invalid value "-x" for "--name": a lowercase)"},
  });
}

TEST_F(CustomOps, HintsAtTheHelpUnlessAnOperationIsNamed) {
  // No operation is named, which is no error, yet the hint still goes to the error output.
  const ProgramResult bare = Cluster("custom-ops");
  EXPECT_THAT(bare, Succeeds());
  EXPECT_EQ(bare.err, kHint);

  // The flag belongs to no known operation. The exact comparison below makes sure that the hint is
  // the whole answer, with no complaint about --topic.
  const ProgramResult unknown = Cluster("custom-ops nope c1 --topic t1");
  EXPECT_THAT(unknown, Fails());
  EXPECT_EQ(unknown.err, kHint);
}

TEST_F(CustomOps, SaysWhyTheNamedOperationCouldNotBeFound) {
  // From here on the definitions cannot be listed. The bare command must still succeed, because it
  // names no operation that would have to be found.
  server.Forbid({.resource = "opsdefinitions"});
  EXPECT_THAT(Cluster("custom-ops"), Succeeds());
  const ProgramResult forbidden = Cluster("custom-ops flush c1");
  EXPECT_THAT(forbidden, Fails("opsdefinitions.operations.dorvane.io is forbidden"));
  // The hint would suggest a misspelt name, although the real reason is the denied access.
  EXPECT_THAT(forbidden.err, Not(HasSubstr(kHint)));
  EXPECT_THAT(Cluster("custom-ops flush c1 --server=127.0.0.1:1"), Fails("127.0.0.1:1 was refused"));
}

// Whatever a parameter is called, --help and -h show the help and send nothing.
TEST_F(CustomOps, HelpIsNeverAParameter) {
  // The two types matter: a boolean flag can stand alone as --help does, while a text flag would
  // want a value. In the second definition the parameter is also required, and help must come
  // without a complaint that it is missing.
  AddDefinition("boolhelp", "{properties: {help: {type: boolean}}}");
  AddDefinition("texthelp", "{required: [help], properties: {help: {type: string}}}");
  // Leaves the setup out of the count, so that Writes() below tells of the help commands alone.
  server.ClearRequests();
  for (const char* line : {"boolhelp c1 --help", "boolhelp --help", "boolhelp c1 --component=mysql -h",
                           "texthelp c1 --help", "texthelp -h", "texthelp c1 --component=mysql -h"}) {
    EXPECT_THAT(Cluster(fmt::format("custom-ops {}", line)), Succeeds("Create a custom ops with opsDef"))
        << line;
  }
  EXPECT_THAT(Writes(), IsEmpty());

  // The parameter remains usable under its other flag, and the usage line shows it because it is
  // required.
  EXPECT_THAT(Cluster("custom-ops texthelp --help").out,
              HasSubstr("custom-ops texthelp <clusterName> --component <componentName> --help-fork=<help>"));
  EXPECT_EQ(data::Get(Submitted("custom-ops texthelp c1 --component=mysql --help-fork=x"),
                      {"spec", "custom", "components"}),
            data::ParseYaml("[{componentName: mysql, parameters: [{name: help, value: x}]}]"));
}

TEST_F(CustomOps, ListsTheDefinitionsOnlyWhenReached) {
  // None of these lines reaches the custom operations, so they should not pay for a request. Even
  // completing the word "cust" needs no definitions.
  for (const char* line : {"--help", "cluster --help", "cluster start c1", "__complete cluster cust"}) {
    EXPECT_THAT(Quarx(line), Succeeds()) << line;
  }
  // Has to stand before the commands below, which do list the definitions.
  EXPECT_THAT(server.Requests({.resource = "opsdefinitions"}), IsEmpty());

  EXPECT_THAT(Cluster("custom-ops --help"), Succeeds("Create a custom ops with opsDef set-quota"));
  EXPECT_THAT(
      Quarx("help cluster custom-ops link"),
      Succeeds("custom-ops link <clusterName> --component <componentName> --component-fork=<component>"));
  EXPECT_THAT(Quarx("__complete cluster custom-ops set"), Succeeds("set-quota\t"));
  // The values offered for a flag are those of the enum in the schema, in its order.
  EXPECT_THAT(Quarx("__complete cluster custom-ops set-quota c1 --mode ''"), Succeeds("soft\nhard\n"));
}

TEST_F(CustomOps, DropsOnlyTheOperationWhoseSchemaGivesNoFlags) {
  // A list of lists has no form as a flag, so this definition cannot be turned into an operation.
  Apply(R"(
    apiVersion: operations.dorvane.io/v1alpha1
    kind: OpsDefinition
    metadata: {name: broken}
    spec:
      parametersSchema:
        openAPIV3Schema: {properties: {grid: {type: array, items: {type: array, items: {type: string}}}}})");
  const ProgramResult result = Cluster("custom-ops flush c1 --component=mysql");
  EXPECT_THAT(result, Succeeds("created successfully"));
  // Exactly one line is expected: the warning for "broken", and nothing about "flush", which goes
  // through.
  EXPECT_THAT(SplitLines(result.err), ElementsAre(StartsWith("skipping the custom ops \"broken\": ")));
  // Named directly, a dropped operation is answered like an unknown one.
  EXPECT_THAT(Cluster("custom-ops broken c1"), Fails(kHint));

  // The warning quotes the schema as the views would show it.
  server.Remove("opsdefinitions", "broken");
  // The string is raw, so the escapes reach the YAML parser, which turns them into control
  // characters. In the warning the escape character must appear as "^[" and the characters 009b
  // and 0085 as their written codes, so that a terminal does not act on them.
  AddDefinition("odd", R"({properties: {p: {type: "\e]0;pwn\a\u009b2J\u0085x"}}})");
  const ProgramResult help = Cluster("custom-ops --help");
  EXPECT_THAT(help, Succeeds("Create a custom ops with opsDef set-quota"));
  EXPECT_EQ(help.err,
            "skipping the custom ops \"odd\": unsupported json schema type [^[]0;pwn\a\\u009b2J\\u0085x]\n");
}

TEST_F(CustomOps, ListsFromTheClusterThatTheConnectionFlagsName) {
  // This server is the default one through .kube/config, and right.yaml leads to the server of the
  // fixture. Any request that ignored the flag would therefore show up here.
  const ApiServer other;
  Write("right.yaml", server.Kubeconfig());
  Write(".kube/config", other.Kubeconfig());
  // The flag is given once before the command and once after the operation, where flags of the
  // definition are read too. Both places must count before the definitions are listed.
  Submitted("--kubeconfig right.yaml custom-ops flush c1 --component=mysql");
  Submitted("custom-ops flush c1 --component=mysql --force --kubeconfig right.yaml");
  // Covers the lookup of definitions and of the cluster as well as the final write.
  EXPECT_THAT(other.Requests(), IsEmpty());
}

// Such a parameter goes by "<name>-fork", like one named component.
TEST_F(CustomOps, AParameterNeverTakesThePlaceOfAGlobalFlag) {
  // The cluster exists in the namespace "other" alone, so finding it proves that the flag was
  // obeyed. Its single component spares the commands below a --component.
  Apply(
      "{apiVersion: apps.dorvane.io/v1, kind: Cluster, metadata: {name: solo, namespace: other}, "
      "spec: {componentSpecs: [{name: redis, componentDef: redis-7}]}}");
  // Most of these names are those of connection flags. The last one tests the spelling, as its
  // flag is --trail- with a hyphen for the underscore.
  AddDefinition("mirror",
                "{required: [user], properties: {cluster: {}, context: {}, server: {}, token: {}, user: {}, "
                "kubeconfig: {}, trail_: {}}}");
  for (const char* flags :
       {"-n other", "--namespace other", "--namespace=other --user test --cluster test"}) {
    // The third set also passes --user and --cluster. They must go to the connection, so the
    // parameters stay the same in each round.
    SCOPED_TRACE(flags);
    const Value request = Submitted(fmt::format("custom-ops set-quota solo --byte-rate=5 {}", flags));
    EXPECT_THAT(request, Holds("{metadata: {namespace: other}}"));
    EXPECT_EQ(data::Get(request, {"spec", "custom", "components"}),
              data::ParseYaml("[{componentName: redis, parameters: [{name: byteRate, value: '5'}]}]"));
  }
  // Here -n still picks the namespace, while the two forks become the parameters "namespace" and
  // "user".
  const Value forked =
      Submitted("custom-ops set-quota solo -n other --byte-rate=5 --user-fork=ann --namespace-fork=x");
  EXPECT_EQ(data::Get(forked, {"spec", "custom", "components"}),
            data::ParseYaml("[{componentName: redis, parameters: [{name: byteRate, value: '5'}, "
                            "{name: namespace, value: x}, {name: user, value: ann}]}]"));
  const std::string help = Cluster("custom-ops set-quota --help").out;
  // The global flags are listed further down under their plain names, so the text is cut there.
  // Otherwise the check that --user= is absent could match the wrong part.
  const std::string own = help.substr(0, help.find("Global Flags:"));
  EXPECT_THAT(own, AllOf(HasSubstr("--mode"), HasSubstr("--user-fork=''"), HasSubstr("--namespace-fork=''")));
  EXPECT_THAT(own, Not(AnyOf(HasSubstr("--namespace="), HasSubstr("--user="))));
  EXPECT_THAT(Cluster("custom-ops mirror --help").out,
              HasSubstr("custom-ops mirror <clusterName> --component <componentName> --user-fork=<user>"));

  Write("right.yaml", server.Kubeconfig());
  // Both forms are given with different values: --context=test goes to the connection and
  // --context-fork=c to the parameter, so a mix-up would show in the request.
  const Value request = Submitted(
      "custom-ops mirror c1 --component=a --context=test --user=test --kubeconfig=right.yaml "
      "--user-fork=u --context-fork=c --trail- kept");
  EXPECT_EQ(
      data::Get(request, {"spec", "custom", "components"}),
      data::ParseYaml("[{componentName: a, parameters: [{name: context, value: c}, {name: trail_, value: "
                      "kept}, {name: user, value: u}]}]"));
  // Apart from the first line, the required parameter is given, so that the refusal comes from the
  // connection flag. A wrong value there must be reported and not taken for a parameter.
  ExpectRefused({
      {"custom-ops mirror c1 --component=a", R"(required flag(s) "user-fork" not set)"},
      {"custom-ops mirror c1 --component=a --user-fork=u --context=typo", "typo"},
      {"custom-ops mirror c1 --component=a --user-fork=u --user=nobody", "nobody"},
      {"custom-ops mirror c1 --component=a --user-fork=u --kubeconfig=missing.yaml", "missing.yaml"},
      // Nothing is taken from another cluster than the one that is named.
      {"custom-ops mirror c1 --component=a --user-fork=u --server=127.0.0.1:1", "127.0.0.1:1 was refused"},
  });
}

// A flag of the command's own fills a parameter of its name only where it takes the parameter's values; any
// other such parameter goes by "<name>-fork". A parameter "name" goes with the request's name.
TEST_F(CustomOps, AFlagOfTheCommandFillsOnlyAParameterThatTakesItsValues) {
  // The names match flags of the command, but the types decide. A text can take what --name gives
  // and a boolean what --force gives. The other three cannot take the values of their namesakes,
  // so they are forked.
  AddDefinition("own",
                "{properties: {name: {type: string}, force: {type: boolean}, dry-run: {type: string}, "
                "edit: {type: integer}, auto-approve: {type: string, enum: [x]}}}");
  const Value request = Submitted(
      "custom-ops own c1 --component=mysql --name=o1 --force --dry-run-fork=d --edit-fork=3 "
      "--auto-approve-fork=x");
  // The flags keep their own effect on the request besides filling the parameters.
  EXPECT_THAT(request, Holds("{metadata: {name: o1}, spec: {force: true}}"));
  EXPECT_EQ(
      data::Get(request, {"spec", "custom", "components"}),
      data::ParseYaml("[{componentName: mysql, parameters: [{name: auto-approve, value: x}, "
                      "{name: dry-run, value: d}, {name: edit, value: '3'}, {name: force, value: 'true'}, "
                      "{name: name, value: o1}]}]"));
  // A shared flag needs no second one, so no fork of it may be offered.
  EXPECT_THAT(Cluster("custom-ops own --help").out, Not(HasSubstr("--name-fork")));
}

// A parameter whose name another's fork comes to shares its flag with that one: the flag fills both, and is
// required when either is.
TEST_F(CustomOps, AForkedNameThatIsAParameterFillsBoth) {
  // The plain names user, component and namespace are taken, so these parameters move to forks,
  // where they meet parameters already called that. Namespace-fork shows that upper and lower case
  // do not keep flags apart.
  AddDefinition("twins",
                "{required: [component, user-fork], properties: {user: {}, user-fork: {}, component: {}, "
                "component-fork: {}, namespace: {}, Namespace-fork: {}}}");
  const std::string help = Cluster("custom-ops twins --help").out;
  // Of the pair for --user-fork just the parameter user-fork is required, and of the pair for
  // --component-fork just component. One is enough to make the flag required, and the required one
  // gives the placeholder its name.
  EXPECT_THAT(help, HasSubstr("custom-ops twins <clusterName> --component <componentName> "
                              "--component-fork=<component> --user-fork=<user-fork>\n"));
  EXPECT_THAT(help,
              AllOf(HasSubstr("--component-fork='':\n\t Fills the parameters component, component-fork."),
                    HasSubstr("--user-fork='':\n\t Fills the parameters user, user-fork."),
                    HasSubstr("--namespace-fork='':\n\t Fills the parameters Namespace-fork, namespace.")));
  // Each shared flag is named once, however many parameters it fills.
  ExpectRefused({{"custom-ops twins c1 --component=mysql",
                  R"(required flag(s) "component-fork", "user-fork" not set)"}});

  // Three flags give six parameters, each pair with the same value.
  const Value request = Submitted(
      "custom-ops twins c1 --component=mysql --user-fork=ann --component-fork=b --namespace-fork=x");
  EXPECT_EQ(data::Get(request, {"spec", "custom", "components"}),
            data::ParseYaml("[{componentName: mysql, parameters: [{name: Namespace-fork, value: x}, "
                            "{name: component, value: b}, {name: component-fork, value: b}, "
                            "{name: namespace, value: x}, {name: user, value: ann}, "
                            "{name: user-fork, value: ann}]}]"));
}

// Parameters share a flag only where it can fill them all: where they take the same values, and are all at
// the top or all fields of objects. Otherwise the later one goes by "<name>-fork", of its own type, which a
// required one is given.
TEST_F(CustomOps, AFlagThatCannotFillAParameterIsNotShared) {
  // Has four fields and hides, within this test, the Case that the first test uses.
  struct Case {
    std::string_view schema;
    // The end of the usage line, with the flags that are required. It begins with a space because
    // it is appended directly to "<componentName>", and it is empty when none is required.
    std::string_view example;
    // Chosen so that each value suits the parameter it is meant for. Where possible it would not
    // suit the other one, as with --size=0 beside a minimum of 1.
    std::string_view flags;
    // The list expected in the request, in the order of the names, where capitals come before
    // small letters.
    std::string_view parameters;
  };
  // The name that sorts first keeps the plain flag. "Count" comes before "count", so --count is
  // the boolean and --count-fork the integer, whatever the order in the schema. Likewise the
  // object "a" comes before "a.b", so its field b gets --a.b, but "A.b" comes before "a" and takes
  // that flag itself. Limits, patterns, formats and the items of lists are part of what a
  // parameter takes, so a difference in them forks. A default, a description or the order of an
  // enum does not.
  const Case cases[] = {
      {"{required: [count], properties: {count: {type: integer}, Count: {type: boolean}}}",
       " --count-fork=<count>", "--count-fork=3 --count",
       "[{name: Count, value: 'true'}, {name: count, value: '3'}]"},
      {"{required: [a.b], properties: {a: {type: object, properties: {b: {}}}, a.b: {type: string}}}",
       " --a.b-fork=<a.b>", "--a.b-fork=x", "[{name: a.b, value: x}]"},
      {"{required: [A.b], properties: {A.b: {type: string}, a: {type: object, properties: {b: {}}}}}",
       " --a.b=<A.b>", "--a.b=x", "[{name: A.b, value: x}]"},
      {"{properties: {tags: {type: array, items: {type: string}}, Tags: {type: string}}}", "",
       "--tags=t --tags-fork=a --tags-fork=b", "[{name: Tags, value: t}, {name: tags, value: 'a,b'}]"},
      {"{required: [level], properties: {Level: {type: string, enum: [low, high]}, "
       "level: {type: string, enum: ['1', '2']}}}",
       " --level-fork=<level>", "--level=low --level-fork=1",
       "[{name: Level, value: low}, {name: level, value: '1'}]"},
      {"{properties: {size: {type: integer, minimum: 1}, Size: {type: integer}}}", "",
       "--size=0 --size-fork=1", "[{name: Size, value: '0'}, {name: size, value: '1'}]"},
      {"{properties: {size: {type: integer, maximum: 1}, Size: {type: integer, exclusiveMaximum: true, "
       "maximum: 1}}}",
       "", "--size=0 --size-fork=1", "[{name: Size, value: '0'}, {name: size, value: '1'}]"},
      {"{properties: {id: {type: string, pattern: '^a'}, Id: {type: string}}}", "", "--id=b --id-fork=a",
       "[{name: Id, value: b}, {name: id, value: a}]"},
      {"{properties: {at: {type: string, format: date-time}, At: {type: string}}}", "",
       "--at=x --at-fork=2024-01-01T00:00:00Z",
       "[{name: At, value: x}, {name: at, value: '2024-01-01T00:00:00Z'}]"},
      {"{properties: {ports: {type: array, items: {type: integer, maximum: 9}}, "
       "Ports: {type: array, items: {type: integer}}}}",
       "", "--ports=10 --ports-fork=9", "[{name: Ports, value: '10'}, {name: ports, value: '9'}]"},
      // What tells only of a parameter, not of what it takes, is no reason to fork.
      {"{properties: {mode: {type: string, enum: [a, b], description: one, default: a}, "
       "Mode: {type: string, enum: [b, a], description: other}}}",
       "", "--mode=b", "[{name: Mode, value: b}, {name: mode, value: b}]"},
      // An enum is a set of JSON values: 1 is not "1", whose texts are alike, and a value given twice is
      // one.
      {"{properties: {a: {type: string, enum: [1, '1', b]}, A: {type: string, enum: ['1', 1, b]}}}", "",
       "--a=b", "[{name: A, value: b}, {name: a, value: b}]"},
      {"{properties: {m: {type: string, enum: [a, a, b]}, M: {type: string, enum: [b, a]}}}", "", "--m=a",
       "[{name: M, value: a}, {name: m, value: a}]"},
      {"{properties: {k: {type: string, enum: [1, b]}, K: {type: string, enum: ['1', b]}}}", "",
       "--k=b --k-fork=b", "[{name: K, value: b}, {name: k, value: b}]"},
  };
  for (const auto& [schema, example, flags, parameters] : cases) {
    SCOPED_TRACE(schema);
    // Replaces the schema of the round before, so this must come before both the help and the
    // request.
    AddDefinition("mixed", schema);
    // The line break after the example makes sure that the usage ends there, so a further required
    // flag would fail the test.
    EXPECT_THAT(
        Cluster("custom-ops mixed --help").out,
        HasSubstr(fmt::format("custom-ops mixed <clusterName> --component <componentName>{}\n", example)));
    const Value request = Submitted(fmt::format("custom-ops mixed c1 --component=mysql {}", flags));
    // Compared as a whole, so a parameter that was filled by mistake through a shared flag is
    // noticed as well.
    EXPECT_EQ(data::Get(request, {"spec", "custom", "components"}),
              data::ParseYaml(fmt::format("[{{componentName: mysql, parameters: {}}}]", parameters)));
  }
}

}  // namespace
}  // namespace quarx
