// Plug-ins for a test's index.
#pragma once

#include <string>
#include <string_view>

namespace quarx {

// A tar.gz archive with the script "run", which prints `greeting` and its arguments.
std::string PluginArchive(std::string_view greeting);

// A manifest with one build, for any system, which `url` serves as `archive`. `placement` holds the build's
// remaining keys, in YAML's flow style.
std::string PluginManifest(std::string_view name, std::string_view version, std::string_view url,
                           std::string_view archive, std::string_view placement = "bin: run");

}  // namespace quarx
