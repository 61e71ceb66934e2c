/*
 * Applies parameter updates to stored configuration files and checks the outcome before handing it
 * back. The files are parsed into a loader, the updates are merged file by file, and only then are
 * the changed files rendered, validated and laid over the stored texts. An error at any step
 * leaves by exception, so the caller never gets a partly merged result. A separate path cuts one
 * stored file down to chosen parameters by removing the other keys from its parsed form.
 */
#include "src/configuration/merge.h"

#include "src/configuration/loader.h"
#include "src/configuration/registry.h"
#include "src/configuration/validate.h"
#include "src/util/errors.h"

namespace quarx::configuration {
namespace {

// Works on its own copy of the parameters, so the caller's updates keep the names erased here.
ParameterMap FilterImmutableParameters(ParameterMap parameters, const ParametersDefinition* definition) {
  if (definition == nullptr) return parameters;
  for (const std::string& name : definition->spec.immutableParameters) parameters.erase(name);
  return parameters;
}

StringMap Render(const ConfigLoader& loader, const util::StringSet& files) {
  try {
    StringMap contents = loader.ToCfgContent();
    // The loader writes out every file it parsed. Those without updates are dropped here so that a
    // rewritten text never replaces their stored one.
    std::erase_if(contents, [&](const auto& entry) { return !files.contains(entry.first); });
    return contents;
  } catch (const Error& error) {
    throw util::WrapError(error, "failed to generate config file");
  }
}

// Removes what `names` leaves out from the part `map` of the file; true when something is left.
bool KeepOnly(ConfigObject& file, const Object& map, const std::string& parent,
              const util::StringSet& names) {
  bool kept = false;
  for (const auto& [key, value] : map) {
    const std::string path = parent + std::string(key);
    // A map with content is kept when anything beneath it is; an empty map is judged by its own
    // name like a plain value. With the name "a.b" and the content a: {b, c}, d, the keys "a.c"
    // and "d" are removed while "a" stays for the sake of "b".
    const bool keep = value.is_object() && !value.get_object().empty()
                          ? KeepOnly(file, value.get_object(), path + ".", names)
                          : names.contains(ToLower(path));
    // Only the comparison is in lower case. The key is removed as the file spells it.
    if (!keep) file.RemoveKey(path);
    kept |= keep;
  }
  return kept;
}

}  // namespace

std::string StoredLayout(std::string_view stored, const FileFormatConfig& format,
                         const ParameterMap& parameters) {
  // A redis key is the words of a line, which no layout changes.
  if (format.format == apps::v1beta1::kFormatRedis || Trim(stored).empty()) return "";
  const std::unique_ptr<ConfigObject> file = LoadConfig(stored, format.format);
  const std::string section = NestedPrefixField(&format);
  util::StringSet names;
  // Lower case on both sides makes the match ignore case: in section "mysqld" the parameter "Port"
  // is looked for as "mysqld.port".
  for (const std::string& name : Keys(parameters))
    names.insert(ToLower(section.empty() ? name : section + "." + name));
  return KeepOnly(*file, file->GetAllParameters(), "", names) ? file->Marshal() : "";
}

StringMap MergeAndValidateConfigs(const StringMap& base, const Map<ParameterMap>& updates,
                                  const ParametersDefinitions& definitions,
                                  const ConfigDescriptions& descriptions) {
  // The loader gets a copy of `base`, which is needed untouched for the last step.
  ConfigLoader loader(FromConfigData(base, descriptions), {.descriptions = descriptions});
  util::StringSet updated_files;
  for (const auto& [file, given] : updates) {
    const ParameterMap parameters =
        FilterImmutableParameters(given, FindParametersDefinition(definitions, file));
    // Comes before the format is looked up, so a file left with no parameters is passed over even
    // when it has no description.
    if (parameters.empty()) continue;
    const FileFormatConfig* format = ResolveConfigFormat(descriptions, file);
    if (format == nullptr) throw Error("not support the config updated: {}", file);
    loader.MergeFrom(parameters, {.file_name = file, .section_name = NestedPrefixField(format)});
    updated_files.insert(file);
  }

  // Rendered after all merges, and validated from the rendered text, so the check covers exactly
  // what is returned for the changed files.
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
