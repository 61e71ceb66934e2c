#include "src/plugin/discovery.h"

#include <algorithm>
#include <set>

#include "lib/base/format.h"
#include "lib/base/log.h"
#include "lib/base/process.h"
#include "src/plugin/prefixes.h"

namespace quarx::plugin {
namespace {

Strings ListFolderOfPath(const std::string& folder) {
  try {
    return ListDirectory(folder);
  } catch (const Error& error) {
    log::V(1, "Unable to read directory {} from your PATH: {}. Skipping...", Quote(folder), error);
    return {};
  }
}

}  // namespace

std::vector<PluginFile> ListPlugins() {
  std::vector<PluginFile> plugins;
  std::set<std::string> seen;
  for (const std::string& folder : Split(GetEnv("PATH"), ":")) {
    if (Trim(folder).empty() || !seen.insert(CleanPath(folder)).second) continue;
    for (const std::string& file : ListFolderOfPath(folder)) {
      const auto halves = Cut(file, "-");
      if (!halves || std::ranges::count(kPluginNamePrefixes, halves->first) == 0) continue;
      const std::string path = JoinPath(folder, file);
      if (!IsDirectory(path)) plugins.push_back({path, std::string(halves->second)});
    }
  }
  return plugins;
}

}  // namespace quarx::plugin
