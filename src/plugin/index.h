// Plug-in indexes: git clones of repositories of manifests, each named by its folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "src/plugin/manifest.h"
#include "src/plugin/paths.h"
#include "src/util/git.h"

namespace quarx::plugin {

inline constexpr char kDefaultIndexName[] = "default";

using Index = util::Clone;

// Makes the plug-in home and, when it has no whole index at all, clones the two default ones. A failure is
// logged as fatal and thrown as a SilentExit with status 255, which callers must let through.
void InitPlugin();

// In the order of their names.
std::vector<Index> ListIndexes(const Paths& paths);

void AddIndex(const Paths& paths, const std::string& name, const std::string& url);
void DeleteIndex(const Paths& paths, const std::string& name);

struct PluginReference {
  std::string index;
  std::string name;
};

// Reads NAME, which is in the default index, or INDEX/NAME. Throws when INDEX cannot name an index.
PluginReference CanonicalPluginName(std::string_view reference);

// Clones again those of the named indexes that were cut off, for a command that reads them, and warns of
// each that cannot be.
void CompleteIndexes(const Paths& paths, const Strings& names);

// The plug-in from its index, once CompleteIndexes has looked at that.
Plugin LoadIndexedPlugin(const Paths& paths, const PluginReference& reference);

}  // namespace quarx::plugin
