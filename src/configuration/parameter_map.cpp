/*
 * Turns parameter texts into values to merge: a missing text becomes null, the text of a marked
 * name is parsed as JSON, and other texts go through the transformer if there is one.
 */
#include "src/configuration/parameter_map.h"

#include "lib/base/error.h"
#include "lib/data/json.h"

namespace quarx::configuration {
namespace {

Value ParseList(std::string_view text, std::string_view name) {
  // An empty text would not parse as JSON; here it means an empty list.
  if (text.empty()) return Array();
  return WithContext(fmt::format("the value of parameter {} is not valid JSON", name),
                     [&] { return data::ParseJson(text); });
}

}  // namespace

ParameterMap FromStringMap(const ParameterTexts& texts, const ValueTransformer& transform) {
  ParameterMap parameters;
  for (const auto& [name, text] : texts) {
    // The entry is made before the text is looked at, so a parameter without a text stays in the
    // map as null and is later removed from the file.
    Value& value = parameters[std::string(TrimPrefix(name, kListMark))];
    if (!text) continue;
    if (name.starts_with(kListMark)) {
      value = ParseList(*text, name);
    } else {
      value = transform ? transform(*text, name) : Value(*text);
    }
  }
  return parameters;
}

}  // namespace quarx::configuration
