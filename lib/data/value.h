// Value is any JSON document. It is Boost.JSON's: objects keep their order and integers their 64 bits.
//
// Two things to know about it. Braces make a list, so Value{x} is [x] and a copy is Value(x). And its own
// accessors (at, as_string) throw exceptions of Boost's, so outside input is read with the functions below.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

#include "lib/base/strings.h"

namespace quarx {

using Value = boost::json::value;
using Object = boost::json::object;
using Array = boost::json::array;

}  // namespace quarx

namespace quarx::data {

// No reader builds a value nested deeper than this, so code may walk a Value by recursion.
inline constexpr size_t kMaxDepth = 500;

// The keys that lead from an object to a value inside it: {"metadata", "name"}.
class Path {
 public:
  Path(std::initializer_list<std::string_view> keys) : keys_(keys) {}
  Path(const Strings& keys) : keys_(keys.begin(), keys.end()) {}

  std::span<const std::string_view> keys() const { return keys_; }

 private:
  std::vector<std::string_view> keys_;
};

// Null when a key is missing or a step is not an object.
const Value* Find(const Value& root, const Path& path);
Value* Find(Value& root, const Path& path);

// What is missing or of another type reads as empty: null, "", 0, false, [] or {}.
const Value& Get(const Value& root, const Path& path);
std::string GetString(const Value& root, const Path& path = {});
int64_t GetInt(const Value& root, const Path& path = {});
bool GetBool(const Value& root, const Path& path = {});
const Array& GetArray(const Value& root, const Path& path = {});
const Object& GetObject(const Value& root, const Path& path = {});
// These skip the entries that are not text.
Strings GetStrings(const Value& root, const Path& path = {});
StringMap GetStringMap(const Value& root, const Path& path = {});

// The text at `path`, for a field that a decision rests on in an object that was read as views read it: empty
// when it or a step on the way is missing or null, and an error, worded as a strict reading words it, when it
// is there but no text, or when a step on the way is there but no object, so that the field cannot be read.
std::string RequireString(const Value& root, const Path& path);

// Stores `value`, putting an object in place of every step that is not one. Gives the stored value.
Value& Set(Value& root, const Path& path, Value value);

// Tells whether there was anything to remove. The other keys keep their order.
bool Remove(Value& root, const Path& path);

// A number without a fraction that fits, however it was written.
std::optional<int64_t> AsInt(const Value& value);
std::optional<double> AsNumber(const Value& value);

Array ToArray(const Strings& items);
Object ToObject(const StringMap& entries);

// The entries of an object in the byte order of their keys.
std::vector<const Object::value_type*> SortedEntries(const Object& object);

// As ==, but 1 equals 1.0.
bool Equal(const Value& a, const Value& b);

// "null", "boolean", "integer", "number", "string", "array" or "object".
std::string_view TypeName(const Value& value);

// Go's %v: a text as it is, "<nil>", "1e+06", "[a b]", "map[a:1]".
std::string FormatValue(const Value& value);

}  // namespace quarx::data
