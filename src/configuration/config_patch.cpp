/*
 * Compares two versions of a component's configuration files and checks how far a set of
 * parameters accounts for the change. Both versions are parsed into one object per file, and the
 * differences are sorted into added, deleted and updated files, the last as JSON merge patches.
 * The patches are then flattened into dotted names with texts, or tested for changes that need no
 * restart. Another path starts from the raw texts, because parsed parameters keep one value per
 * key: it collects the values that a text assigns and reports the changes left unexplained. Redis
 * has its own path, which applies the parameters and compares the resulting lines.
 */
#include "src/configuration/config_patch.h"

#include "lib/data/json.h"
#include "lib/data/patch.h"
#include "src/configuration/formats/redis_words.h"
#include "src/configuration/formats/repeated_keys.h"
#include "src/configuration/registry.h"
#include "src/configuration/values.h"
#include "src/util/errors.h"

namespace quarx::configuration {
namespace {

// Parsing errors are rethrown with a description of the source, so that the caller can tell which
// of the two versions failed.
ConfigLoader Load(const ConfigSource& source, const CfgOption& option) {
  try {
    return ConfigLoader(source, option);
  } catch (const Error& error) {
    throw util::WrapError(error, "failed to create config: [{}]", Describe(source));
  }
}

// The INI section's name as the keys of a parsed file have it, and a dot; empty without a section.
std::string SectionPrefix(const FileFormatConfig* format) {
  // With a section `MySQLd` this gives `mysqld.`. The dot keeps a section such as `mysqld_safe`
  // from matching the prefix.
  const std::string section = NestedPrefixField(format);
  return section.empty() ? "" : ToLower(section) + ".";
}

// Walks the patch depth first and carries the path in `parent`, which ends in a dot below the top.
// `section` is compared with the whole path, so it passes through the recursion unchanged. With
// the section `mysqld.`, `mysqld.port` is stored as `port`, while `client.port` goes to `left_out`
// under its full path.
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
    // Maps with members have been handled above, so an object that gets here is empty and has no
    // leaf to show.
    if (value.is_object() || !path.starts_with(section)) {
      view.left_out.push_back(path);
    } else if (value.is_array()) {
      // A list is kept whole as JSON text, and the mark before its name tells it from a scalar
      // whose text happens to look the same.
      view.parameters[std::string(kListMark) + name] = data::ToJson(value);
    } else {
      // In a merge patch null stands for a removed key, hence a parameter without a text. An empty
      // string stays a text.
      view.parameters[name] = value.is_null() ? std::nullopt : std::optional(TextForm(value));
    }
  }
}

// A removal is no change of a parameter here.
StringSet UpdatedParameters(const ConfigPatchInfo& patch, const std::string& section) {
  // Names are collected across all updated files into one set, without the section prefix, so that
  // they compare with the names in a definition.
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
  // There are three cases. Without a parameter the values must be the same as before; a parameter
  // without a text demands that no value is left; one with a text allows the old values and that
  // text. From {1} to {1, 2} the text 2 suffices, but from {1} to {3} it does not, since 3
  // remains.
  const auto parameter = parameters.find(name);
  if (parameter == parameters.end()) return before == after;
  if (!parameter->second) return after.empty();
  before.insert(*parameter->second);
  return Difference(after, before).empty();
}

// The values of a parameter, as the changes of a file are given to the platform, under the path that
// `Flatten` gives it.
void AddLeaves(const Value& value, const std::string& path, Map<Strings>& values) {
  // Nested maps become dotted keys, so {"a": {"b": 1}} adds the text 1 under `a.b`. Texts are
  // appended, not replaced, which lets repeated calls gather several values for a key. Null and
  // empty maps add nothing.
  if (value.is_object()) {
    for (const auto& [key, member] : value.get_object()) {
      AddLeaves(member, path.empty() ? std::string(key) : path + "." + std::string(key), values);
    }
  } else if (value.is_array()) {
    values[std::string(kListMark) + path].push_back(data::ToJson(value));
  } else if (!value.is_null()) {
    values[path].push_back(TextForm(value));
  }
}

// Lowers the case of the keys and joins the lists of keys that then coincide: `Port` and `port`
// end up under `port`. The joined list follows the order of the map, not that of the file.
Map<Strings> Folded(const Map<Strings>& values) {
  Map<Strings> folded;
  for (const auto& [key, texts] : values) std::ranges::copy(texts, std::back_inserter(folded[ToLower(key)]));
  return folded;
}

// Assignments are added in the order given, so a key assigned 1 and later 2 gets the list 1, 2.
void AddAssigned(const formats::Assignments& assignments, Map<Strings>& values) {
  for (const auto& [keys, value] : assignments) AddLeaves(value, Join(keys, "."), values);
}

// The values that the parameters of the file give each key: one.
Map<Strings> SeenValuesOf(std::string_view text, const std::string& format) {
  Map<Strings> values;
  AddLeaves(LoadConfig(ReadableText(text), format)->GetAllParameters(), "", values);
  return values;
}

// Every value that a text gives each key, in its order: the parameters of the file hold one of them, the last
// of a repeated key, in the first YAML document.
Map<Strings> ValuesOf(std::string_view text, const std::string& format) {
  namespace v1beta1 = apps::v1beta1;
  // This comes before the choice of a reader, so each format gets the size and binary checks and
  // loses the byte order mark.
  text = ReadableText(text);
  if (format == v1beta1::kFormatIni) return formats::ReadIniValues(text);
  if (format == v1beta1::kFormatDotenv) return formats::ReadDotenvValues(text);
  if (format == v1beta1::kFormatProperties) return Folded(formats::ReadPropertiesValues(text));
  if (format == v1beta1::kFormatPropsPlus || format == v1beta1::kFormatPropsUltra) {
    return formats::ReadPropertiesValues(text);
  }
  Map<Strings> values;
  if (format == v1beta1::kFormatJson) {
    AddAssigned(formats::ReadJsonAssignments(text), values);
    return Folded(values);
  }
  if (format == v1beta1::kFormatHcl) {
    AddAssigned(formats::ReadHclAssignments(text), values);
    return Folded(values);
  }
  if (format == v1beta1::kFormatXml) {
    // The overridden values are put before the one that the parameters show, to keep the effective
    // value last: an overridden 1 and a visible 2 give 1, 2.
    Map<Strings> overridden;
    AddAssigned(formats::ReadXmlOverriddenAttributes(text), overridden);
    values = SeenValuesOf(text, format);
    for (auto& [key, texts] : overridden) {
      std::ranges::move(values[key], std::back_inserter(texts));
      values[key] = std::move(texts);
    }
    return values;
  }
  // For the remaining formats this is the very list that the parameters show, so
  // `UnexpressedChanges` finds nothing hidden in them.
  if (format != v1beta1::kFormatYaml) return SeenValuesOf(text, format);
  for (const formats::Assignments& document : formats::ReadYamlAssignments(text))
    AddAssigned(document, values);
  return values;
}

// The keys that a YAML document after the first gives a value.
StringSet KeysBeyondTheFirstDocument(std::string_view text) {
  const std::vector<formats::Assignments> documents = formats::ReadYamlAssignments(ReadableText(text));
  Map<Strings> values;
  // Counting from 1 skips the first document; a text with one document or none gives an empty set.
  for (size_t i = 1; i < documents.size(); ++i) AddAssigned(documents[i], values);
  return util::ToSet(values);
}

}  // namespace

ConfigPatchInfo CreateMergePatch(const ConfigSource& before, const ConfigSource& after,
                                 const CfgOption& option) {
  const auto* raw_before = std::get_if<RawConfig>(&before);
  const auto* raw_after = std::get_if<RawConfig>(&after);
  // Because of this shortcut, a malformed text that is the same in both versions gives an empty
  // patch instead of an error.
  if (raw_before != nullptr && raw_after != nullptr && raw_before->text == raw_after->text) return {};

  const ConfigLoader old_loader = Load(before, option);
  const ConfigLoader new_loader = Load(after, option);
  // Each side is keyed with the other in view. Keys taken from one version alone might not line
  // up, and the merge patch would then report changes that are none.
  const Object old_files = old_loader.ParametersBeside(new_loader);
  const Object new_files = new_loader.ParametersBeside(old_loader);
  ConfigPatchInfo patch;
  for (const auto& [name, parameters] : new_files) {
    const Value* old_parameters = old_files.if_contains(name);
    if (old_parameters == nullptr) {
      // A file that is new has nothing to be merged with, so its parameters are taken whole. For a
      // file in both versions, {a: 1, b: 2} against {a: 1, c: 3} gives {b: null, c: 3}.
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
    // The name alone decides here: a description takes its file out of the comparison whether or
    // not it has a format.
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
      // Files without a description are skipped, unless there are no descriptions at all; then
      // every file is shown.
      if (!descriptions.empty() && FindByName(descriptions, file) == nullptr) continue;
      views.push_back({.file = file, .update_type = type});
      Flatten(data::GetObject(parameters), "", SectionPrefix(ResolveConfigFormat(descriptions, file)),
              views.back());
    }
  };
  add_views(patch.update_config, ParameterUpdateType::kUpdate);
  add_views(patch.add_config, ParameterUpdateType::kAdd);
  // A deleted file is listed with the texts it had, since `delete_config` holds its old parameters
  // rather than nulls.
  add_views(patch.delete_config, ParameterUpdateType::kDelete);
  return views;
}

UnexpressedKeys UnexpressedChanges(std::string_view before, std::string_view after,
                                   const FileFormatConfig& format, const ParameterTexts& parameters) {
  if (format.format == apps::v1beta1::kFormatRedis) return {};
  const Map<Strings> old_values = ValuesOf(before, format.format);
  const Map<Strings> new_values = ValuesOf(after, format.format);
  // Pairs the values of each key before and after. A key that one version lacks keeps an empty set
  // there, which is how additions and removals show up.
  Map<std::pair<StringSet, StringSet>> versions;
  for (const auto& [key, values] : old_values) versions[key].first = NewSet(values);
  for (const auto& [key, values] : new_values) versions[key].second = NewSet(values);
  // Elsewhere a map that the parameters replace by a value, or the other way round, is no loss: only what
  // the parameters of a file cannot see needs a look.
  const bool all = format.format == apps::v1beta1::kFormatIni;
  // For INI files `all` settles the condition in the loop before `hidden` is called, so the second
  // parse is spared and these maps stay empty.
  const Map<Strings> old_seen = all ? Map<Strings>() : SeenValuesOf(before, format.format);
  const Map<Strings> new_seen = all ? Map<Strings>() : SeenValuesOf(after, format.format);
  // Compares whole lists, so a repeated key shows: `port` set to 1 and then 2 has the values 1, 2
  // but is seen as 2. A key present on one side only differs too.
  const auto differ = [](const Map<Strings>& values, const Map<Strings>& seen, const std::string& key) {
    const auto value = values.find(key);
    const auto seen_value = seen.find(key);
    if (value == values.end() || seen_value == seen.end())
      return (value == values.end()) != (seen_value == seen.end());
    return value->second != seen_value->second;
  };
  // One version is enough: a key repeated before and single afterwards still needs a look.
  const auto hidden = [&](const std::string& key) {
    return differ(old_values, old_seen, key) || differ(new_values, new_seen, key);
  };

  StringSet later;
  if (format.format == apps::v1beta1::kFormatYaml) {
    later = KeysBeyondTheFirstDocument(before);
    later.merge(KeysBeyondTheFirstDocument(after));
  }

  // Parameters are named from inside the section, so keys outside it are checked against `none`
  // and must not have changed at all. Without a section the prefix is empty and every key is
  // checked against `parameters`.
  const std::string section = SectionPrefix(&format);
  const ParameterTexts none;
  UnexpressedKeys keys;
  for (const auto& [key, values] : versions) {
    if ((all || hidden(key)) && !Expresses(key.starts_with(section) ? parameters : none,
                                           TrimPrefix(key, section), values.first, values.second)) {
      (later.contains(key) ? keys.beyond_the_first_document : keys.repeated).push_back(key);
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
    // A failing parameter does not stop the others. The directive is reported by the first word of
    // its key, such as `client-output-buffer-limit` for `client-output-buffer-limit normal`.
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
  // The result is written out and read again, so that both sides of the comparison come from the
  // same reader.
  const auto results = formats::ReadRedisDirectives(applied->Marshal());
  const auto wanted = formats::ReadRedisDirectives(ReadableText(after));
  // A name without lines gives an empty list, so a directive found on one side only counts as
  // different.
  const auto lines_of = [](const auto& directives, const std::string& name) {
    return directives.contains(name) ? directives.at(name) : std::vector<Strings>();
  };
  StringSet names = util::ToSet(results);
  names.merge(util::ToSet(wanted));
  for (const std::string& name : names) {
    // The lists compare in order, so swapped lines of one name are reported, while moving a name
    // among other names is not.
    if (lines_of(results, name) != lines_of(wanted, name)) failed.insert(name);
  }
  return {failed.begin(), failed.end()};
}

void ValidateConfigPatch(const ConfigPatchInfo& patch, const ConfigDescriptions& descriptions) {
  // Added and deleted files alone remove no single parameter, so such a patch passes without being
  // flattened.
  if (patch.update_config.empty()) return;
  for (const VisualizedParam& view : GenerateVisualizedParamsList(patch, descriptions)) {
    for (const auto& [name, text] : view.parameters) {
      if (!text) throw Error("delete config parameter [{}] is not support!", name);
    }
  }
}

bool IsUpdateDynamicParameters(const FileFormatConfig* format, const ParametersDefinition& definition,
                               const ConfigPatchInfo& patch) {
  // A file that appears or disappears rules out a change without a restart, whatever its
  // parameters are.
  if (!patch.add_config.empty() || !patch.delete_config.empty()) return false;
  const StringSet updated = UpdatedParameters(patch, SectionPrefix(format));
  // Reached when no file was added or deleted and the updates set no named parameter, for instance
  // when they only remove some.
  if (updated.empty()) return true;
  const auto& spec = definition.spec;
  if (!Union(updated, NewSet(spec.staticParameters)).empty()) return false;
  // Without dynamic names the result hangs on the static list: true if it has entries, false if
  // both lists are empty.
  if (spec.dynamicParameters.empty()) return !spec.staticParameters.empty();
  // One name outside the dynamic list is enough for false: {a, b} against a list with only a
  // leaves b.
  return Difference(updated, NewSet(spec.dynamicParameters)).empty();
}

}  // namespace quarx::configuration
