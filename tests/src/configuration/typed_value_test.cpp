/*
 * Pins how texts are converted to the types of an OpenAPI schema and how typed data is validated
 * against it. Both halves share the schema from Schema(), and they are separate steps: conversion
 * looks at types, validation at bounds and required properties.
 */
#include "src/configuration/typed_value.h"

#include "lib/data/yaml.h"
#include "tests/support/matchers.h"

namespace quarx::configuration {
namespace {

Value Schema() {
  return data::ParseYaml(R"(
required: [size]
properties: {size: {type: integer, maximum: 9}, ratio: {type: number}, fast: {type: boolean},
             hosts: {type: array}, note: {type: string}})");
}

TEST(TypedValue, TextsTakeTheTypeOfTheirProperty) {
  // The list is split at commas without trimming, so "a, b," gives three items, the last one
  // empty. "7" stays text because note is a string, and a key that the schema lacks is dropped.
  const StringMap texts = {{"size", "-3"},     {"ratio", "1e3"}, {"fast", "T"},
                           {"hosts", "a, b,"}, {"note", "7"},    {"unknown", "x"}};
  EXPECT_EQ(data::ToJson(ConvertStringToInterfaceBySchemaType(Schema(), texts)),
            R"({"fast":true,"hosts":["a"," b",""],"note":"7","ratio":1000,"size":-3})");
}

TEST(TypedValue, ATextOfAnotherTypeFailsTheConversion) {
  const auto convert = [](const StringMap& texts) {
    return ErrorOf([&] { ConvertStringToInterfaceBySchemaType(Schema(), texts); });
  };
  EXPECT_EQ(convert({{"fast", "yes"}}), R"(covert "fast" failed: parsing "yes": not a valid boolean)");
  EXPECT_THAT(convert({{"size", "1.5"}}), HasSubstr("not a valid integer"));
  // NaN is refused although many float parsers take it; JSON has no such number.
  EXPECT_THAT(convert({{"ratio", "NaN"}}), HasSubstr("not a valid number"));
}

TEST(TypedValue, ValidationGivesTheFirstViolation) {
  // The maximum itself is allowed, so 9 passes and 10 does not.
  EXPECT_NO_THROW(ValidateDataWithSchema(Schema(), Object{{"size", 9}}));
  EXPECT_EQ(ErrorOf([] {
              ValidateDataWithSchema(Schema(), Object{{"size", 10}});
            }),
            "size in body should be less than or equal to 9");
  EXPECT_THAT(ErrorOf([] { ValidateDataWithSchema(Schema(), Object{}); }),
              HasSubstr("size in body is required"));
  EXPECT_EQ(ErrorOf([] { ValidateDataWithSchema(nullptr, Object{}); }), "openAPIV3Schema can not be empty");
}

}  // namespace
}  // namespace quarx::configuration
