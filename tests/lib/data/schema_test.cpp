/*
 * Validates values against schemas in two dialects and compares the violations found. Messages
 * loads a schema, runs it and returns just the message texts, while RunSuiteFile takes schemas and
 * verdicts from an installed test suite. A schema that cannot be used raises an error, which is
 * kept apart from the violations of a value.
 */
#include "lib/data/schema.h"

#include <filesystem>

#include "lib/base/files.h"
#include "lib/data/yaml.h"
#include "tests/support/matchers.h"

namespace quarx::data {
namespace {

Strings Messages(std::string_view schema, std::string_view value, Dialect dialect = Dialect::kJsonSchema) {
  Strings messages;
  for (const Violation& violation : Schema(ParseYaml(schema), dialect).Validate(ParseYaml(value))) {
    messages.push_back(violation.message);
  }
  return messages;
}

// Gives the number of cases run.
size_t RunSuiteFile(const std::string& path) {
  size_t count = 0;
  const Value groups = ParseJson(ReadFile(path));
  for (const Value& group : GetArray(groups)) {
    // The meta-schemas are remote documents.
    if (GetString(group, {"schema", "$ref"}).starts_with("http://json-schema.org/")) continue;
    const Schema schema(Get(group, {"schema"}));
    for (const Value& test : GetArray(group, {"tests"})) {
      // The suite states just a verdict, so an empty list of violations counts as valid.
      EXPECT_EQ(schema.Validate(Get(test, {"data"})).empty(), GetBool(test, {"valid"}))
          << path << ": " << GetString(group, {"description"}) << ": " << GetString(test, {"description"});
      ++count;
    }
  }
  return count;
}

TEST(Schema, PassesTheStandardSuite) {
  for (const std::string draft : {"draft4", "draft6", "draft7"}) {
    size_t count = 0;
    for (const auto& file :
         std::filesystem::directory_iterator("/usr/share/json-schema-test-suite/tests/" + draft)) {
      // refRemote.json needs schemas from elsewhere, and references that lead outside the schema
      // are refused. Subdirectories are not entered.
      if (file.is_regular_file() && file.path().filename() != "refRemote.json") {
        count += RunSuiteFile(file.path());
      }
    }
    // Guards against passing because the files held few or no cases.
    EXPECT_GT(count, 250) << draft;
  }
}

TEST(Schema, GivesFieldValueAndDescription) {
  const Schema schema(ParseYaml("{required: [a], properties: {l: {items: {maximum: 5}}}}"));
  const std::vector<Violation> violations = schema.Validate(ParseYaml("l: [1, 7]"));
  // Stops here on a wrong count, since the lines below index the list.
  ASSERT_EQ(violations.size(), 2);
  EXPECT_EQ(violations[0].message, "(root): a is required");
  EXPECT_EQ(violations[1].field, "l.1");
  EXPECT_EQ(violations[1].value, 7);
  EXPECT_EQ(violations[1].description, "Must be less than or equal to 5");
}

TEST(Schema, ComparesNumbersExactly) {
  // In doubles 0.3 / 0.1 gives 2.9999999999999996, so a plain division would refuse 0.3. Just
  // 0.35, at index 5, is no multiple.
  EXPECT_THAT(Messages("items: {multipleOf: 0.1}", "[0.3, 1.1, -20, 0, 1e30, 0.35]"),
              ElementsAre("5: Must be a multiple of 0.1"));
  EXPECT_THAT(Messages("maximum: 9007199254740992", "9007199254740993"), Not(IsEmpty()));
}

TEST(Schema, KnowsTheDialectOfCustomResources) {
  // null passes in list through nullable and the enum, but fails for when, which is not nullable.
  // exclusiveMaximum is a flag here, so a size equal to the maximum fails. The lookahead in unused
  // must not keep the schema from loading.
  const char* schema = R"(
    required: [name]
    properties:
      list: {items: {type: string, nullable: true, enum: [a, b, null]}}
      ports: {items: {x-kubernetes-int-or-string: true}}
      size: {type: integer, format: int32, maximum: 2000000, exclusiveMaximum: true}
      unused: {pattern: '(?!x)'}
      when: {type: string})";
  EXPECT_THAT(
      Messages(schema, "{list: [null, c], ports: [1, a, 1.5], size: 2000000, when: null}", Dialect::kOpenApi),
      ElementsAre("name in body is required", "list[1] in body should be one of [a b <nil>]",
                  "ports[2] in body must be of type integer,string: \"number\"",
                  "size in body should be less than 2000000",
                  "when in body must be of type string: \"null\""));
}

TEST(Schema, ChecksFormats) {
  // A row has a format, a text that fits and one that does not. Both go in one list, so the single
  // message expected must name index 1. 2023-02-29 fails because 2023 is no leap year, and aGk
  // because its padding is gone.
  const std::array<const char*, 3> kCases[] = {
      {"byte", "aGk=", "aGk"},
      {"cidr", "fd00::/64", "10.0.0.0/33"},
      {"date", "2024-02-29", "2023-02-29"},
      {"date-time", "2024-01-02T03:04:05.6+01:00", "2024-01-02"},
      {"duration", "1h 30 min", "soon"},
      {"email", "a.b@example.com", "a@b@c"},
      {"hostname", "db-0.local", "-db"},
      {"ipv4", "10.0.0.1", "10.0.0.256"},
      {"uri", "s3://bucket/key", "bucket"},
  };
  for (const auto& [format, good, bad] : kCases) {
    EXPECT_THAT(Messages(fmt::format("items: {{format: {}}}", format), fmt::format("['{}', '{}']", good, bad),
                         Dialect::kOpenApi),
                ElementsAre(fmt::format("[1] in body must be of type {}: \"{}\"", format, bad)));
  }
  // The default dialect lets this format pass unchecked.
  EXPECT_THAT(Messages("format: cidr", "x"), IsEmpty());
}

TEST(Schema, RefusesBadSchemas) {
  // d0 tries d1 twice, d1 tries d2 twice and so on to d40, which refuses everything. No branch can
  // end the search early, so plain following would take 2^40 checks.
  std::string doubling = "$ref: '#/d0'\nd40: false\n";
  for (int i = 0; i < 40; ++i) {
    doubling += fmt::format("d{0}: {{anyOf: [$ref: '#/d{1}', $ref: '#/d{1}']}}\n", i, i + 1);
  }
  const std::pair<std::string, const char*> kCases[] = {
      {"[]", "schema is invalid"},
      {"properties: {a: {type: text}}", "type must be the name of a type"},
      {"required: true", "required must be an array of strings"},
      {"multipleOf: 0", "multipleOf must be a number greater than 0"},
      {"pattern: '('", "pattern must be a valid regex"},
      {"$ref: file:///etc/passwd", "leads outside the schema"},
      {"$ref: http://127.0.0.1:1/schema.json#/a", "leads outside the schema"},
      {"$ref: '#/definitions/none'", "names no schema"},
      {"$ref: '#'", "refers to itself"},
      {"oneOf: [not: {$ref: '#'}]", "refers to itself"},
      {doubling, "too much work"},
  };
  const std::string value(100'000, 'x');
  for (const auto& row : kCases) {
    // Messages loads and validates, so a row may fail in either step.
    EXPECT_THAT(ErrorOf([&] { Messages(row.first, value); }), HasSubstr(row.second));
  }
}

TEST(Schema, FollowsRecursionAsDeepAsValuesGo) {
  // A reference to the whole schema is fine here because each step goes one array deeper; in the
  // refused schemas it comes back to the same value.
  EXPECT_THAT(Messages("{type: array, items: {$ref: '#'}}", Repeat("[", kMaxDepth) + Repeat("]", kMaxDepth)),
              IsEmpty());
}

}  // namespace
}  // namespace quarx::data
