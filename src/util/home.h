// The program's folders.
#pragma once

#include <string>
#include <string_view>

namespace quarx::util {

// Each of these makes its folder when it is missing.
// QUARX_HOME, or else ~/.quarx.
std::string GetCliHomeDir();
std::string GetCliLogDir();
// QUARX_ADDON_INDEX_DIR, or else addon/index in the program's home.
std::string GetCliAddonDir();

// ~/.kube, and a file in it. The empty name gives the empty path.
std::string GetKubeconfigDir();
std::string ConfigPath(std::string_view name);

// Puts the folder at the front of PATH, for this process and its children.
void AddDirToPath(std::string_view folder);

}  // namespace quarx::util
