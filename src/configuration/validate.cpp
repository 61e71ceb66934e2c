#include "src/configuration/validate.h"

#include "lib/data/schema.h"
#include "src/configuration/cue_types.h"
#include "src/configuration/registry.h"
#include "src/util/errors.h"
#include "src/util/settings.h"

namespace quarx::configuration {
namespace {

Value LoadConfigObjectFromContent(std::string_view format, std::string_view content) {
  return LoadConfig(content, format)->GetAllParameters();
}

void ValidateConfigWithSchema(const Value& schema, std::string_view format, std::string_view content) {
  const Value parameters = LoadConfigObjectFromContent(format, content);
  std::string messages;
  for (const data::Violation& violation :
       data::Schema(schema, data::Dialect::kOpenApi).Validate(parameters)) {
    messages += "\n" + violation.message;
  }
  if (messages.empty()) return;
  throw util::WrapError(Error("validation failure list:" + messages),
                        "failed to schema validate for config file");
}

}  // namespace

void ValidateConfig(std::string_view content, const ParametersDefinition* definition,
                    const FileFormatConfig* format) {
  if (definition == nullptr || !definition->spec.parametersSchema || format == nullptr) return;
  const auto& schema = *definition->spec.parametersSchema;
  if (!schema.cue.empty()) {
    ValidateConfigWithCue(schema.cue, format->format, content);
  } else if (!schema.schemaInJSON.is_null()) {
    ValidateConfigWithSchema(schema.schemaInJSON, format->format, content);
  }
}

void ValidateConfigWithCue(std::string_view cue_script, std::string_view format, std::string_view content) {
  Value parameters;
  try {
    parameters = LoadConfigObjectFromContent(format, content);
  } catch (const Error& error) {
    throw util::WrapError(error, "failed to load configuration [{}]", content);
  }

  const cue::Node schema = cue::Compile(cue_script);
  if (!util::settings().GetBool(util::kDisableAutoTransferKey)) {
    const bool quoted =
        format == apps::v1beta1::kFormatProperties || format == apps::v1beta1::kFormatPropsPlus;
    ConvertToSchemaTypes(parameters, schema, quoted ? Quotes::kTrim : Quotes::kKeep);
  }

  const Strings place = schema.Find({"configuration"}) ? Strings{"configuration"} : Strings{};
  try {
    schema.Fill(place, parameters).Validate();
  } catch (const Error& error) {
    throw util::WrapError(error, "failed to render cue template configure");
  }
}

}  // namespace quarx::configuration
