#include "src/util/settings.h"

#include <mutex>

#include "lib/base/log.h"
#include "lib/base/process.h"
#include "lib/data/yaml.h"

namespace quarx::util {
namespace {

std::optional<std::string> FindConfigFile(const Strings& folders) {
  for (const std::string& folder : folders) {
    for (const char* extension : {".json", ".toml", ".yaml", ".yml", ".properties", ".props", ".prop", ".hcl",
                                  ".tfvars", ".dotenv", ".env", ".ini", ""}) {
      std::string path = JoinPath(folder, "config") + extension;
      if (IsRegularFile(path)) return path;
    }
  }
  return std::nullopt;
}

}  // namespace

Settings::Settings(const Strings& folders)
    : defaults_({{"cluster_default_storage_size", "20Gi"},
                 {"cluster_default_replicas", 1},
                 {"cluster_default_cpu", "1000m"},
                 {"cluster_default_memory", "1Gi"},
                 {"helm_repo_url", ""}}) {
  const std::optional<std::string> path = FindConfigFile(folders);
  if (!path) return;
  try {
    // It is YAML whatever its extension says.
    const Value content = data::ParseYaml(ReadFile(*path));
    if (!content.is_object() && !content.is_null()) return;
    for (const auto& [key, value] : data::GetObject(content)) file_[ToLower(key)] = value;
    file_used_ = *path;
    log::V(2, "Using config file: {}", file_used_);
  } catch (const Error&) {
    // A broken file must not lock the user out of every command.
  }
}

void Settings::Set(std::string_view key, Value value) {
  const std::unique_lock lock(mutex_);
  overrides_[ToLower(key)] = std::move(value);
}

void Settings::SetDefault(std::string_view key, Value value) {
  const std::unique_lock lock(mutex_);
  defaults_[ToLower(key)] = std::move(value);
}

Value Settings::Lookup(const std::string& lower_key) const {
  if (const Value* value = overrides_.if_contains(lower_key)) return *value;
  if (const std::string text = GetEnv("QUARX_" + ToUpper(lower_key)); !text.empty()) return Value(text);
  for (const Object* layer : {&file_, &defaults_}) {
    if (const Value* value = layer->if_contains(lower_key); value != nullptr && !value->is_null()) {
      return *value;
    }
  }
  return nullptr;
}

Value Settings::Get(std::string_view key) const {
  const std::shared_lock lock(mutex_);
  return Lookup(ToLower(key));
}

std::string Settings::GetString(std::string_view key) const {
  const Value value = Get(key);
  return value.is_primitive() && !value.is_null() ? data::FormatValue(value) : "";
}

bool Settings::GetBool(std::string_view key) const { return ParseBool(GetString(key)).value_or(false); }

Settings& settings() {
  static Settings store({"/etc/quarx", GetEnv("HOME") + "/.quarx"});
  return store;
}

}  // namespace quarx::util
