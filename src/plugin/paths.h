#pragma once

#include <string>
#include <string_view>

#include "lib/base/strings.h"

namespace quarx::plugin {

// Of manifests and receipts.
inline constexpr std::string_view kManifestExtension = ".yaml";

// The layout of the plug-in home. Names are joined as they come: callers check those from outside.
struct Paths {
  std::string base;

  const std::string& BasePath() const { return base; }
  // One link for each installed plug-in. This folder is on PATH.
  std::string BinPath() const;
  std::string InstallPath() const;
  std::string IndexBase() const;
  std::string InstallReceiptsPath() const;

  // The git clone of an index.
  std::string IndexPath(std::string_view index) const;
  // Those of its folders of manifests that exist, in the order in which they are searched.
  Strings IndexPluginsPath(std::string_view index) const;

  std::string PluginInstallPath(std::string_view plugin) const;
  std::string PluginVersionInstallPath(std::string_view plugin, std::string_view version) const;
  std::string PluginInstallReceiptPath(std::string_view plugin) const;
};

// ~/.quarx/plugins, whatever QUARX_HOME says.
Paths GetQuarxPluginPath();

}  // namespace quarx::plugin
