#include "src/plugin/catalog.h"

#include <cerrno>

#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/log.h"
#include "lib/base/parallel.h"
#include "src/plugin/paths.h"
#include "src/plugin/validation.h"

namespace quarx::plugin {
namespace {

// What became of one file. With neither member set, it was a link or a folder.
struct Reading {
  std::optional<Plugin> plugin;
  std::optional<Error> failure;
};

Reading ReadIfRegular(const std::string& path) {
  try {
    if (Stat(path, Links::kDoNotFollow).kind != FileKind::kRegular) return {};
    return {.plugin = ReadPluginFromFile(path)};
  } catch (const Error& error) {
    return {.failure = error};
  }
}

Strings ListManifestFiles(const std::string& folder) {
  Strings files = WithContext("failed to scan plugins in index directory: failed to open index dir",
                              [&] { return ListDirectory(folder); });
  std::erase_if(files, [](const std::string& file) { return !file.ends_with(kManifestExtension); });
  return files;
}

// A public index has hundreds of manifests, so all that is done for each one is spread over threads. The
// log is written afterwards, to keep its order.
void AppendManifests(const std::string& folder, std::vector<Plugin>& plugins) {
  const Strings files = ListManifestFiles(folder);
  log::V(4, "found {} plugins in dir {}", files.size(), folder);
  std::vector<Reading> readings(files.size());
  ForEachInParallel(files.size(), [&](size_t i) { readings[i] = ReadIfRegular(JoinPath(folder, files[i])); });

  plugins.reserve(plugins.size() + files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    auto& [plugin, failure] = readings[i];
    if (plugin) plugins.push_back(std::move(*plugin));
    if (failure) {
      log::Error("failed to read or parse plugin manifest {}: {}",
                 Quote(TrimSuffix(files[i], kManifestExtension)), *failure);
    }
  }
}

}  // namespace

Plugin ReadPluginFromFile(const std::string& path) {
  auto plugin = ReadFromFile<Plugin>(path);
  WithContext("plugin manifest validation error", [&] { ValidatePlugin(plugin.name(), plugin); });
  return plugin;
}

Plugin LoadPluginByName(const Strings& folders, const std::string& name) {
  Error not_found = SystemError("find the manifest of plugin " + Quote(name), ENOENT);
  if (!IsPlainName(name)) throw not_found;
  for (const std::string& folder : folders) {
    try {
      return ReadPluginFromFile(JoinPath(folder, name + std::string(kManifestExtension)));
    } catch (const Error& error) {
      if (!IsNotExist(error)) throw;
      not_found = error;
    }
  }
  throw not_found;
}

std::vector<Plugin> LoadPluginListFromFS(const Strings& folders) {
  std::vector<Plugin> plugins;
  for (const std::string& folder : folders) AppendManifests(folder, plugins);
  return plugins;
}

}  // namespace quarx::plugin
