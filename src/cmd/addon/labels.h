// What the labels of an Addon say, on the server and in an index alike.
#pragma once

#include <string>

#include "src/apis/extensions/v1alpha1/addon.h"

namespace quarx::cmd::addon {

namespace ext = extensions::v1alpha1;
using ext::Addon;

// Both are empty when no label tells.
std::string GetAddonVersion(const Addon& addon);
std::string GetAddonProvider(const Addon& addon);

// Whether it is a database engine, and so has a cluster chart.
bool IsEngine(const Addon& addon);

}  // namespace quarx::cmd::addon
