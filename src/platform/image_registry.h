// The registry from which the platform, and later its add-ons, pull their images.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "lib/kube/client.h"

namespace quarx::platform {

inline constexpr char kImageRegistryValue[] = "image.registry";

// What the arguments of --set say, else the setting, else what suits the cluster's provider. Empty leaves the
// choice to the chart.
std::string ChooseImageRegistry(const Strings& set_values, const kube::Client& client, std::ostream& err);

// Keeps the choice in the configuration file, and all else that the file holds as it was. Where the file
// cannot be edited so, it stays as it was, and a warning on `err` gives the line to add.
void SaveImageRegistry(std::string_view registry, std::ostream& err);

}  // namespace quarx::platform
