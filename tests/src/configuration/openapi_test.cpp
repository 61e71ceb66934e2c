/*
 * Pins how CUE text becomes an OpenAPI schema and how that schema flattens into dotted parameter
 * names. Names chains the two steps and keeps the keys, while ErrorOf turns a failure into text to
 * compare. The CUE text is built inside each test, so no state is shared.
 */
#include "src/configuration/openapi.h"

#include "tests/support/matchers.h"

namespace quarx::configuration {
namespace {

Strings Names(std::string_view cue, std::string_view type_name) {
  return Keys(FlattenParameters(GenerateOpenAPISchema(cue, type_name)));
}

TEST(OpenApi, ReferencesAreResolvedAndLevelsFlattened) {
  constexpr char kSchema[] = R"(
#Port: int & >=1
#Alias: #Port
#Net: {port?: #Alias, hosts?: [...string]}
#Top: {a?: #Net, b?: #Net, ports?: [string]: #Port, nothing?: {}})";
  const Value schema = GenerateOpenAPISchema(kSchema, "Top");
  const auto leaves = FlattenParameters(schema);
  // The empty struct `nothing` gives no leaf, and the map with free keys gives one leaf under `*`.
  ASSERT_THAT(Keys(leaves), ElementsAre("a.hosts", "a.port", "b.hosts", "b.port", "ports.*"));
  EXPECT_EQ(data::GetInt(*leaves.at("b.port"), {"minimum"}), 1);
}

TEST(OpenApi, WithoutANameTheFirstFieldIsExported) {
  EXPECT_THAT(Names("#A: {a: int}\n#B: {b: int}", ""), ElementsAre("a"));
  EXPECT_THAT(Names("configuration: #B\n#B: {b: int}", ""), ElementsAre("b"));
  EXPECT_EQ(ErrorOf([] { Names("", ""); }), "no definitions found");
  EXPECT_THAT(ErrorOf([] { Names("#A: {}", "Missing"); }), HasSubstr("Missing"));
  // #B is not asked for, yet its conflict fails the export of #A.
  EXPECT_THAT(ErrorOf([] { Names("#A: {}\n#B: 1 & 2", "A"); }), HasSubstr("conflicting values"));
}

TEST(OpenApi, ADefinitionThatRecursStaysAReference) {
  const Value schema = GenerateOpenAPISchema("#A: {size?: int, b?: #B}\n#B: {name?: string, a?: #A}", "A");
  EXPECT_THAT(Keys(FlattenParameters(schema)), ElementsAre("b.name", "size"));
  EXPECT_EQ(data::GetString(schema, {"properties", "spec", "properties", "b", "properties", "a", "$ref"}),
            "#/components/schemas/A");
}

TEST(OpenApi, DefinitionsThatMultiplyWithoutMeasureAreRefused) {
  std::string cue;
  // Each definition uses the next one twice, so inlining them all would copy #D40 2^40 times.
  for (int i = 0; i < 40; ++i) cue += fmt::format("#D{0}: {{a?: #D{1}, b?: #D{1}}}\n", i, i + 1);
  cue += "#D40: \"" + Repeat("x", 100'000) + "\"";
  EXPECT_EQ(ErrorOf([&] { Names(cue, "D0"); }), "the schema is too large");
}

}  // namespace
}  // namespace quarx::configuration
