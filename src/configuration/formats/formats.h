// An empty object of each format.
#pragma once

#include <memory>

#include "src/configuration/config_object.h"

namespace quarx::configuration::formats {

// These fold their keys to lower case, and keep neither order nor comments.
std::unique_ptr<ConfigObject> NewIniConfig();
std::unique_ptr<ConfigObject> NewJsonConfig();
std::unique_ptr<ConfigObject> NewDotenvConfig();
std::unique_ptr<ConfigObject> NewHclConfig();
std::unique_ptr<ConfigObject> NewTomlConfig();
std::unique_ptr<ConfigObject> NewPropertiesConfig();

// Properties that keep case, order and comments, written "key = value" and "key=value".
std::unique_ptr<ConfigObject> NewPropsPlusConfig();
std::unique_ptr<ConfigObject> NewPropsUltraConfig();

std::unique_ptr<ConfigObject> NewRedisConfig();
std::unique_ptr<ConfigObject> NewXmlConfig();
std::unique_ptr<ConfigObject> NewYamlConfig();

}  // namespace quarx::configuration::formats
