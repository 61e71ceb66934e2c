#include "src/platform/image_registry.h"

#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/data/yaml.h"
#include "src/util/errors.h"
#include "src/util/home.h"
#include "src/util/provider.h"
#include "src/util/settings.h"

namespace quarx::platform {
namespace {

// The content of a file that the store has not loaded, with nothing changed but the registry.
Object WithRegistry(const std::string& path, std::string_view registry) {
  const Value content = WithContext("failed to save the image registry in " + path, [&] {
    Value parsed = data::ParseYaml(ReadFile(path));
    if (!parsed.is_object() && !parsed.is_null()) throw Error("the file does not hold a map");
    return parsed;
  });
  Object entries;
  for (const auto& [key, value] : data::GetObject(content)) {
    if (!EqualFold(key, util::kImageRegistryKey)) entries.emplace(key, value);
  }
  entries.emplace(util::kImageRegistryKey, registry);
  return entries;
}

}  // namespace

std::string ChooseImageRegistry(const Strings& set_values, const kube::Client& client, std::ostream& err) {
  for (const std::string& value : set_values) {
    const Strings parts = Split(value, "=");
    if (parts.size() == 2 && parts.front() == kImageRegistryValue) return parts.back();
  }
  if (std::string saved = util::settings().GetString(util::kImageRegistryKey); !saved.empty()) return saved;
  std::string registry;
  const auto failure = util::FailureOf([&] { registry = util::GetImageRegistryByProvider(client); });
  if (failure) Print(err, "Failed to get image registry by provider: {}\n", *failure);
  return registry;
}

void SaveImageRegistry(std::string_view registry) {
  util::Settings& settings = util::settings();
  settings.Set(util::kImageRegistryKey, Value(registry));

  const bool loaded = !settings.ConfigFileUsed().empty();
  const std::string path =
      loaded ? settings.ConfigFileUsed() : JoinPath(util::GetCliHomeDir(), "config.yaml");
  const Object content = loaded || !FileExists(path) ? settings.AllSettings() : WithRegistry(path, registry);
  WriteFileAtomically(path, data::ToYaml(content));
}

}  // namespace quarx::platform
