// Which file a parameter belongs to, and which type it has there.
#pragma once

#include <string_view>
#include <vector>

#include "src/apis/parameters/v1alpha1/component_parameter.h"
#include "src/configuration/descriptions.h"
#include "src/configuration/parameter_map.h"

namespace quarx::configuration {

// Whether a path with "*" in it covers the name. Apart from its dots, the path is a regular expression.
bool MatchesWildcard(std::string_view path, std::string_view name);

// The entry under that very name, else the first under a wildcard that covers it, else null.
template <class Entry>
const Entry* FindParameterSchema(const Map<Entry>& table, std::string_view name) {
  if (const auto exact = table.find(name); exact != table.end()) return &exact->second;
  for (const auto& [path, entry] : table) {
    if (MatchesWildcard(path, name)) return &entry;
  }
  return nullptr;
}

// A config template of a component definition, and the names of the files in its config map.
struct TemplateFiles {
  std::string name;
  Strings files;
};

// By the name of the config template, then by that of the file.
using ClassifiedParameters = Map<Map<parameters::v1alpha1::ParametersInFile>>;

// Places each parameter in the file whose JSON schema has it; of two, the later definition's. When no
// definition has a schema, all go into the first file that has a template and a format.
ClassifiedParameters ClassifyComponentParameters(const ParameterTexts& parameters,
                                                 const ParametersDefinitions& definitions,
                                                 const std::vector<TemplateFiles>& templates,
                                                 const ConfigDescriptions& descriptions);

// Gives texts the types of the definition's JSON schema, and must not outlive the definition. Only JSON, YAML
// and TOML have types: for other formats, and for null, there is no transformer.
ValueTransformer BuildValueTransformer(const ParametersDefinition* definition,
                                       const FileFormatConfig* format);

}  // namespace quarx::configuration
