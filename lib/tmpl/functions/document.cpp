// YAML and JSON. Only the "must" functions fail: the other writers give the empty text, and the other readers
// a map with the key "Error", or a list of the one message.
#include "lib/data/json.h"
#include "lib/data/yaml.h"
#include "lib/tmpl/convert.h"
#include "lib/tmpl/functions/library.h"
#include "lib/tmpl/limits.h"

namespace quarx::tmpl {
namespace {

using data::HtmlCharacters;
using data::KeyOrder;

// Drops one final line break, so that the text can be placed inline.
std::string WriteYaml(Any datum, const data::YamlStyle& style) {
  std::string text = data::ToYaml(ToValue(datum), style);
  if (text.ends_with('\n')) text.pop_back();
  return text;
}

std::string CompactYaml(Any datum) { return WriteYaml(datum, {}); }
std::string PrettyYaml(Any datum) { return WriteYaml(datum, data::kPrettyYaml); }
std::string Json(Any datum) { return data::ToJson(ToValue(datum), {.keys = KeyOrder::kAsGiven}); }
std::string PrettyJson(Any datum) {
  return data::ToJson(ToValue(datum), {.indent = "  ", .keys = KeyOrder::kAsGiven});
}

std::string RawJson(Any datum) {
  return data::ToJson(ToValue(datum), {.keys = KeyOrder::kAsGiven, .html = HtmlCharacters::kPlain});
}

// The writer is a template argument, so each instance is a plain function that can be registered
// as it is.
template <std::string (*kWrite)(Any)>
std::string OrEmpty(Any datum) {
  try {
    return kWrite(datum);
  } catch (const Error& error) {
    // Exceeding a limit has to stop the caller, not pass for an empty document.
    if (error.Is<LimitExceeded>()) throw;
    return "";
  }
}

Datum ReadJson(Text text) {
  // Text that is empty or only white space gets this message before the parser sees it.
  if (Trim(text).empty()) throw Error("unexpected end of JSON input");
  // Numbers are read as floats, so a 3 in the document arrives as a float, not as an int.
  return FromValue(data::ParseJson(text), Numbers::kFloats);
}

Datum ReadYaml(Text text) {
  // Both parsing and conversion are inside the block, so errors from either get the same context.
  try {
    return FromValue(data::ParseYaml(text), Numbers::kFloats);
  } catch (const Error& error) {
    throw error.Wrap("error converting YAML to JSON");
  }
}

// Names a value as JSON does, for the mismatch message. Kind::kInt has no case, as both readers
// ask for floats.
std::string_view JsonKind(Any datum) {
  switch (datum.kind()) {
    case Kind::kList: return "array";
    case Kind::kDict: return "object";
    case Kind::kFloat: return "number";
    default: return datum.TypeName();
  }
}

// What differs between the two readers, so that ReadShaped can serve both.
struct Format {
  Datum (*read)(Text);
  // What precedes the complaint about a document of the wrong shape.
  std::string_view mismatch_context;
  // Whether a null document gives a nil container or an empty one.
  bool null_is_nil;
};

constexpr Format kJson{ReadJson, "", true};
constexpr Format kYaml{ReadYaml, "error unmarshaling JSON: while decoding JSON: ", false};

// Gives `empty` or `nil` for a null, and throws for anything else that is not of their kind.
Datum ReadShaped(const Format& format, Text text, Any empty, Any nil) {
  Datum document = format.read(text);
  // `fromJson "null"` gives a nil map, while `fromYaml "null"` gives an empty one that can be
  // written to.
  if (document.is_nothing()) return format.null_is_nil ? nil : empty;
  // Compares kinds only. A list given to `fromJson` fails here, with a message that begins "json:
  // cannot unmarshal array"; `fromYaml` puts its context before that.
  if (document.kind() == empty.kind()) return document;
  throw Error("{}json: cannot unmarshal {} into Go value of type {}", format.mismatch_context,
              JsonKind(document), empty.TypeName());
}

template <const Format& kFormat>
Datum ReadDict(Text text) {
  try {
    // ReadShaped throws for a wrong shape as well as for bad syntax, and both end up under the key
    // "Error".
    return ReadShaped(kFormat, text, Dict(), Datum::NilDict());
  } catch (const Error& error) {
    return Dict{{"Error", error.message()}};
  }
}

template <const Format& kFormat>
Datum ReadList(Text text) {
  try {
    return ReadShaped(kFormat, text, List(), Datum::NilList());
  } catch (const Error& error) {
    return List{error.message()};
  }
}

}  // namespace

// Outside the unnamed namespace, so other code can write YAML just as `toYaml` does, with the
// empty text on failure.
std::string ToYamlText(const Datum& datum) { return OrEmpty<CompactYaml>(datum); }

void AddDocumentFunctions(Functions& functions) {
  functions.Add("toYaml", ToYamlText);
  functions.Add("toYamlPretty", OrEmpty<PrettyYaml>);
  functions.Add("toJson", OrEmpty<Json>);
  functions.Add("mustToJson", Json);
  functions.Add("toPrettyJson", OrEmpty<PrettyJson>);
  functions.Add("mustToPrettyJson", PrettyJson);
  // Neither name goes through OrEmpty, so both let errors out.
  functions.AddAs({"toRawJson", "mustToRawJson"}, RawJson);

  functions.Add("fromYaml", ReadDict<kYaml>);
  functions.Add("fromYamlArray", ReadList<kYaml>);
  functions.Add("fromJson", ReadDict<kJson>);
  functions.Add("fromJsonArray", ReadList<kJson>);
  // Registered without ReadShaped, so it takes a document of any shape: "3" gives a float, where
  // `fromJson` gives a map with "Error".
  functions.Add("mustFromJson", ReadJson);
}

}  // namespace quarx::tmpl
