// The format of a configuration file and the schema of its parameters.
#pragma once

#include <optional>
#include <string>

#include "lib/data/record.h"

namespace quarx::apps::v1beta1 {

inline constexpr char kFormatIni[] = "ini";
inline constexpr char kFormatJson[] = "json";
inline constexpr char kFormatDotenv[] = "dotenv";
inline constexpr char kFormatHcl[] = "hcl";
inline constexpr char kFormatToml[] = "toml";
inline constexpr char kFormatProperties[] = "properties";
inline constexpr char kFormatPropsPlus[] = "props-plus";
inline constexpr char kFormatPropsUltra[] = "props-ultra";
inline constexpr char kFormatRedis[] = "redis";
inline constexpr char kFormatXml[] = "xml";
inline constexpr char kFormatYaml[] = "yaml";

struct IniConfig {
  // The section that holds the parameters.
  std::string sectionName;

  static data::FieldTable Fields();
};

struct FileFormatConfig {
  std::optional<IniConfig> iniConfig;
  std::string format;

  static data::FieldTable Fields();
};

struct ParametersSchema {
  std::string topLevelKey;
  std::string cue;
  // An OpenAPI schema, or null.
  Value schemaInJSON;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1beta1
