#include "src/util/schema_flags.h"

#include "lib/data/yaml.h"
#include "tests/support/matchers.h"

namespace quarx::util {
namespace {

using ::testing::Pair;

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
  std::string namespace_;
  cli::Command root_{{.use = "root"}};

 protected:
  cli::Command& command = root_.Add(cli::NewCommand({.use = "create"}));
};

TEST_F(SchemaFlagsTest, EveryLeafBecomesAFlag) {
  const PropertyPaths paths = Build(R"(
    properties:
      replicaCount: {type: integer, default: 3.7}
      untyped: {default: 1}
      namespace: {type: string}
      nothing: {type: 'null'}
      noItems: {type: array}
      resources: {type: [object, 'null'], properties: {cpuLimit: {type: number, default: 0.5}, tls: {type: boolean}}}
      servers: {type: array, items: {type: object, properties: {name: {default: a}, port: {type: integer}}}})");
  EXPECT_THAT(
      Describe(WhichFlags::kAll),
      ElementsAre("replica-count int 3", "resources.cpu-limit float64 0.5", "resources.tls bool false",
                  "servers.name stringArray [a]", "servers.port intSlice [0]", "untyped string "));
  EXPECT_THAT(paths.at("resources.cpu-limit"), ElementsAre("resources", "cpuLimit"));

  command.Parse({"--servers.port=1,2", "--servers.port=3", "--replica-count=9007199254740993"});
  EXPECT_THAT(Describe(WhichFlags::kGiven),
              ElementsAre("replica-count int 9007199254740993", "servers.port intSlice [1,2,3]"));
}

// As for a command that is made and declared before it is added.
TEST_F(SchemaFlagsTest, APropertyNamedLikeAnInheritedFlagLeavesItAlone) {
  cli::CommandPtr detached = cli::NewCommand({.use = "custom"});
  BuildFlagsBySchema(*detached, root(), data::ParseYaml(R"(
    required: [namespace, mode]
    properties: {namespace: {type: string}, mode: {type: string}})"));
  EXPECT_THAT(Keys(FlagsToValues(detached->flags(), WhichFlags::kAll)), ElementsAre("mode"));

  cli::Command& added = root().Add(std::move(detached));
  added.Parse({"-n", "other", "--mode=hard"});
  added.CheckRequiredFlags();
  EXPECT_EQ(root().FindFlag("namespace")->text(), "other");
}

TEST_F(SchemaFlagsTest, ATakenNameIsSharedOrForked) {
  command.flags().String("name", command.Own<std::string>(), "");
  command.flags().String("component", command.Own<std::string>(), "");
  const PropertyPaths paths =
      BuildFlagsBySchema(command, data::ParseYaml(R"(
    required: [namespace, help, component, name]
    properties: {namespace: {}, help: {type: boolean}, name: {}, component: {}, trail_: {}})"),
                         {.inherited = InheritedNames::kFork, .forked = {"component"}});
  EXPECT_THAT(
      paths,
      ElementsAre(Pair("component-fork", ElementsAre("component")), Pair("name", ElementsAre("name")),
                  Pair("namespace-fork", ElementsAre("namespace")), Pair("trail-", ElementsAre("trail_"))));
  EXPECT_EQ(FlagOf(paths, "trail_"), "trail-");
  EXPECT_EQ(FlagOf(paths, "help"), std::nullopt);
  EXPECT_EQ(command.FindFlag("help")->type(), "bool");
  EXPECT_EQ(ErrorOf([&] { command.CheckRequiredFlags(); }),
            R"(required flag(s) "component-fork", "name", "namespace-fork" not set)");
}

TEST_F(SchemaFlagsTest, HelpAndCompletionShowWhatIsAllowed) {
  Build(R"(
    properties:
      size: {type: integer, description: Size., enum: [1, 5], minimum: 0.5, maximum: 1000000}
      modes: {type: array, enum: [outer], items: {enum: [inner]}})");
  EXPECT_EQ(command.FindFlag("size")->usage(), "Size. Legal values [1, 5]. Value range [0.5, 1e+06].");
  EXPECT_THAT(command.FindFlag("modes")->completer()({command, {}, "x"}).candidates, ElementsAre("inner\t"));
}

TEST_F(SchemaFlagsTest, OnlyLeavesAtTheTopAreRequired) {
  Build(R"(
    required: [accessKey, tls, undeclared]
    properties: {accessKey: {}, tls: {type: object, required: [ca], properties: {ca: {}}}})");
  EXPECT_EQ(ErrorOf([&] { command.CheckRequiredFlags(); }), R"(required flag(s) "access-key" not set)");
}

TEST_F(SchemaFlagsTest, RefusesWhatNoFlagCanHold) {
  EXPECT_EQ(ErrorOf([&] { Build("properties: {a: {type: array, items: {type: array}}}"); }),
            "unsupported build flags for object with array nested within an array");
  EXPECT_EQ(ErrorOf([&] { Build("properties: {a: {type: date}}"); }), "unsupported json schema type [date]");
  EXPECT_EQ(ErrorOf([&] { Build("{required: [none], properties: {none: {type: 'null'}}}"); }),
            "no such flag -none");
  EXPECT_EQ(ErrorOf([&] { BuildFlagsWithOpenAPISchema(command, []() -> Value { throw Error("down"); }); }),
            "get openAPIV3Schema failed: down");
}

}  // namespace
}  // namespace quarx::util
