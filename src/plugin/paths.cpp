/*
 * Derives the places in the plug-in home from one base folder. The longer paths are built on the
 * shorter ones, so a folder's name is written in one method; the disk is consulted only to see
 * which manifest folders exist.
 */
#include "src/plugin/paths.h"

#include "lib/base/files.h"
#include "lib/base/process.h"

namespace quarx::plugin {

std::string Paths::BinPath() const { return JoinPath(base, "bin"); }
std::string Paths::InstallPath() const { return JoinPath(base, "store"); }
std::string Paths::IndexBase() const { return JoinPath(base, "index"); }
std::string Paths::InstallReceiptsPath() const { return JoinPath(base, "receipts"); }

std::string Paths::IndexPath(std::string_view index) const { return JoinPath(IndexBase(), index); }

Strings Paths::IndexPluginsPath(std::string_view index) const {
  Strings folders;
  // An index that has none of these folders, or no clone at all, gives an empty list and no error.
  for (const std::string_view name : {"plugins", "krew-plugins", "cli-plugins"}) {
    if (std::string folder = JoinPath(IndexPath(index), name); IsDirectory(folder)) {
      folders.push_back(std::move(folder));
    }
  }
  return folders;
}

std::string Paths::PluginInstallPath(std::string_view plugin) const {
  return JoinPath(InstallPath(), plugin);
}

// "foo" at v1.2.0 lies in store/foo/v1.2.0, so an upgrade can place the new version beside the old
// one.
std::string Paths::PluginVersionInstallPath(std::string_view plugin, std::string_view version) const {
  return JoinPath(PluginInstallPath(plugin), version);
}

std::string Paths::PluginInstallReceiptPath(std::string_view plugin) const {
  return JoinPath(InstallReceiptsPath(), std::string(plugin).append(kManifestExtension));
}

Paths GetQuarxPluginPath() { return {AbsolutePath(JoinPath(UserHome(), ".quarx", "plugins"))}; }

}  // namespace quarx::plugin
