/*
 * Checks how changed parameters are assigned to configuration files and how their texts become
 * typed values. Classify gives every parameter the same value, calls ClassifyComponentParameters
 * with two fixed templates, mysql with my.cnf and app with app.yaml, and flattens the nested
 * result into short paths that are easy to compare.
 */
#include "src/configuration/classify.h"

#include "tests/src/configuration/fixtures.h"

namespace quarx::configuration {
namespace {

// The properties sit under spec inside the schema, so callers pass just the innermost part.
ParametersDefinition WithProperties(const std::string& file, const std::string& properties) {
  return Definition("fileName: " + file +
                    ", parametersSchema: {schemaInJSON: {properties: {spec: {properties: {" + properties +
                    "}}}}}");
}

// "template/file/parameter" for each parameter.
Strings Classify(const Strings& names, const ParametersDefinitions& definitions,
                 const ConfigDescriptions& descriptions = Descriptions()) {
  ParameterTexts parameters;
  for (const std::string& name : names) parameters[name] = "1";
  Strings places;
  for (const auto& [config_template, files] : ClassifyComponentParameters(
           parameters, definitions, {{"mysql", {"my.cnf"}}, {"app", {"app.yaml"}}}, descriptions)) {
    for (const auto& [file, changes] : files) {
      for (const std::string& name : Keys(changes.parameters)) {
        places.push_back(Join({config_template, file, name}, "/"));
      }
    }
  }
  return places;
}

TEST(Classify, AParameterGoesToTheFileWhoseSchemaHasIt) {
  const ParametersDefinitions definitions = {
      WithProperties("my.cnf", "both: {type: string}, log.exact: {type: string}"),
      WithProperties("app.yaml", "both: {type: string}, log: {additionalProperties: {type: string}}")};
  // A parameter goes to one file even if two schemas have it, as both does. The full name
  // log.exact in my.cnf beats the open object log in app.yaml, which takes names of any depth
  // after the dot.
  EXPECT_THAT(Classify({"both", "log.exact", "log.any.depth"}, definitions),
              ElementsAre("app/app.yaml/both", "app/app.yaml/log.any.depth", "mysql/my.cnf/log.exact"));
  // Starts with log but has no dot after it, so it does not belong to the object log.
  EXPECT_EQ(ErrorOf([&] { Classify({"logXerror"}, definitions); }),
            "parameter logXerror not found in parameters schema");
  EXPECT_EQ(ErrorOf([] { Classify({"a"}, {WithProperties("lost.cnf", "")}); }),
            "config template not found for parameters definition rules");
}

TEST(Classify, WithoutSchemasAllGoToTheFirstFileWithAFormat) {
  // Names a file but brings no schema, so it has no say: the parameter goes to my.cnf, not
  // app.yaml.
  const ParametersDefinitions definitions = {Definition("fileName: app.yaml")};
  EXPECT_THAT(Classify({"a"}, definitions), ElementsAre("mysql/my.cnf/a"));
  // Without descriptions the result is empty, while a description without a format is an error.
  EXPECT_THAT(Classify({"a"}, definitions, {}), IsEmpty());
  EXPECT_EQ(ErrorOf([&] { Classify({"a"}, definitions, {{.name = "notes.txt"}}); }),
            "the component does not support parameters reconfigure");
}

TEST(Classify, OnlyTypedFormatsGetATransformer) {
  const ParametersDefinition definition = WithProperties("f", "size: {type: integer}");
  const FileFormatConfig ini = {.format = "ini"};
  const FileFormatConfig toml = {.format = "toml"};
  EXPECT_FALSE(BuildValueTransformer(&definition, &ini));
  // TOML tells numbers from strings, so size becomes the integer 100 as its schema says. The
  // schema does not know other, whose text stays a string.
  EXPECT_EQ(FromStringMap({{"size", "100"}, {"other", "100"}}, BuildValueTransformer(&definition, &toml)),
            (ParameterMap{{"size", 100}, {"other", "100"}}));
}

}  // namespace
}  // namespace quarx::configuration
