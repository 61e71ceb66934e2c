/*
 * Turns JSON text into settings and back for the store that NewJsonConfig builds, and lists the
 * single assignments of a text for callers that need each one with its path.
 */
#include "lib/data/json.h"

#include "lib/base/error.h"
#include "src/configuration/formats/formats.h"
#include "src/configuration/formats/repeated_keys.h"
#include "src/configuration/formats/store.h"

namespace quarx::configuration::formats {
namespace {

Object Decode(std::string_view text) {
  // An empty file counts as one without settings and never gets to the parser.
  if (text.empty()) return {};
  Value document = data::ParseJson(text);
  if (!document.is_object()) throw Error("json: expected an object, found {}", data::TypeName(document));
  return std::move(document.get_object());
}

std::string Encode(const Object& settings) {
  return data::ToJson(settings, {.indent = "  ", .html = data::HtmlCharacters::kPlain});
}

}  // namespace

Assignments ReadJsonAssignments(std::string_view text) {
  Assignments assignments;
  if (text.empty()) return assignments;
  // The members of a map come by themselves.
  data::VisitJsonMembers(text, [&](const Strings& keys, const Value& value) {
    // {"a":{"b":1}} gives one entry, the path a, b with 1; a itself is passed over.
    if (!value.is_object()) assignments.emplace_back(keys, value);
  });
  return assignments;
}

std::unique_ptr<ConfigObject> NewJsonConfig() { return NewCfgStore({Decode, Encode, Keys::kAsWritten}); }

}  // namespace quarx::configuration::formats
