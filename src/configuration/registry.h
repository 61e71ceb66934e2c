// Configuration objects by the name of their format.
#pragma once

#include <memory>
#include <string_view>

#include "src/configuration/config_object.h"

namespace quarx::configuration {

// An empty object. Throws on an unknown format; names are matched exactly.
std::unique_ptr<ConfigObject> GetConfigObject(std::string_view format);

std::unique_ptr<ConfigObject> LoadConfig(std::string_view content, std::string_view format);

}  // namespace quarx::configuration
