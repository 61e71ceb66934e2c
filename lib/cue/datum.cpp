/*
 * Converts data to and from JSON values, compares them and writes them as text. Lists and structs
 * are handled by recursion, with a shared pair of helpers that write the members and put brackets
 * round them. The text forms build on each other: Equal compares lists and structs by Fingerprint,
 * which takes scalars other than numbers from Describe, which in turn falls back on ToJsonText. A
 * change to one of them can therefore change what counts as equal.
 */
#include "lib/cue/datum.h"

#include <algorithm>

#include "lib/base/encoding.h"
#include "lib/base/error.h"
#include "lib/base/format.h"
#include "lib/data/json.h"

namespace quarx::cue {
namespace {

std::string QuoteJson(std::string_view text) {
  return data::ToJson(Value(text), {.html = data::HtmlCharacters::kPlain});
}

// The members of a list or struct, each as `write` gives it.
Strings WriteMembers(const Datum& datum, std::string (*write)(const Datum&)) {
  Strings members;
  for (size_t i = 0; i < datum.items.size(); ++i) {
    // A struct needs one label for each item, in the same order.
    members.push_back((datum.kind == kStruct ? QuoteJson(datum.labels[i]) + ":" : "") +
                      write(datum.items[i]));
  }
  return members;
}

std::string Enclose(const Datum& datum, const Strings& members) {
  return datum.kind == kStruct ? "{" + Join(members, ",") + "}" : "[" + Join(members, ",") + "]";
}

// The narrowest exact type wins: 9223372036854775808 is one too large for int64 and becomes a
// uint64, while 18446744073709551616 fits neither and becomes a double.
Value IntegerToValue(const Number& number) {
  if (const std::optional<int64_t> small = number.ToInt()) return *small;
  if (const std::optional<uint64_t> large = ParseUint(number.ToText())) return *large;
  return number.ToDouble();
}

}  // namespace

Datum Datum::List(const Strings& texts) {
  Datum list{.kind = kList};
  for (const std::string& text : texts) list.items.push_back(String(text));
  return list;
}

bool Equal(const Datum& a, const Datum& b) {
  // Numbers go first because an integer and a float have different kinds and may still be equal.
  if (a.kind & kNumber) return (b.kind & kNumber) && a.number == b.number;
  if (a.kind != b.kind) return false;
  if (a.kind & (kList | kStruct)) return Fingerprint(a) == Fingerprint(b);
  return a.truth == b.truth && a.text == b.text;
}

std::string Fingerprint(const Datum& datum) {
  // Reduced, so that 1 and 1.0 give the same text.
  if (datum.kind & kNumber) return datum.number.Reduce().ToText();
  // Describe keeps the quotes, double for strings and single for bytes, so "a" and 'a' stay apart.
  if (!(datum.kind & (kList | kStruct))) return Describe(datum);
  Strings members = WriteMembers(datum, Fingerprint);
  // Sorted once written, so {b: 2, a: 1} and {a: 1, b: 2} both give {"a":1,"b":2}. The order of a
  // list matters and is kept.
  if (datum.kind == kStruct) std::ranges::sort(members);
  return Enclose(datum, members);
}

size_t Footprint(const Datum& datum) {
  size_t bytes = sizeof datum + datum.text.size() + datum.number.width();
  for (const Datum& item : datum.items) bytes += Footprint(item);
  for (const std::string& label : datum.labels) bytes += label.size();
  return bytes;
}

void CheckFootprint(size_t count, size_t bytes) {
  constexpr size_t kMaxFootprint = size_t{32} << 20;
  // Dividing the limit avoids the overflow that count * bytes could bring, and the minimum of 1
  // avoids division by zero. For pieces of 1024 bytes the limit is 32768 of them.
  if (count > kMaxFootprint / std::max<size_t>(bytes, 1)) throw Error("result is too large");
}

Datum FromValue(const Value& value) {
  switch (value.kind()) {
    case boost::json::kind::null: return {};
    case boost::json::kind::bool_: return Datum::Bool(value.get_bool());
    case boost::json::kind::int64: return Datum::Int(value.get_int64());
    // Goes through text because the upper half of uint64 does not fit the int64_t that Int takes.
    case boost::json::kind::uint64: return Datum::Int(*Number::Parse(std::to_string(value.get_uint64())));
    case boost::json::kind::double_: return Datum::Float(Number::FromDouble(value.get_double()));
    case boost::json::kind::string: return Datum::String(value.get_string());
    case boost::json::kind::array:
    case boost::json::kind::object: break;
  }
  Datum datum{.kind = value.is_array() ? kList : kStruct};
  for (const Value& item : data::GetArray(value)) datum.items.push_back(FromValue(item));
  for (const auto& [key, member] : data::GetObject(value)) {
    datum.labels.emplace_back(key);
    datum.items.push_back(FromValue(member));
  }
  return datum;
}

Value ToValue(const Datum& datum) {
  switch (datum.kind) {
    case kBool: return datum.truth;
    case kInt: return IntegerToValue(datum.number);
    case kFloat: return datum.number.ToDouble();
    case kString: return Value(datum.text);
    case kBytes: return Value(Base64Encode(datum.text));
    case kList: {
      Array array;
      for (const Datum& item : datum.items) array.push_back(ToValue(item));
      return array;
    }
    case kStruct: {
      Object object;
      // Should a label occur twice, the later item replaces the earlier.
      for (size_t i = 0; i < datum.items.size(); ++i) object[datum.labels[i]] = ToValue(datum.items[i]);
      return object;
    }
    default: return nullptr;
  }
}

std::string ToJsonText(const Datum& datum) {
  // Numbers are written from their exact form, also inside lists and structs, and never pass
  // through a double.
  if (datum.kind & kNumber) return datum.number.ToText();
  if (datum.kind & (kList | kStruct)) return Enclose(datum, WriteMembers(datum, ToJsonText));
  return data::ToJson(ToValue(datum), {.html = data::HtmlCharacters::kPlain});
}

std::string Describe(const Datum& datum) {
  if (datum.kind == kString) return Quote(datum.text);
  if (datum.kind == kBytes) {
    const std::string quoted = Quote(datum.text);
    // Swaps the double quotes that Quote puts at both ends for single ones.
    return "'" + quoted.substr(1, quoted.size() - 2) + "'";
  }
  const std::string text = ToJsonText(datum);
  // A float that prints as 1 is shown as 1.0 to tell it from an integer; 1.5 stays as it is.
  // Floats inside a list or struct are written as in JSON, without this.
  return datum.kind == kFloat && text.find_first_of(".E") == std::string::npos ? text + ".0" : text;
}

}  // namespace quarx::cue
