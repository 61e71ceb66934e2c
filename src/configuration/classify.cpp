#include "src/configuration/classify.h"

#include <algorithm>

#include "lib/base/error.h"
#include "lib/base/regex.h"
#include "src/configuration/openapi.h"
#include "src/configuration/typed_value.h"

namespace quarx::configuration {
namespace {

struct ParameterMeta {
  std::string_view config_template_name;
  std::string_view file_name;
};

Map<const Value*> LeavesOf(const ParametersDefinition& definition) {
  const auto& schema = definition.spec.parametersSchema;
  return schema ? FlattenParameters(schema->schemaInJSON) : Map<const Value*>();
}

Map<ParameterMeta> ResolveConfigParameterSchemas(const ParametersDefinitions& definitions,
                                                 const std::vector<TemplateFiles>& templates) {
  Map<ParameterMeta> table;
  for (const ParametersDefinition& definition : definitions) {
    const std::string& file = definition.spec.fileName;
    const auto holder = std::ranges::find_if(
        templates, [&](const TemplateFiles& each) { return Contains(each.files, file); });
    if (holder == templates.end()) {
      throw Error("config template not found for parameters definition {}", definition.metadata.name);
    }
    for (const auto& [path, leaf] : LeavesOf(definition)) table[path] = {holder->name, file};
  }
  return table;
}

ClassifiedParameters ClassifyByDefault(const ParameterTexts& parameters,
                                       const ConfigDescriptions& descriptions) {
  for (const ComponentConfigDescription& description : descriptions) {
    if (description.templateName.empty() || !description.fileFormatConfig) continue;
    ClassifiedParameters classified;
    classified[description.templateName][description.name].parameters = parameters;
    return classified;
  }
  throw Error("the component does not support parameters reconfigure");
}

}  // namespace

bool MatchesWildcard(std::string_view path, std::string_view name) {
  if (!Contains(path, "*")) return false;
  const auto pattern = Regex::TryCompile(ReplaceAll(ReplaceAll(path, ".", "\\."), "*", ".*"));
  return pattern && pattern->FullMatch(name);
}

ClassifiedParameters ClassifyComponentParameters(const ParameterTexts& parameters,
                                                 const ParametersDefinitions& definitions,
                                                 const std::vector<TemplateFiles>& templates,
                                                 const ConfigDescriptions& descriptions) {
  if (parameters.empty() || descriptions.empty()) return {};
  const auto has_schema = [](const ParametersDefinition& each) {
    return each.spec.parametersSchema.has_value();
  };
  if (std::ranges::none_of(definitions, has_schema)) return ClassifyByDefault(parameters, descriptions);

  const Map<ParameterMeta> table = ResolveConfigParameterSchemas(definitions, templates);
  ClassifiedParameters classified;
  for (const auto& [name, text] : parameters) {
    const ParameterMeta* meta = FindParameterSchema(table, name);
    if (meta == nullptr) throw Error("parameter {} not found in parameters schema", name);
    classified[std::string(meta->config_template_name)][std::string(meta->file_name)].parameters[name] = text;
  }
  return classified;
}

ValueTransformer BuildValueTransformer(const ParametersDefinition* definition,
                                       const FileFormatConfig* format) {
  using apps::v1beta1::kFormatJson, apps::v1beta1::kFormatToml, apps::v1beta1::kFormatYaml;
  if (definition == nullptr || format == nullptr) return {};
  if (!Contains(Strings{kFormatJson, kFormatYaml, kFormatToml}, format->format)) return {};
  return [leaves = LeavesOf(*definition)](std::string_view text, std::string_view name) {
    const auto* leaf = FindParameterSchema(leaves, name);
    return ParseTypedValue(text, leaf != nullptr ? data::GetString(**leaf, {"type"}) : "");
  };
}

}  // namespace quarx::configuration
