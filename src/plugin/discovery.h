#pragma once

#include <string>
#include <vector>

namespace quarx::plugin {

// A file that is named like a plug-in. It need not be executable.
struct PluginFile {
  std::string path;
  // The file's name without the prefix and its hyphen.
  std::string name;
};

// Those in the folders of PATH: in its order, and sorted within a folder. A folder that is named twice counts
// once, and one that cannot be read is passed over.
std::vector<PluginFile> ListPlugins();

}  // namespace quarx::plugin
