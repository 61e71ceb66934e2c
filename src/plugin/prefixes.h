#pragma once

#include <string_view>

namespace quarx::plugin {

// A plug-in is an executable named by one of these, a hyphen and its own name. The first is preferred.
inline constexpr std::string_view kPluginNamePrefixes[] = {"quarx", "kubectl"};

}  // namespace quarx::plugin
