/*
 * Finds the maker of a configuration object by the name of its format, and loads a text by making
 * an empty object and letting it parse the text. A format can be loaded only if it has a row in
 * the table.
 */
#include "src/configuration/registry.h"

#include "lib/base/error.h"
#include "src/apis/apps/v1beta1/file_format.h"
#include "src/configuration/formats/formats.h"

namespace quarx::configuration {
namespace {

namespace api = apps::v1beta1;

struct Format {
  std::string_view name;
  // A function rather than an object, so that each load gets a fresh object, owned by the caller.
  std::unique_ptr<ConfigObject> (*create)();
};

constexpr Format kFormats[] = {
    {api::kFormatIni, formats::NewIniConfig},
    {api::kFormatJson, formats::NewJsonConfig},
    {api::kFormatDotenv, formats::NewDotenvConfig},
    {api::kFormatHcl, formats::NewHclConfig},
    {api::kFormatToml, formats::NewTomlConfig},
    {api::kFormatProperties, formats::NewPropertiesConfig},
    {api::kFormatPropsPlus, formats::NewPropsPlusConfig},
    {api::kFormatPropsUltra, formats::NewPropsUltraConfig},
    {api::kFormatRedis, formats::NewRedisConfig},
    {api::kFormatXml, formats::NewXmlConfig},
    {api::kFormatYaml, formats::NewYamlConfig},
};

}  // namespace

std::unique_ptr<ConfigObject> GetConfigObject(std::string_view format) {
  const Format* found = FindByName(kFormats, format);
  if (found == nullptr) throw Error("not supported type[{}]", format);
  return found->create();
}

std::unique_ptr<ConfigObject> LoadConfig(std::string_view content, std::string_view format) {
  std::unique_ptr<ConfigObject> object = GetConfigObject(format);
  // Should the parse throw, the object is destroyed on the way out and the caller never sees it
  // half filled.
  object->Unmarshal(content);
  return object;
}

}  // namespace quarx::configuration
