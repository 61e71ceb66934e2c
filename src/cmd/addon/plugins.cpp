#include "src/cmd/addon/plugins.h"

#include "lib/base/format.h"
#include "src/plugin/index.h"
#include "src/plugin/install.h"
#include "src/plugin/upgrade.h"

namespace quarx::cmd::addon {
namespace {

// INDEX/NAME for each plug-in. An address that no index has yet becomes one, named by its last element.
Strings ResolveIndexes(const std::vector<ext::CliPlugin>& plugins) {
  const plugin::Paths paths = plugin::GetQuarxPluginPath();
  StringMap index_by_url;
  for (const plugin::Index& index : plugin::ListIndexes(paths)) index_by_url.emplace(index.url, index.name);

  Strings references;
  for (const ext::CliPlugin& offered : plugins) {
    const std::string& url = offered.indexRepository;
    const auto [index, is_new] = index_by_url.emplace(url, Split(url, "/").back());
    if (is_new) plugin::AddIndex(paths, index->second, url);
    references.push_back(fmt::format("{}/{}", index->second, offered.name));
  }
  return references;
}

void InstallThenUpgrade(const std::vector<ext::CliPlugin>& plugins, const term::Streams& streams) {
  plugin::PluginInstallOption install{streams};
  install.Complete(ResolveIndexes(plugins));
  install.Install();

  Strings names;
  for (const ext::CliPlugin& offered : plugins) names.push_back(offered.name);
  plugin::UpgradeOptions upgrade{streams};
  upgrade.Complete(names);
  upgrade.Run();
}

}  // namespace

void InstallAndUpgradePlugins(const std::vector<ext::CliPlugin>& plugins, const term::Streams& streams) {
  if (plugins.empty()) return;
  plugin::InitPlugin();
  try {
    InstallThenUpgrade(plugins, streams);
  } catch (const Error& error) {
    if (error.Is<Interrupted>()) throw;
    Print(streams.out, "failed to install/upgrade plugins: {}\n", error);
  }
}

}  // namespace quarx::cmd::addon
