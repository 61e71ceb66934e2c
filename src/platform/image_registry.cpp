#include "src/platform/image_registry.h"

#include <algorithm>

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

namespace {

// Whether the text, as far as it reads, has the top-level key in any case.
bool HasKey(std::string_view text, std::string_view key) {
  try {
    const Value document = data::ParseYaml(text);
    if (!document.is_object()) return false;
    return std::ranges::any_of(document.get_object(),
                               [&](const auto& entry) { return EqualFold(entry.key(), key); });
  } catch (const Error&) {
    // A text that does not read says nothing of its keys.
    return false;
  }
}

}  // namespace

void SaveImageRegistry(std::string_view registry, std::ostream& err) {
  util::Settings& settings = util::settings();
  settings.Set(util::kImageRegistryKey, Value(registry));

  // Only the registry changes: the rest of the store may come from the environment or be a default, which the
  // file must not make permanent.
  const bool loaded = !settings.ConfigFileUsed().empty();
  const std::string path =
      loaded ? settings.ConfigFileUsed() : JoinPath(util::GetCliHomeDir(), "config.yaml");
  const std::string key = ToLower(util::kImageRegistryKey);
  // The chart is installed by now. A file that cannot be edited without changing the rest of it, or that
  // cannot be read or replaced, is the user's to edit; one that is no plain file, such as a pipe, is not even
  // read.
  std::string before;
  const auto failure = util::FailureOf([&] {
    // Another run may be changing the file too, and its change must not be lost. One that holds the lock
    // for too long only costs the saving of the registry.
    const File lock = LockFile(path + ".lock");
    if (const FileKind kind = Stat(path).kind; kind != FileKind::kMissing) {
      if (kind != FileKind::kRegular) throw Error("it is no plain file");
      before = ReadFile(path);
    }
    // The file may name a chart repository with its password.
    WriteFileAtomically(path, data::SetYamlKey(before, key, Value(registry), data::KeyCase::kIgnored),
                        kPrivateFile);
  });
  if (!failure) return;
  printer::Warning(err, "the image registry was not saved in {} ({}); to keep it, {}: {}\n", path, *failure,
                   HasKey(before, key) ? "put this line in that file in place of the key's own"
                                       : "add this line to that file",
                   TrimSuffix(data::ToYaml(Object{{key, Value(registry)}}), "\n"));
}

}  // namespace quarx::platform
