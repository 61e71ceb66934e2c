#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "lib/data/value.h"

namespace quarx::data {

// Reads one JSON document. Of a repeated key the last value counts. Throws on malformed text, text that is
// not UTF-8 and nesting beyond kMaxDepth.
Value ParseJson(std::string_view text);
// Reads the JSON value that the text begins with, as Go's json.Decoder reads one from a stream: whatever
// follows it is left unread.
Value ParseFirstJson(std::string_view text);

// Reads one JSON document as ParseJson does, and gives `visit` each member of its objects outside lists, in
// the order of the text, with the keys that lead to it: every value of a repeated key, also those that
// ParseJson drops. A member that holds an object comes after its own members.
using JsonMemberVisitor = std::function<void(const Strings& keys, const Value& value)>;
void VisitJsonMembers(std::string_view text, const JsonMemberVisitor& visit);

enum class KeyOrder { kSorted, kAsGiven };
enum class HtmlCharacters { kEscaped, kPlain };

// The defaults give the bytes that Go's encoder gives for a map.
struct JsonStyle {
  // One level of indentation; empty writes everything on one line.
  std::string_view indent = {};
  // Records are written kAsGiven, which is the order of their fields.
  KeyOrder keys = KeyOrder::kSorted;
  // Whether <, > and & are written as \u003c and so on.
  HtmlCharacters html = HtmlCharacters::kEscaped;
};

// No line feed follows. Throws on a number that is infinite or not a number.
std::string ToJson(const Value& value, const JsonStyle& style = {});

// Appends `value` as it would be written `depth` levels inside a document.
void AppendJson(std::string& out, const Value& value, const JsonStyle& style = {}, size_t depth = 0);

}  // namespace quarx::data
