// How two versions of a component's files differ: as merge patches, and parameter by parameter.
#pragma once

#include <string>
#include <vector>

#include "src/configuration/loader.h"

namespace quarx::configuration {

// Each map goes by the name of the file.
struct ConfigPatchInfo {
  // All the parameters of the files that only one version has.
  Map<Value> add_config;
  Map<Value> delete_config;
  // The JSON merge patches that are not empty.
  Map<Value> update_config;

  bool IsModify() const { return !add_config.empty() || !delete_config.empty() || !update_config.empty(); }
};

// Raw texts that are identical are not even parsed.
ConfigPatchInfo CreateMergePatch(const ConfigSource& before, const ConfigSource& after,
                                 const CfgOption& option);

// Compares the files that have a description with a format.
ConfigPatchInfo CreateConfigPatch(const StringMap& before, const StringMap& after,
                                  const ConfigDescriptions& descriptions);

// Whether the other files differ in name or text. False when there is no description at all.
bool CheckExcludeConfigDifference(StringMap before, StringMap after, const ConfigDescriptions& descriptions);

enum class ParameterUpdateType { kUpdate, kAdd, kDelete };

struct VisualizedParam {
  std::string file;
  ParameterUpdateType update_type;
  // By their dotted path, which begins inside the INI section where there is one.
  ParameterTexts parameters;
  // The paths, from the top of the file, of the changes that `parameters` cannot express: those outside the
  // section, and maps without members.
  Strings left_out;
};

// The updated files, then the added, then the deleted.
std::vector<VisualizedParam> GenerateVisualizedParamsList(const ConfigPatchInfo& patch,
                                                          const ConfigDescriptions& descriptions);

// The parameters, by their path from the top of the file ("section.key" in an INI file), whose change between
// two texts `parameters` fails to express. None for redis files, whose lines are told apart below.
struct UnexpressedKeys {
  // As when a line is edited that a later one with the same key overrides.
  Strings repeated;
  // Those that a YAML document after the first holds, before or after.
  Strings beyond_the_first_document;

  bool operator==(const UnexpressedKeys&) const = default;
};
UnexpressedKeys UnexpressedChanges(std::string_view before, std::string_view after,
                                   const FileFormatConfig& format, const ParameterTexts& parameters);

// The names of the redis directives whose lines `parameters`, applied to `before` as the platform applies
// them, do not turn into those of `after`, in their order among the lines of the name. None for other
// formats.
Strings UnexpressedRedisChanges(std::string_view before, std::string_view after,
                                const FileFormatConfig& format, const ParameterTexts& parameters);

// Throws when the patch removes a parameter.
void ValidateConfigPatch(const ConfigPatchInfo& patch, const ConfigDescriptions& descriptions);

// Whether the definition lets every parameter that the patch sets change without a restart. `format` may be
// null.
bool IsUpdateDynamicParameters(const FileFormatConfig* format, const ParametersDefinition& definition,
                               const ConfigPatchInfo& patch);

}  // namespace quarx::configuration
