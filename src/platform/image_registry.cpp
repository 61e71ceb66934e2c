#include "src/platform/image_registry.h"

#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/data/yaml.h"
#include "src/util/errors.h"
#include "src/util/home.h"
#include "src/util/provider.h"
#include "src/util/settings.h"

namespace quarx::platform {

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

  // Only the registry changes: the rest of the store may come from the environment or be a default, which the
  // file must not make permanent.
  const bool loaded = !settings.ConfigFileUsed().empty();
  const std::string path =
      loaded ? settings.ConfigFileUsed() : JoinPath(util::GetCliHomeDir(), "config.yaml");
  const std::string content = WithContext("failed to save the image registry in " + path, [&] {
    return data::SetYamlKey(FileExists(path) ? ReadFile(path) : "", ToLower(util::kImageRegistryKey),
                            Value(registry), data::KeyCase::kIgnored);
  });
  WriteFileAtomically(path, content);
}

}  // namespace quarx::platform
