// Reads the manifests of an index. Whatever these functions give has been validated.
#pragma once

#include <string>
#include <vector>

#include "src/plugin/manifest.h"

namespace quarx::plugin {

// The manifest's name need not be that of the file.
Plugin ReadPluginFromFile(const std::string& path);

// From the first folder that has the file. When none has, IsNotExist holds for the error.
Plugin LoadPluginByName(const Strings& folders, const std::string& name);

// Folder by folder, in the order of the file names. A bad manifest is logged and left out.
std::vector<Plugin> LoadPluginListFromFS(const Strings& folders);

}  // namespace quarx::plugin
