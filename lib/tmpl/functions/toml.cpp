// TOML. A failure gives its reason in place of the result.
#include "lib/data/toml.h"

#include "lib/base/error.h"
#include "lib/tmpl/convert.h"
#include "lib/tmpl/functions/library.h"

namespace quarx::tmpl {
namespace {

std::string ToToml(Any datum) {
  if (datum.is_nothing()) throw Error("reflect: call of reflect.Value.Type on zero Value");
  // Converted outside the try, so an error from here reaches the caller. Only a failure of the
  // writer below turns into the result.
  const Value value = ToValue(datum);
  // A dict may convert to null. It gives an empty text and never gets to the writer.
  if (datum.is(Kind::kDict) && value.is_null()) return "";
  try {
    return data::ToToml(value);
  } catch (const Error& error) {
    return error.message();
  }
}

Datum FromToml(Text text) {
  try {
    return FromObject(data::ParseToml(text));
  } catch (const Error& error) {
    // The reason stands under the key "Error", where a template can look for it.
    return Dict{{"Error", error.message()}};
  }
}

}  // namespace

void AddTomlFunctions(Functions& functions) {
  functions.Add("toToml", ToToml);
  functions.Add("fromToml", FromToml);
}

}  // namespace quarx::tmpl
