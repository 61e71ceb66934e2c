/*
 * Parses one raw text or a set of named files into configuration objects kept by file name, then
 * merges parameters into them, queries them and writes them back as text. All parsing happens in
 * the constructor, so a failure there leaves no loader, and later calls work on the parsed objects
 * alone. Errors from reading or parsing the files of a resource are wrapped with the key or the
 * file name they concern.
 */
#include "src/configuration/loader.h"

#include "lib/base/log.h"
#include "src/configuration/registry.h"
#include "src/configuration/values.h"
#include "src/util/errors.h"

namespace quarx::configuration {
namespace {

constexpr char kRawName[] = "raw";

StringMap ReadFiles(const ConfigResource& resource) {
  // Tests whether data was given, not whether it holds files: an empty map still keeps the reader
  // from being called.
  if (resource.config_data) return *resource.config_data;
  if (!resource.resource_reader) return {};
  try {
    return resource.resource_reader(resource.key);
  } catch (const Error& error) {
    throw util::WrapError(error, "failed to get cm, cm key: [{}]", resource.key);
  }
}

}  // namespace

ConfigResource FromConfigData(StringMap contents, const ConfigDescriptions& descriptions) {
  return {.config_data = std::move(contents), .cm_keys = NewConfigFileFilter(descriptions)};
}

std::string Describe(const ConfigSource& source) {
  const auto* resource = std::get_if<ConfigResource>(&source);
  if (resource == nullptr) return kRawName;
  // Data at hand is named by its files, as a source made by FromConfigData has no key: files a.cnf
  // and b.cnf give "configmap a.cnf b.cnf".
  return "configmap " + (resource->config_data ? Join(Keys(*resource->config_data), " ") : resource->key);
}

ConfigLoader::ConfigLoader(const ConfigSource& source, const CfgOption& option) {
  // The type that the variant holds picks the overload of Load.
  std::visit([&](const auto& files) { Load(files, option); }, source);
}

void ConfigLoader::Load(const RawConfig& raw, const CfgOption& option) {
  // An empty raw text is an error, whereas a resource without files just loads nothing.
  if (raw.text.empty()) throw Error("rawdata not empty! [{} {}]", kRawName, option.cfg_type);
  try {
    files_[kRawName] = LoadConfig(raw.text, option.cfg_type);
  } catch (const Error& error) {
    log::V(1, "failed to parse config! {}", error);
    throw;
  }
}

void ConfigLoader::Load(const ConfigResource& resource, const CfgOption& option) {
  for (const auto& [name, text] : ReadFiles(resource)) {
    ++file_count_;
    // A description that is found decides alone: if its format is empty the file is skipped, even
    // when `cfg_type` is set.
    const FileFormatConfig* described = ResolveConfigFormat(option.descriptions, name);
    const std::string& format = described != nullptr ? described->format : option.cfg_type;
    if (format.empty() || (resource.cm_keys && !resource.cm_keys->contains(name))) continue;
    try {
      files_[name] = LoadConfig(text, format);
    } catch (const Error& error) {
      throw util::WrapError(error, "failed to load config: filename[{}], type[{}]", name, format);
    }
  }
}

// The method is const yet hands out an object that can be changed, because constness stops at the
// pointers in `files_`. MergeFrom relies on that.
ConfigObject& ConfigLoader::File(const std::string& name) const {
  // With an empty name and no files loaded, begin() equals end(), so the check below covers that
  // case too.
  const auto file = name.empty() ? files_.begin() : files_.find(name);
  if (file == files_.end()) throw Error("not found the config file:[{}]", name);
  return *file->second;
}

void ConfigLoader::MergeFrom(const ParameterMap& parameters, const CfgOpOption& target) {
  ConfigObject& file = File(target.file_name);
  // Section "mysqld" and parameter "port" make the key "mysqld.port"; without a section the name
  // is used as it is.
  const std::string prefix = target.section_name.empty() ? "" : target.section_name + ".";
  for (const auto& [name, value] : parameters) {
    if (value.is_null()) {
      file.RemoveKey(prefix + name);
    } else {
      file.Update(prefix + name, value);
    }
  }
}

std::string ConfigLoader::Query(std::string_view json_path, const CfgOpOption& target) const {
  // The count includes skipped files, so with two files of which one was skipped the path still
  // starts at a map of file names. A raw source leaves the count at zero and is queried as a
  // single file.
  if (target.all_search && file_count_ > 1) return RetrievalWithJSONPath(GetAllParameters(), json_path);
  ConfigObject& file = File(target.file_name);
  if (target.section_name.empty()) return RetrievalWithJSONPath(file.GetAllParameters(), json_path);
  const std::unique_ptr<ConfigObject> section = file.SubConfig(target.section_name);
  if (!section) throw Error("the section[{}] does not exist in the config file", target.section_name);
  return RetrievalWithJSONPath(section->GetAllParameters(), json_path);
}

Object ConfigLoader::GetAllParameters() const {
  Object parameters;
  for (const auto& [name, file] : files_) parameters.emplace(name, file->GetAllParameters());
  return parameters;
}

Object ConfigLoader::ParametersBeside(const ConfigLoader& other) const {
  Object parameters;
  for (const auto& [name, file] : files_) {
    const auto found = other.files_.find(name);
    // A file that `other` lacks is given whole, as there is nothing to compare it with.
    parameters.emplace(name, found == other.files_.end() ? file->GetAllParameters()
                                                         : file->ParametersBeside(*found->second));
  }
  return parameters;
}

StringMap ConfigLoader::ToCfgContent() const {
  StringMap contents;
  for (const auto& [name, file] : files_) contents[name] = file->Marshal();
  return contents;
}

StringMap MergeUpdatedConfig(StringMap base, const StringMap& updated) {
  // Only names in `base` are visited, so nothing is added: base files a and b with updates for b
  // and c give the old a and the new b, and no c.
  for (auto& [name, text] : base) {
    if (const auto found = updated.find(name); found != updated.end()) text = found->second;
  }
  return base;
}

}  // namespace quarx::configuration
