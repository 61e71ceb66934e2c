#include "src/configuration/config_patch.h"

#include "lib/data/json.h"
#include "lib/data/patch.h"
#include "src/configuration/formats/ini.h"
#include "src/configuration/formats/redis_words.h"
#include "src/configuration/registry.h"
#include "src/configuration/values.h"
#include "src/util/errors.h"

namespace quarx::configuration {
namespace {

ConfigLoader Load(const ConfigSource& source, const CfgOption& option) {
  try {
    return ConfigLoader(source, option);
  } catch (const Error& error) {
    throw util::WrapError(error, "failed to create config: [{}]", Describe(source));
  }
}

// The INI section's name as the keys of a parsed file have it, and a dot; empty without a section.
std::string SectionPrefix(const FileFormatConfig* format) {
  const std::string section = NestedPrefixField(format);
  return section.empty() ? "" : ToLower(section) + ".";
}

void Flatten(const Object& map, const std::string& parent, const std::string& section,
             VisualizedParam& view) {
  for (const auto* entry : data::SortedEntries(map)) {
    const Value& value = entry->value();
    const std::string path = parent + std::string(entry->key());
    if (value.is_object() && !value.get_object().empty()) {
      Flatten(value.get_object(), path + ".", section, view);
      continue;
    }
    const std::string name(TrimPrefix(path, section));
    if (value.is_object() || !path.starts_with(section)) {
      view.left_out.push_back(path);
    } else if (value.is_array()) {
      view.parameters[std::string(kListMark) + name] = data::ToJson(value);
    } else {
      view.parameters[name] = value.is_null() ? std::nullopt : std::optional(TextForm(value));
    }
  }
}

// A removal is no change of a parameter here.
StringSet UpdatedParameters(const ConfigPatchInfo& patch, const std::string& section) {
  StringSet names;
  for (const auto& [file, changes] : patch.update_config) {
    UnstructuredObjectWalk(changes, [&](const Leaf& leaf) {
      if (!leaf.key.empty()) names.emplace(TrimPrefix(JoinFieldPath(leaf.parent, leaf.key), section));
    });
  }
  return names;
}

// Whether the parameter of that name, or its absence, accounts for the values that a key has afterwards.
bool Expresses(const ParameterTexts& parameters, std::string_view name, StringSet before,
               const StringSet& after) {
  const auto parameter = parameters.find(name);
  if (parameter == parameters.end()) return before == after;
  if (!parameter->second) return after.empty();
  before.insert(*parameter->second);
  return Difference(after, before).empty();
}

}  // namespace

ConfigPatchInfo CreateMergePatch(const ConfigSource& before, const ConfigSource& after,
                                 const CfgOption& option) {
  const auto* raw_before = std::get_if<RawConfig>(&before);
  const auto* raw_after = std::get_if<RawConfig>(&after);
  if (raw_before != nullptr && raw_after != nullptr && raw_before->text == raw_after->text) return {};

  const ConfigLoader old_loader = Load(before, option);
  const ConfigLoader new_loader = Load(after, option);
  const Object old_files = old_loader.ParametersBeside(new_loader);
  const Object new_files = new_loader.ParametersBeside(old_loader);
  ConfigPatchInfo patch;
  for (const auto& [name, parameters] : new_files) {
    const Value* old_parameters = old_files.if_contains(name);
    if (old_parameters == nullptr) {
      patch.add_config.emplace(name, parameters);
    } else if (Value changes = data::CreateMergePatch(*old_parameters, parameters);
               !data::GetObject(changes).empty()) {
      patch.update_config.emplace(name, std::move(changes));
    }
  }
  for (const auto& [name, parameters] : old_files) {
    if (!new_files.contains(name)) patch.delete_config.emplace(name, parameters);
  }
  return patch;
}

ConfigPatchInfo CreateConfigPatch(const StringMap& before, const StringMap& after,
                                  const ConfigDescriptions& descriptions) {
  return CreateMergePatch(FromConfigData(before, descriptions), FromConfigData(after, descriptions),
                          {.descriptions = descriptions});
}

bool CheckExcludeConfigDifference(StringMap before, StringMap after, const ConfigDescriptions& descriptions) {
  for (const ComponentConfigDescription& description : descriptions) {
    before.erase(description.name);
    after.erase(description.name);
  }
  return !descriptions.empty() && before != after;
}

std::vector<VisualizedParam> GenerateVisualizedParamsList(const ConfigPatchInfo& patch,
                                                          const ConfigDescriptions& descriptions) {
  std::vector<VisualizedParam> views;
  const auto add_views = [&](const Map<Value>& files, ParameterUpdateType type) {
    for (const auto& [file, parameters] : files) {
      if (!descriptions.empty() && FindByName(descriptions, file) == nullptr) continue;
      views.push_back({.file = file, .update_type = type});
      Flatten(data::GetObject(parameters), "", SectionPrefix(ResolveConfigFormat(descriptions, file)),
              views.back());
    }
  };
  add_views(patch.update_config, ParameterUpdateType::kUpdate);
  add_views(patch.add_config, ParameterUpdateType::kAdd);
  add_views(patch.delete_config, ParameterUpdateType::kDelete);
  return views;
}

Strings UnexpressedIniChanges(std::string_view before, std::string_view after, const FileFormatConfig& format,
                              const ParameterTexts& parameters) {
  if (format.format != apps::v1beta1::kFormatIni) return {};
  Map<std::pair<StringSet, StringSet>> versions;
  for (const auto& [key, values] : formats::ReadIniValues(ReadableText(before))) {
    versions[key].first = NewSet(values);
  }
  for (const auto& [key, values] : formats::ReadIniValues(ReadableText(after))) {
    versions[key].second = NewSet(values);
  }

  const std::string section = SectionPrefix(&format);
  const ParameterTexts none;
  Strings keys;
  for (const auto& [key, values] : versions) {
    if (!Expresses(key.starts_with(section) ? parameters : none, TrimPrefix(key, section), values.first,
                   values.second)) {
      keys.push_back(key);
    }
  }
  return keys;
}

Strings UnexpressedRedisChanges(std::string_view before, std::string_view after,
                                const FileFormatConfig& format, const ParameterTexts& parameters) {
  if (format.format != apps::v1beta1::kFormatRedis) return {};
  const std::unique_ptr<ConfigObject> applied = LoadConfig(before, format.format);
  StringSet failed;
  for (const auto& [key, text] : parameters) {
    try {
      if (text) {
        applied->Update(key, Value(*text));
      } else {
        applied->RemoveKey(key);
      }
    } catch (const Error&) {
      // The platform fails on it too; the name is reported with the others.
      failed.emplace(Split(key, " ").front());
    }
  }
  const auto results = formats::ReadRedisDirectives(applied->Marshal());
  const auto wanted = formats::ReadRedisDirectives(ReadableText(after));
  const auto lines_of = [](const auto& directives, const std::string& name) {
    return directives.contains(name) ? directives.at(name) : std::vector<Strings>();
  };
  StringSet names = util::ToSet(results);
  names.merge(util::ToSet(wanted));
  for (const std::string& name : names) {
    if (lines_of(results, name) != lines_of(wanted, name)) failed.insert(name);
  }
  return {failed.begin(), failed.end()};
}

void ValidateConfigPatch(const ConfigPatchInfo& patch, const ConfigDescriptions& descriptions) {
  if (patch.update_config.empty()) return;
  for (const VisualizedParam& view : GenerateVisualizedParamsList(patch, descriptions)) {
    for (const auto& [name, text] : view.parameters) {
      if (!text) throw Error("delete config parameter [{}] is not support!", name);
    }
  }
}

bool IsUpdateDynamicParameters(const FileFormatConfig* format, const ParametersDefinition& definition,
                               const ConfigPatchInfo& patch) {
  if (!patch.add_config.empty() || !patch.delete_config.empty()) return false;
  const StringSet updated = UpdatedParameters(patch, SectionPrefix(format));
  if (updated.empty()) return true;
  const auto& spec = definition.spec;
  if (!Union(updated, NewSet(spec.staticParameters)).empty()) return false;
  if (spec.dynamicParameters.empty()) return !spec.staticParameters.empty();
  return Difference(updated, NewSet(spec.dynamicParameters)).empty();
}

}  // namespace quarx::configuration
