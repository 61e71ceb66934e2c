#include "src/platform/image_registry.h"

#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/data/yaml.h"
#include "src/printer/printer.h"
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

void SaveImageRegistry(std::string_view registry, std::ostream& err) {
  util::Settings& settings = util::settings();
  settings.Set(util::kImageRegistryKey, Value(registry));

  // Only the registry changes: the rest of the store may come from the environment or be a default, which the
  // file must not make permanent.
  const bool loaded = !settings.ConfigFileUsed().empty();
  const std::string path =
      loaded ? settings.ConfigFileUsed() : JoinPath(util::GetCliHomeDir(), "config.yaml");
  const std::string key = ToLower(util::kImageRegistryKey);
  const std::string before = WithContext("failed to save the image registry in " + path,
                                         [&] { return FileExists(path) ? ReadFile(path) : ""; });
  std::string content;
  // The chart is installed by now, and a file that cannot be edited without changing the rest of it is the
  // user's to edit.
  if (const auto failure = util::FailureOf(
          [&] { content = data::SetYamlKey(before, key, Value(registry), data::KeyCase::kIgnored); })) {
    printer::Warning(
        err, "the image registry was not saved in {} ({}); to keep it, add this line to that file: {}\n",
        path, *failure, TrimSuffix(data::ToYaml(Object{{key, Value(registry)}}), "\n"));
    return;
  }
  WriteFileAtomically(path, content);
}

}  // namespace quarx::platform
