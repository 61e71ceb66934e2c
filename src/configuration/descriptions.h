// What a ParamConfigRenderer and the ParametersDefinitions say about a component's files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "src/apis/parameters/v1alpha1/param_config_renderer.h"
#include "src/apis/parameters/v1alpha1/parameters_definition.h"
#include "src/util/string_set.h"

namespace quarx::configuration {

using parameters::v1alpha1::ComponentConfigDescription;
using parameters::v1alpha1::FileFormatConfig;
using parameters::v1alpha1::ParametersDefinition;

using ConfigDescriptions = std::vector<ComponentConfigDescription>;
using ParametersDefinitions = std::vector<ParametersDefinition>;

// Null when the file has no description, or that has no format.
const FileFormatConfig* ResolveConfigFormat(const ConfigDescriptions& descriptions, std::string_view file);

// The names of the files.
util::StringSet NewConfigFileFilter(const ConfigDescriptions& descriptions);

// The INI section that holds the parameters; empty for other formats and for null.
std::string NestedPrefixField(const FileFormatConfig* format);

// The first definition for the file, or null.
const ParametersDefinition* FindParametersDefinition(const ParametersDefinitions& definitions,
                                                     std::string_view file);

// Whether the engine can be made to read its file again without a restart. False for null.
bool HasReloadTrigger(const ParametersDefinition* definition);

// The name of the config map that holds the files rendered for a component.
std::string GetComponentCfgName(std::string_view cluster, std::string_view component,
                                std::string_view config_template);

}  // namespace quarx::configuration
