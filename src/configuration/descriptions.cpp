/*
 * Looks up what is described for a component's files by walking the caller's lists, and hands back
 * pointers into them, so a result is good only while that list is neither changed nor destroyed.
 * What is not found comes back as null. NestedPrefixField and HasReloadTrigger accept that null,
 * so a lookup can be passed straight to them without a check in between.
 */
#include "src/configuration/descriptions.h"

namespace quarx::configuration {

const FileFormatConfig* ResolveConfigFormat(const ConfigDescriptions& descriptions, std::string_view file) {
  const ComponentConfigDescription* description = FindByName(descriptions, file);
  return description != nullptr && description->fileFormatConfig ? &*description->fileFormatConfig : nullptr;
}

util::StringSet NewConfigFileFilter(const ConfigDescriptions& descriptions) {
  util::StringSet files;
  for (const ComponentConfigDescription& description : descriptions) files.insert(description.name);
  return files;
}

std::string NestedPrefixField(const FileFormatConfig* format) {
  // An INI format may come without iniConfig and then also gives the empty string; the test has to
  // precede the dereference below.
  const bool has_section =
      format != nullptr && format->format == apps::v1beta1::kFormatIni && format->iniConfig;
  return has_section ? format->iniConfig->sectionName : "";
}

const ParametersDefinition* FindParametersDefinition(const ParametersDefinitions& definitions,
                                                     std::string_view file) {
  for (const ParametersDefinition& definition : definitions) {
    if (definition.spec.fileName == file) return &definition;
  }
  return nullptr;
}

bool HasReloadTrigger(const ParametersDefinition* definition) {
  if (definition == nullptr || !definition->spec.reloadAction) return false;
  const auto& action = *definition->spec.reloadAction;
  return action.unixSignalTrigger || action.shellTrigger || action.tplScriptTrigger || action.autoTrigger;
}

std::string GetComponentCfgName(std::string_view cluster, std::string_view component,
                                std::string_view config_template) {
  // "pg", "main" and "conf" give "pg-main-conf".
  return Join(std::initializer_list{cluster, component, config_template}, "-");
}

}  // namespace quarx::configuration
