// A set of parsed configuration files, to merge parameters into, to query and to write back.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "src/configuration/config_object.h"
#include "src/configuration/descriptions.h"
#include "src/configuration/parameter_map.h"

namespace quarx::configuration {

// One text, which becomes the file "raw".
struct RawConfig {
  std::string text;
};

// The files of a config map, or of something like one.
struct ConfigResource {
  // "<namespace>/<name>", for the reader.
  std::string key;
  // Called when there is no `config_data`.
  std::function<StringMap(const std::string& key)> resource_reader;
  std::optional<StringMap> config_data;
  // When given, no other file is loaded.
  std::optional<util::StringSet> cm_keys;
};

using ConfigSource = std::variant<RawConfig, ConfigResource>;

// The files of `contents` that have a description.
ConfigResource FromConfigData(StringMap contents, const ConfigDescriptions& descriptions);

// Names the source in a message. It never shows contents, which may hold passwords.
std::string Describe(const ConfigSource& source);

// The formats of the files. A file of a resource that gets none from either field is skipped.
struct CfgOption {
  std::string cfg_type;
  // The format that these give a file goes before `cfg_type`.
  ConfigDescriptions descriptions;
};

// What an operation is aimed at.
struct CfgOpOption {
  // Empty means the first file.
  std::string file_name;
  // The INI section that keys refer to.
  std::string section_name;
  // Where the source has several files, a query goes over one map that has them all by name.
  bool all_search = false;
};

class ConfigLoader {
 public:
  ConfigLoader(const ConfigSource& source, const CfgOption& option);

  // What was merged before a failure stays.
  void MergeFrom(const ParameterMap& parameters, const CfgOpOption& target);

  // See RetrievalWithJSONPath.
  std::string Query(std::string_view json_path, const CfgOpOption& target) const;

  // These three go by the name of the file.
  Object GetAllParameters() const;
  // With the keys of ParametersBeside for the files that `other` has too.
  Object ParametersBeside(const ConfigLoader& other) const;
  StringMap ToCfgContent() const;

 private:
  void Load(const RawConfig& raw, const CfgOption& option);
  void Load(const ConfigResource& resource, const CfgOption& option);
  ConfigObject& File(const std::string& name) const;

  Map<std::unique_ptr<ConfigObject>> files_;
  // Counts the files that were skipped too.
  size_t file_count_ = 0;
};

// `base` with the texts that `updated` has for its files.
StringMap MergeUpdatedConfig(StringMap base, const StringMap& updated);

}  // namespace quarx::configuration
