#include "src/configuration/merge.h"

#include "src/configuration/loader.h"
#include "src/configuration/validate.h"
#include "src/util/errors.h"

namespace quarx::configuration {
namespace {

ParameterMap FilterImmutableParameters(ParameterMap parameters, const ParametersDefinition* definition) {
  if (definition == nullptr) return parameters;
  for (const std::string& name : definition->spec.immutableParameters) parameters.erase(name);
  return parameters;
}

StringMap Render(const ConfigLoader& loader, const util::StringSet& files) {
  try {
    StringMap contents = loader.ToCfgContent();
    std::erase_if(contents, [&](const auto& entry) { return !files.contains(entry.first); });
    return contents;
  } catch (const Error& error) {
    throw util::WrapError(error, "failed to generate config file");
  }
}

}  // namespace

StringMap MergeAndValidateConfigs(const StringMap& base, const Map<ParameterMap>& updates,
                                  const ParametersDefinitions& definitions,
                                  const ConfigDescriptions& descriptions) {
  ConfigLoader loader(FromConfigData(base, descriptions), {.descriptions = descriptions});
  util::StringSet updated_files;
  for (const auto& [file, given] : updates) {
    const ParameterMap parameters =
        FilterImmutableParameters(given, FindParametersDefinition(definitions, file));
    if (parameters.empty()) continue;
    const FileFormatConfig* format = ResolveConfigFormat(descriptions, file);
    if (format == nullptr) throw Error("not support the config updated: {}", file);
    loader.MergeFrom(parameters, {.file_name = file, .section_name = NestedPrefixField(format)});
    updated_files.insert(file);
  }

  const StringMap updated = Render(loader, updated_files);
  for (const auto& [file, content] : updated) {
    try {
      ValidateConfig(content, FindParametersDefinition(definitions, file),
                     ResolveConfigFormat(descriptions, file));
    } catch (const Error& error) {
      throw util::WrapError(error, "failed to validate updated config");
    }
  }
  return MergeUpdatedConfig(base, updated);
}

}  // namespace quarx::configuration
