/*
 * Reads, edits, compares and prints nested values, with places given as paths of object keys. Most
 * reading goes through Walk, which gives null once a step is absent or is no object, and the
 * lenient getters turn that, or a value of another type, into an empty result. RequireString walks
 * by itself so that it can throw on a wrong shape. Getters that return references give a part of
 * the root or a shared empty constant, so the root must outlive and not change under them.
 * Comparison and whole numbers rest on AsInt and AsNumber, which treat 1 and 1.0 alike.
 */
#include "lib/data/value.h"

#include <algorithm>
#include <cmath>

#include "lib/base/error.h"
#include "lib/base/format.h"

namespace quarx::data {
namespace {

template <class AnyValue>
AnyValue* Walk(AnyValue& root, std::span<const std::string_view> keys) {
  // An empty path gives the root itself. Lists cannot be entered, as a step is a key and not a
  // position.
  AnyValue* value = &root;
  for (const std::string_view key : keys) {
    value = value->is_object() ? value->get_object().if_contains(key) : nullptr;
    if (value == nullptr) break;
  }
  return value;
}

}  // namespace

const Value* Find(const Value& root, const Path& path) { return Walk(root, path.keys()); }
Value* Find(Value& root, const Path& path) { return Walk(root, path.keys()); }

const Value& Get(const Value& root, const Path& path) {
  // Static, so that the reference stays valid after the return. Callers cannot tell an absent
  // member from a null one.
  static const Value kNull;
  const Value* value = Find(root, path);
  return value != nullptr ? *value : kNull;
}

std::string GetString(const Value& root, const Path& path) {
  const Value& value = Get(root, path);
  return value.is_string() ? std::string(value.get_string()) : std::string();
}

std::string RequireString(const Value& root, const Path& path) {
  const auto keys = path.keys();
  const Value* value = &root;
  for (size_t step = 0; step < keys.size(); ++step) {
    if (value->is_null()) return {};
    // A step of another shape hides what is below it: that is no absent field.
    if (!value->is_object()) {
      // Names the holder that has the wrong shape: for metadata.name with a list as metadata it
      // says "metadata: expected object, got array".
      throw Error("{}: expected object, got {}", Join(keys.first(step), "."), TypeName(*value));
    }
    value = value->get_object().if_contains(keys[step]);
    if (value == nullptr) return {};
  }
  if (value->is_null()) return {};
  if (!value->is_string()) throw Error("{}: expected string, got {}", Join(keys, "."), TypeName(*value));
  return std::string(value->get_string());
}

// Takes 3.0 as 3, but gives 0 for 2.5 and for the string "3".
int64_t GetInt(const Value& root, const Path& path) { return AsInt(Get(root, path)).value_or(0); }

bool GetBool(const Value& root, const Path& path) {
  const Value& value = Get(root, path);
  return value.is_bool() && value.get_bool();
}

const Array& GetArray(const Value& root, const Path& path) {
  static const Array kEmpty;
  const Value& value = Get(root, path);
  return value.is_array() ? value.get_array() : kEmpty;
}

const Object& GetObject(const Value& root, const Path& path) {
  static const Object kEmpty;
  const Value& value = Get(root, path);
  return value.is_object() ? value.get_object() : kEmpty;
}

Strings GetStrings(const Value& root, const Path& path) {
  Strings items;
  for (const Value& item : GetArray(root, path)) {
    // Items of other types are skipped, so the result can be shorter than the list and its
    // positions may differ.
    if (item.is_string()) items.emplace_back(item.get_string());
  }
  return items;
}

StringMap GetStringMap(const Value& root, const Path& path) {
  StringMap entries;
  for (const auto& [key, value] : GetObject(root, path)) {
    if (value.is_string()) entries.emplace(key, value.get_string());
  }
  return entries;
}

Value& Set(Value& root, const Path& path, Value value) {
  Value* place = &root;
  for (const std::string_view key : path.keys()) {
    // Whatever stands in the way, be it a null, a string or a list, is replaced by an object.
    Object& object = place->is_object() ? place->get_object() : place->emplace_object();
    // Boost's [] may move all members even when the key is there, and the caller may hold on to them.
    Value* present = object.if_contains(key);
    place = present != nullptr ? present : &object[key];
  }
  return *place = std::move(value);
}

bool Remove(Value& root, const Path& path) {
  const auto keys = path.keys();
  // Finds the object that holds the last key. An empty path has no holder, so the root cannot be
  // removed and the answer is false.
  Value* holder = keys.empty() ? nullptr : Walk(root, keys.first(keys.size() - 1));
  return holder != nullptr && holder->is_object() && holder->get_object().stable_erase(keys.back()) > 0;
}

std::optional<int64_t> AsInt(const Value& value) {
  if (value.is_int64()) return value.get_int64();
  if (value.is_uint64() && value.get_uint64() <= INT64_MAX) return static_cast<int64_t>(value.get_uint64());
  if (value.is_double()) {
    const double number = value.get_double();
    // The lower bound is a valid int64_t, the upper one is the first number beyond it, hence >=
    // and <. NaN fails the first test, and infinity passes that one but fails a bound.
    if (std::trunc(number) == number && number >= -0x1p63 && number < 0x1p63) {
      return static_cast<int64_t>(number);
    }
  }
  return std::nullopt;
}

std::optional<double> AsNumber(const Value& value) {
  if (value.is_int64()) return static_cast<double>(value.get_int64());
  if (value.is_uint64()) return static_cast<double>(value.get_uint64());
  if (value.is_double()) return value.get_double();
  return std::nullopt;
}

Array ToArray(const Strings& items) { return Array(items.begin(), items.end()); }

Object ToObject(const StringMap& entries) {
  // The number is the capacity to reserve, not a count of members.
  Object object(entries.size());
  for (const auto& [key, value] : entries) object.emplace(key, value);
  return object;
}

// The pointers lead into `object`, so it must outlive the result and not change meanwhile.
std::vector<const Object::value_type*> SortedEntries(const Object& object) {
  std::vector<const Object::value_type*> entries;
  entries.reserve(object.size());
  for (const auto& entry : object) entries.push_back(&entry);
  std::ranges::sort(entries, {}, [](const auto* entry) { return std::string_view(entry->key()); });
  return entries;
}

bool Equal(const Value& a, const Value& b) {
  if (a.is_number() && b.is_number() && a.is_double() != b.is_double()) {
    // Both tests are needed. The integer 2^53 + 1 rounds to the double 2^53, and AsInt tells them
    // apart; 2^64 - 1 and 1.5 both have no AsInt, and AsNumber tells those apart.
    return AsInt(a) == AsInt(b) && AsNumber(a) == AsNumber(b);
  }
  // Goes item by item, since Boost's == would hold a nested 1 and 1.0 to be different.
  if (a.is_array() && b.is_array()) return std::ranges::equal(a.get_array(), b.get_array(), Equal);
  if (!a.is_object() || !b.is_object()) return a == b;
  const Object& other = b.get_object();
  // With equal sizes and unique keys, finding each entry of one in the other is enough, and their
  // order does not matter.
  return a.get_object().size() == other.size() && std::ranges::all_of(a.get_object(), [&](const auto& entry) {
           const Value* twin = other.if_contains(entry.key());
           return twin != nullptr && Equal(entry.value(), *twin);
         });
}

std::string_view TypeName(const Value& value) {
  if (value.is_null()) return "null";
  if (value.is_bool()) return "boolean";
  // Goes by how the number is stored, so 1.0 is a "number" although AsInt would accept it.
  if (value.is_number()) return value.is_double() ? "number" : "integer";
  if (value.is_string()) return "string";
  return value.is_array() ? "array" : "object";
}

std::string FormatValue(const Value& value) {
  if (value.is_null()) return "<nil>";
  if (value.is_bool()) return value.get_bool() ? "true" : "false";
  if (value.is_int64()) return std::to_string(value.get_int64());
  if (value.is_uint64()) return std::to_string(value.get_uint64());
  if (value.is_double()) return FormatFloat(value.get_double());
  // Strings come without quotes, inside lists and maps too, so the text is for messages and cannot
  // be parsed back.
  if (value.is_string()) return GetString(value);
  if (value.is_array()) {
    Strings items;
    for (const Value& item : value.get_array()) items.push_back(FormatValue(item));
    return FormatList(items);
  }
  StringMap entries;
  for (const auto& [key, item] : value.get_object()) entries.emplace(key, FormatValue(item));
  return FormatMap(entries);
}

}  // namespace quarx::data
