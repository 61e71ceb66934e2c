// Records are plain structs that convert to and from Value through a table of their fields.
//
// A record's header declares the table, and includes only this file:
//
//   struct Port {
//     std::string name;
//     std::optional<int32_t> number;
//
//     static data::FieldTable Fields();
//   };
//
// Its source file defines the table with the macros of record_fields.h. One codec, compiled once, walks the
// tables at run time; a template that unrolled them would be compiled again in every file that uses a record.
#pragma once

#include <concepts>
#include <span>
#include <vector>

#include "lib/data/value.h"

namespace quarx::data {

struct Field;
using FieldTable = std::span<const Field>;

template <class T>
concept Record = std::same_as<decltype(T::Fields()), FieldTable>;

// A list or map for the fields where an absent one (written as null) differs from an empty one. It is
// present once it has been assigned or holds anything.
template <class Container>
struct Nullable : Container {
  Nullable() = default;
  Nullable(Container items) : Container(std::move(items)), assigned(true) {}
  Nullable(std::initializer_list<typename Container::value_type> items) : Container(items), assigned(true) {}

  bool present() const { return assigned || !this->empty(); }

  bool assigned = false;
};

template <class T>
using NullableList = Nullable<std::vector<T>>;

enum class UnknownKeys { kDrop, kFail };
enum class WrongTypes { kFail, kDrop, kShow };

struct DecodeOptions {
  UnknownKeys unknown_keys = UnknownKeys::kDrop;
  // kDrop leaves a field whose value has another shape at its default. kShow, for views, does the same but
  // keeps what can be shown of the value: a text field takes it as Go's %v writes it, and a scalar that
  // defines FromShownValue (a time) takes what that makes of it.
  WrongTypes wrong_types = WrongTypes::kFail;
};

// How a view reads the objects of the server: one field that does not fit fails neither the object nor the
// others.
inline constexpr DecodeOptions kShown{.wrong_types = WrongTypes::kShow};

Value EncodeRecord(FieldTable fields, const void* record);
void DecodeRecord(FieldTable fields, void* record, const Value& value, const DecodeOptions& options);

// An object with the keys in the order of the table.
template <Record T>
Value Encode(const T& record) {
  return EncodeRecord(T::Fields(), &record);
}

template <Record T>
Value Encode(const std::vector<T>& records) {
  Array items;
  for (const T& record : records) items.push_back(Encode(record));
  return items;
}

// Keys match exactly, and null counts as absent. A value of the wrong type throws an error that begins
// with its path, such as "spec.ports[1].number".
template <Record T>
T Decode(const Value& value, const DecodeOptions& options = {}) {
  T record{};
  DecodeRecord(T::Fields(), &record, value, options);
  return record;
}

template <Record T, class Values>
std::vector<T> DecodeEach(const Values& values, const DecodeOptions& options = {}) {
  std::vector<T> records;
  records.reserve(values.size());
  for (const Value& value : values) records.push_back(Decode<T>(value, options));
  return records;
}

// A record of another type with the fields that have the same key and shape in both.
template <Record To, Record From>
To CopyFields(const From& from) {
  return Decode<To>(Encode(from), {.wrong_types = WrongTypes::kDrop});
}

template <Record T>
bool Equal(const T& a, const T& b) {
  return Equal(Encode(a), Encode(b));
}

}  // namespace quarx::data
