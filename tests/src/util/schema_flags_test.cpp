/*
 * Checks how a JSON schema is turned into command-line flags and how the flags lead back to the
 * properties. BuildFlagsBySchema declares flags on a command and returns, for each flag, the paths
 * of the properties it fills; the tests then parse arguments or read the flags to see types,
 * defaults, required marks and help. Much of the work concerns names already taken by the command,
 * by its parents or by another property, which are left alone, shared or forked with a suffix.
 */
#include "src/util/schema_flags.h"

#include "lib/data/yaml.h"
#include "tests/support/matchers.h"

namespace quarx::util {
namespace {

using ::testing::Pair;

// Holds a root command with an inherited namespace flag and a create command below it, on which
// Build declares the flags.
class SchemaFlagsTest : public ::testing::Test {
 protected:
  SchemaFlagsTest() { root_.persistent_flags().String("namespace", namespace_, "").Short('n'); }

  cli::Command& root() { return root_; }

  PropertyPaths Build(std::string_view schema) {
    return BuildFlagsBySchema(command, data::ParseYaml(schema));
  }

  // "name type value" for each flag.
  Strings Describe(WhichFlags which) const {
    Strings lines;
    for (const auto& [name, flag] : FlagsToValues(command.flags(), which)) {
      lines.push_back(fmt::format("{} {} {}", name, flag->type(), flag->text()));
    }
    return lines;
  }

 private:
  // Declared before root_, so the string given to the flag is destroyed after the commands that
  // use it.
  std::string namespace_;
  cli::Command root_{{.use = "root"}};

 protected:
  // Must stay below root_: members are initialised in order of declaration, and this one is made
  // by calling root_.
  cli::Command& command = root_.Add(cli::NewCommand({.use = "create"}));
};

TEST_F(SchemaFlagsTest, EveryLeafBecomesAFlag) {
  // Covers the leaves that get no flag as well: namespace is inherited, nothing can only be null,
  // and noItems does not say what it holds.
  const PropertyPaths paths = Build(R"(
    properties:
      replicaCount: {type: integer, default: 3.7}
      untyped: {default: 1}
      namespace: {type: string}
      nothing: {type: 'null'}
      noItems: {type: array}
      resources: {type: [object, 'null'], properties: {cpuLimit: {type: number, default: 0.5}, tls: {type: boolean}}}
      servers: {type: array, items: {type: object, properties: {name: {default: a}, port: {type: integer}}}})");
  // The integer default 3.7 is cut to 3, and the default of an untyped property is not taken over.
  // An array of objects becomes one list flag per field, as in servers.port.
  EXPECT_THAT(
      Describe(WhichFlags::kAll),
      ElementsAre("replica-count int 3", "resources.cpu-limit float64 0.5", "resources.tls bool false",
                  "servers.name stringArray [a]", "servers.port intSlice [0]", "untyped string "));
  // The flag's name is rewritten with dashes, but the path keeps the schema's spelling, which is
  // needed to put the value back.
  EXPECT_THAT(paths.at("resources.cpu-limit"), ElementsAre(ElementsAre("resources", "cpuLimit")));

  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the value must not pass through
  // floating point. Repeated list flags add up, and the first one drops the default [0].
  command.Parse({"--servers.port=1,2", "--servers.port=3", "--replica-count=9007199254740993"});
  EXPECT_THAT(Describe(WhichFlags::kGiven),
              ElementsAre("replica-count int 9007199254740993", "servers.port intSlice [1,2,3]"));
}

// As for a command that is made and declared before it is added.
TEST_F(SchemaFlagsTest, APropertyNamedLikeAnInheritedFlagLeavesItAlone) {
  cli::CommandPtr detached = cli::NewCommand({.use = "custom"});
  // The command has no parent yet, so the root is passed along to tell which names it will
  // inherit.
  BuildFlagsBySchema(*detached, root(), data::ParseYaml(R"(
    required: [namespace, mode]
    properties: {namespace: {type: string}, mode: {type: string}})"));
  EXPECT_THAT(Keys(FlagsToValues(detached->flags(), WhichFlags::kAll)), ElementsAre("mode"));

  cli::Command& added = root().Add(std::move(detached));
  // The short -n reaches the root's flag, which a namespace flag declared on the command itself
  // would have hidden.
  added.Parse({"-n", "other", "--mode=hard"});
  added.CheckRequiredFlags();
  EXPECT_EQ(root().FindFlag("namespace")->text(), "other");
}

// Each property of the schema, with its flag if it has one.
StringMap FlagsOfProperties(const PropertyPaths& paths, const Value& schema) {
  StringMap flags;
  for (const auto& property : data::GetObject(schema, {"properties"})) {
    // An empty text marks a property without a flag of its own, such as an object, whose fields
    // have the flags instead.
    flags[property.key()] = FlagOf(paths, property.key()).value_or("");
  }
  return flags;
}

TEST_F(SchemaFlagsTest, ATakenNameIsSharedOrForked) {
  root().persistent_flags().String("context", root().Own<std::string>(), "");
  // The names are chosen to collide: fooBar and foo-bar both turn into foo-bar, and Component-fork
  // takes the name that component would fork to.
  const Value schema = data::ParseYaml(R"(
    required: [namespace, help, component, name, fooBar]
    properties: {namespace: {}, help: {}, name: {}, component: {}, Component-fork: {}, trail_: {}, fooBar: {},
                 foo-bar: {}, context: {type: object, properties: {ca: {}}}, context-fork: {}})");
  struct Case {
    FlagNaming naming;
    StringMap flags;
    // The names in the error about missing required flags. They are those of the flags, not of the
    // properties.
    std::string_view unset;
  };
  // Only the fields of an object never share a flag.
  const Case cases[] = {
      {{},
       {{"Component-fork", "component-fork"},
        {"component", "component"},
        {"context", ""},
        {"context-fork", "context-fork"},
        {"foo-bar", "foo-bar"},
        {"fooBar", ""},
        {"help", ""},
        {"name", "name"},
        {"namespace", ""},
        {"trail_", "trail-"}},
       R"("component", "name")"},
      {{.inherited = InheritedNames::kFork, .forked = {"component"}, .shared = SharedNames::kShare},
       {{"Component-fork", "component-fork"},
        {"component", "component-fork"},
        {"context", ""},
        {"context-fork", "context-fork"},
        {"foo-bar", "foo-bar"},
        {"fooBar", "foo-bar"},
        {"help", "help-fork"},
        {"name", "name"},
        {"namespace", "namespace-fork"},
        {"trail_", "trail-"}},
       R"("component-fork", "foo-bar", "help-fork", "name", "namespace-fork")"},
      {{.inherited = InheritedNames::kFork, .forked = {"component"}, .shared = SharedNames::kFork},
       {{"Component-fork", "component-fork"},
        {"component", "component-fork-fork"},
        {"context", ""},
        {"context-fork", "context-fork"},
        {"foo-bar", "foo-bar"},
        {"fooBar", "foo-bar-fork"},
        {"help", "help-fork"},
        {"name", "name"},
        {"namespace", "namespace-fork"},
        {"trail_", "trail-"}},
       R"("component-fork-fork", "foo-bar-fork", "help-fork", "name", "namespace-fork")"},
  };
  for (const auto& [naming, flags, unset] : cases) {
    SCOPED_TRACE(flags.at("component"));
    const cli::CommandPtr command = cli::NewCommand({.use = "custom"});
    // These two exist before the schema is read. Only component is ever listed in forked, so name
    // is shared in every case.
    command->flags().String("name", command->Own<std::string>(), "");
    command->flags().String("component", command->Own<std::string>(), "");
    const PropertyPaths paths = BuildFlagsBySchema(*command, root(), schema, naming);
    EXPECT_EQ(FlagsOfProperties(paths, schema), flags);
    EXPECT_EQ(command->FindFlag("help")->type(), "bool");
    EXPECT_EQ(ErrorOf([&] { command->CheckRequiredFlags(); }),
              fmt::format("required flag(s) {} not set", unset));
    // The inherited context would fork to context-fork, which is a property here, so a further
    // suffix is added before .ca when shared names fork.
    EXPECT_EQ(command->flags().Find("context-fork-fork.ca") != nullptr, naming.shared == SharedNames::kFork);
  }
}

// The fork of an inherited name may be taken by an inherited flag too.
TEST_F(SchemaFlagsTest, AForkForksAgainPastAnInheritedFlag) {
  root().persistent_flags().String("user", root().Own<std::string>(), "");
  root().persistent_flags().String("user-fork", root().Own<std::string>(), "");
  const PropertyPaths paths = BuildFlagsBySchema(command, data::ParseYaml("properties: {user: {}}"),
                                                 {.inherited = InheritedNames::kFork});
  // The single entry also shows that neither inherited flag was linked to the property.
  EXPECT_THAT(paths, ElementsAre(Pair("user-fork-fork", ElementsAre(ElementsAre("user")))));
}

TEST_F(SchemaFlagsTest, HelpAndCompletionShowWhatIsAllowed) {
  Build(R"(
    properties:
      size: {type: integer, description: Size., enum: [1, 5], minimum: 0.5, maximum: 1000000}
      modes: {type: array, enum: [outer], items: {enum: [inner]}})");
  // The upper limit 1000000 is printed in its short form, 1e+06.
  EXPECT_EQ(command.FindFlag("size")->usage(), "Size. Legal values [1, 5]. Value range [0.5, 1e+06].");
  // The values allowed for the items win over those of the array, since each item is typed singly.
  // The tab ends the candidate, with no description after it.
  EXPECT_THAT(command.FindFlag("modes")->completer()({command, {}, "x"}).candidates, ElementsAre("inner\t"));
}

TEST_F(SchemaFlagsTest, OnlyLeavesAtTheTopAreRequired) {
  // Here tls is an object and has no flag to require, its required field ca is not enforced, and
  // undeclared names no property; none of these is an error.
  Build(R"(
    required: [accessKey, tls, undeclared]
    properties: {accessKey: {}, tls: {type: object, required: [ca], properties: {ca: {}}}})");
  EXPECT_EQ(ErrorOf([&] { command.CheckRequiredFlags(); }), R"(required flag(s) "access-key" not set)");
}

TEST_F(SchemaFlagsTest, RefusesWhatNoFlagCanHold) {
  EXPECT_EQ(ErrorOf([&] { Build("properties: {a: {type: array, items: {type: array}}}"); }),
            "unsupported build flags for object with array nested within an array");
  EXPECT_EQ(ErrorOf([&] { Build("properties: {a: {type: date}}"); }), "unsupported json schema type [date]");
  // A null property alone is skipped, but requiring it fails because there is no flag to mark.
  EXPECT_EQ(ErrorOf([&] { Build("{required: [none], properties: {none: {type: 'null'}}}"); }),
            "no such flag -none");
}

}  // namespace
}  // namespace quarx::util
