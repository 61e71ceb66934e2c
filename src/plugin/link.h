// The links by which installed plug-ins are found on PATH. What is not a link is never replaced or removed.
#pragma once

#include <string>
#include <string_view>

namespace quarx::plugin {

// "quarx-foo_bar" for "foo-bar".
std::string PluginNameToBin(std::string_view name);

// The old link works until the new one takes its place, and stays on a failure.
void CreateOrUpdateLink(const std::string& bin_dir, const std::string& executable, std::string_view name);

// Does not mind when there is none.
void RemoveLink(const std::string& path);

}  // namespace quarx::plugin
