// The manifest of a plug-in, in the format that the indexes of kubectl's plug-ins use.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/data/record.h"
#include "lib/kube/meta.h"

namespace quarx::plugin {

// A label selector that tells an absent part from an empty one, as validation must.
struct PlatformSelector {
  data::Nullable<StringMap> matchLabels;
  data::NullableList<kube::LabelSelectorRequirement> matchExpressions;

  static data::FieldTable Fields();
};

struct FileOperation {
  // A path or a pattern in the unpacked archive.
  std::string from;
  // In the folder of the installed version.
  std::string to;

  static data::FieldTable Fields();
};

// One build.
struct Platform {
  std::string uri;
  std::string sha256;
  std::optional<PlatformSelector> selector;
  data::NullableList<FileOperation> files;
  // The executable, in the folder of the installed version.
  std::string bin;

  static data::FieldTable Fields();
};

struct PluginSpec {
  std::string version;
  std::string shortDescription;
  std::string description;
  std::string caveats;
  std::string homepage;
  std::vector<Platform> platforms;

  static data::FieldTable Fields();
};

struct Plugin : kube::ApiObject {
  PluginSpec spec;

  const std::string& name() const { return metadata.name; }

  static data::FieldTable Fields();
};

// A manifest, and the name of the index that offers it.
struct PluginEntry {
  std::string index;
  Plugin plugin;
};

// A build that names no files installs the whole archive.
void ApplyDefaults(Platform& platform);

// "{From:bin/* To:.}" and a list of those, for messages.
std::string Describe(const FileOperation& operation);
std::string Describe(const std::vector<FileOperation>& operations);

// Sets a text off as a block: " | " before every line, a backslash above and a slash below.
std::string Indent(std::string_view text);

// The document in a manifest or a receipt, decoded by that table. A missing file throws what IsNotExist
// recognises.
void ReadFromFile(const std::string& path, data::FieldTable fields, void* record);

template <data::Record T>
T ReadFromFile(const std::string& path) {
  T record;
  ReadFromFile(path, T::Fields(), &record);
  return record;
}

}  // namespace quarx::plugin
