/*
 * Checks the text of a configuration file against the schema of its definition, written in CUE or
 * as JSON. The text is parsed anew by its format. For CUE the parsed values are first brought into
 * the shape and types that the schema expects, then filled into it, and the combined result is
 * validated. The JSON path validates the parsed values as they are.
 */
#include "src/configuration/validate.h"

#include <algorithm>

#include "lib/data/schema.h"
#include "src/configuration/cue_types.h"
#include "src/configuration/registry.h"
#include "src/configuration/values.h"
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
  // All violations are gathered, one on each line, so that a user can mend them in one go.
  for (const data::Violation& violation :
       data::Schema(schema, data::Dialect::kOpenApi).Validate(parameters)) {
    messages += "\n" + violation.message;
  }
  if (messages.empty()) return;
  throw util::WrapError(Error("validation failure list:" + messages),
                        "failed to schema validate for config file");
}

// The labels that the schema declares for the struct at `path`, be it through a pattern.
StringSet LabelsAt(const cue::Node& schema, const Strings& path) {
  StringSet labels;
  // An empty struct is put at the path first, so that a section the schema covers only by a
  // pattern exists and its fields can be listed.
  if (const std::optional<cue::Node> node = schema.Fill(path, Object()).Find(path)) {
    for (const cue::Field& field : node->Fields()) labels.insert(field.label);
  }
  return labels;
}

// The section, with the dotted keys among `labels` in one piece.
Value WithWholeKeys(const Value& section, const StringSet& labels) {
  Value regrouped = Object();
  UnstructuredObjectWalk(section, [&](const Leaf& leaf) {
    const std::string name = JoinFieldPath(leaf.parent, leaf.key);
    // With the label "audit.level", the section audit: {level: 1} becomes "audit.level": 1. A
    // nested key that has no such label keeps its levels, and a key directly in the section is
    // copied as it is.
    const bool whole = leaf.parent.empty() || labels.contains(name);
    Strings path = whole ? Strings() : Split(leaf.parent, ".");
    path.emplace_back(whole ? name : leaf.key);
    data::Set(regrouped, path, leaf.value);
  });
  return regrouped;
}

// The INI reader makes levels of the key audit.level, which a field labelled "audit.level" would never meet.
void RejoinDottedKeys(Object& sections, const cue::Node& schema, const Strings& place) {
  const auto is_level = [](const auto& entry) { return entry.value().is_object(); };
  for (auto& [name, section] : sections) {
    // Sections without nested levels have nothing to rejoin and are left untouched.
    if (std::ranges::none_of(data::GetObject(section), is_level)) continue;
    Strings path = place;
    path.emplace_back(name);
    section = WithWholeKeys(section, LabelsAt(schema, path));
  }
}

}  // namespace

void ValidateConfig(std::string_view content, const ParametersDefinition* definition,
                    const FileFormatConfig* format) {
  // Without a definition, a schema or a format there is nothing to check against, and the content
  // passes.
  if (definition == nullptr || !definition->spec.parametersSchema || format == nullptr) return;
  const auto& schema = *definition->spec.parametersSchema;
  // CUE goes before JSON here, while OpenApiSchemaOf prefers the JSON schema, so a definition that
  // has both is validated by its CUE.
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
  // A schema with a field "configuration" takes the parameters beneath it, any other at its root.
  // The search for labels and the final fill must use the same place.
  const Strings place = schema.Find({"configuration"}) ? Strings{"configuration"} : Strings{};
  // Comes before the conversion of types, so that both it and the fill meet the keys as the schema
  // labels them.
  if (format == apps::v1beta1::kFormatIni) RejoinDottedKeys(parameters.get_object(), schema, place);
  // When the setting turns the conversion off, values meet the schema with the types that the
  // reader gave them.
  if (!util::settings().GetBool(util::kDisableAutoTransferKey)) {
    const bool quoted =
        format == apps::v1beta1::kFormatProperties || format == apps::v1beta1::kFormatPropsPlus;
    ConvertToSchemaTypes(parameters, schema, quoted ? Quotes::kTrim : Quotes::kKeep);
  }

  try {
    schema.Fill(place, parameters).Validate();
  } catch (const Error& error) {
    throw util::WrapError(error, "failed to render cue template configure");
  }
}

}  // namespace quarx::configuration
