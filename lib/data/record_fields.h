// Defines the field tables of records (see record.h). Only source files include this.
//
//   FIELDS(Port,
//          ALWAYS(name),
//          WHEN_SET(number))
//
// A member's name is its key, less the trailing underscore of a C++ keyword. A member may be a bool, an
// integer, a double, a string, a Value, a record or a Scalar, or an optional, vector, Map or Nullable of
// those.
#pragma once

#include <concepts>
#include <limits>
#include <optional>
#include <string_view>

#include "lib/data/record.h"

// clang-format off
#define FIELDS(Name, ...) \
  ::quarx::data::FieldTable Name::Fields() { \
    using Self = Name; \
    static constexpr ::quarx::data::Field kFields[] = {__VA_ARGS__}; \
    return kFields; \
  }

// Written even when empty; an absent optional or Nullable is written as null.
#define ALWAYS(member) ALWAYS_AS(member, #member)
// Left out when it is "", 0, false, null or an empty list or map.
#define NOT_EMPTY(member) NOT_EMPTY_AS(member, #member)
// For an optional: left out when absent, written when present and empty.
#define WHEN_SET(member) WHEN_SET_AS(member, #member)

// The same for a key that cannot be a member's name.
#define ALWAYS_AS(member, key) ::quarx::data::MemberField<Self, &Self::member, ::quarx::data::Written::kAlways>(key)
#define NOT_EMPTY_AS(member, key) ::quarx::data::MemberField<Self, &Self::member, ::quarx::data::Written::kNotEmpty>(key)
#define WHEN_SET_AS(member, key) ::quarx::data::MemberField<Self, &Self::member, ::quarx::data::Written::kWhenSet>(key)

// The keys of a member record (which may be optional) or of a base stand among the holder's own.
#define INLINE(member) ::quarx::data::MemberField<Self, &Self::member, ::quarx::data::Written::kInline>("")
#define INLINE_BASE(Base) ::quarx::data::BaseField<Self, Base>()

// An Object member that keeps the keys which the table does not name, so that writing loses nothing.
#define OTHER_KEYS(member) ::quarx::data::MemberField<Self, &Self::member, ::quarx::data::Written::kOtherKeys>("")
// clang-format on

namespace quarx::data {

// A type with a JSON form of its own, such as a quantity or a time. FromValue throws Error on a bad value,
// and is never given null.
template <class T>
concept Scalar = requires(const T& scalar, const Value& value) {
  { scalar.ToValue() } -> std::same_as<Value>;
  { T::FromValue(value) } -> std::same_as<T>;
};

enum class Written { kAlways, kNotEmpty, kWhenSet, kInline, kOtherKeys };

class Decoder;

// What the codec needs to know of a member's type.
struct FieldType {
  enum class Shape { kBool, kInteger, kNumber, kString, kAny, kScalar, kRecord, kOptional, kList, kMap };

  Shape shape;
  Value (*encode)(const void* member);
  void (*decode)(void* member, const Value& value, Decoder& decoder);
  // Of an optional, a list or a map.
  const FieldType* element = nullptr;
  // Of a record.
  FieldTable (*fields)() = nullptr;
};

struct Field {
  std::string_view key;
  Written written;
  const FieldType* type;
  void* (*member)(void* record);
};

// Decodes values while keeping track of where in the document they stand.
class Decoder {
 public:
  explicit Decoder(const DecodeOptions& options) : options_(options) {}

  // Each throws unless the value is of that type.
  bool ReadBool(const Value& value) const;
  int64_t ReadInteger(const Value& value, int64_t min, int64_t max) const;
  double ReadNumber(const Value& value) const;
  std::string_view ReadString(const Value& value) const;
  const Array& ReadArray(const Value& value) const;
  const Object& ReadObject(const Value& value) const;

  void ReadRecord(FieldTable fields, void* record, const Value& value);
  void ReadItem(size_t index, const FieldType& type, void* item, const Value& value);
  void ReadEntry(std::string_view key, const FieldType& type, void* entry, const Value& value);

  // Where the value being read stands; after a failure, where it failed.
  std::string path() const;

 private:
  struct Step {
    std::string key;
    std::optional<size_t> index;
  };

  void ReadStep(Step step, const FieldType& type, void* member, const Value& value);
  void ReadField(const Field& field, void* record, const Value& value);

  DecodeOptions options_;
  std::vector<Step> steps_;
};

template <class T>
struct Codec;

template <class T>
inline constexpr FieldType kFieldType = [] {
  FieldType type{
      .shape = Codec<T>::kShape,
      .encode = [](const void* member) -> Value { return Codec<T>::Write(*static_cast<const T*>(member)); },
      .decode = [](void* member, const Value& value,
                   Decoder& decoder) { *static_cast<T*>(member) = Codec<T>::Read(value, decoder); }};
  if constexpr (requires { typename Codec<T>::Element; })
    type.element = &kFieldType<typename Codec<T>::Element>;
  if constexpr (Record<T>) type.fields = &T::Fields;
  return type;
}();

template <>
struct Codec<bool> {
  static constexpr auto kShape = FieldType::Shape::kBool;
  static Value Write(bool flag) { return flag; }
  static bool Read(const Value& value, Decoder& decoder) { return decoder.ReadBool(value); }
};

template <std::integral T>
struct Codec<T> {
  static_assert(std::numeric_limits<T>::max() <= INT64_MAX);
  static constexpr auto kShape = FieldType::Shape::kInteger;
  static Value Write(T number) { return int64_t{number}; }
  static T Read(const Value& value, Decoder& decoder) {
    return static_cast<T>(
        decoder.ReadInteger(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
  }
};

template <>
struct Codec<double> {
  static constexpr auto kShape = FieldType::Shape::kNumber;
  static Value Write(double number) { return number; }
  static double Read(const Value& value, Decoder& decoder) { return decoder.ReadNumber(value); }
};

template <>
struct Codec<std::string> {
  static constexpr auto kShape = FieldType::Shape::kString;
  static Value Write(const std::string& text) { return boost::json::string(text); }
  static std::string Read(const Value& value, Decoder& decoder) {
    return std::string(decoder.ReadString(value));
  }
};

template <>
struct Codec<Value> {
  static constexpr auto kShape = FieldType::Shape::kAny;
  static Value Write(const Value& value) { return value; }
  static Value Read(const Value& value, Decoder&) { return value; }
};

template <>
struct Codec<Object> {
  using Element = Value;
  static constexpr auto kShape = FieldType::Shape::kMap;
  static Value Write(const Object& object) { return object; }
  static Object Read(const Value& value, Decoder& decoder) { return decoder.ReadObject(value); }
};

template <Scalar T>
struct Codec<T> {
  static constexpr auto kShape = FieldType::Shape::kScalar;
  static Value Write(const T& scalar) { return scalar.ToValue(); }
  static T Read(const Value& value, Decoder&) { return T::FromValue(value); }
};

template <Record T>
struct Codec<T> {
  static constexpr auto kShape = FieldType::Shape::kRecord;
  static Value Write(const T& record) { return Encode(record); }
  static T Read(const Value& value, Decoder& decoder) {
    T record{};
    decoder.ReadRecord(T::Fields(), &record, value);
    return record;
  }
};

template <class T>
struct Codec<std::optional<T>> {
  using Element = T;
  static constexpr auto kShape = FieldType::Shape::kOptional;
  static Value Write(const std::optional<T>& member) { return member ? Codec<T>::Write(*member) : Value(); }
  static std::optional<T> Read(const Value& value, Decoder& decoder) {
    return Codec<T>::Read(value, decoder);
  }
};

template <class T>
struct Codec<std::vector<T>> {
  using Element = T;
  static constexpr auto kShape = FieldType::Shape::kList;
  static Value Write(const std::vector<T>& list) {
    Array items;
    items.reserve(list.size());
    for (const T& item : list) items.push_back(Codec<T>::Write(item));
    return items;
  }
  static std::vector<T> Read(const Value& value, Decoder& decoder) {
    const Array& items = decoder.ReadArray(value);
    std::vector<T> list(items.size());
    for (size_t i = 0; i < items.size(); ++i) decoder.ReadItem(i, kFieldType<T>, &list[i], items[i]);
    return list;
  }
};

template <class T>
struct Codec<Map<T>> {
  using Element = T;
  static constexpr auto kShape = FieldType::Shape::kMap;
  static Value Write(const Map<T>& map) {
    Object entries(map.size());
    for (const auto& [key, entry] : map) entries[key] = Codec<T>::Write(entry);
    return entries;
  }
  static Map<T> Read(const Value& value, Decoder& decoder) {
    Map<T> map;
    for (const auto& [key, entry] : decoder.ReadObject(value)) {
      decoder.ReadEntry(key, kFieldType<T>, &map[std::string(key)], entry);
    }
    return map;
  }
};

template <class Container>
struct Codec<Nullable<Container>> : Codec<Container> {
  static Value Write(const Nullable<Container>& items) {
    return items.present() ? Codec<Container>::Write(items) : Value();
  }
};

template <class Holder, auto kMember, Written kWritten>
constexpr Field MemberField(std::string_view key) {
  using T = std::remove_reference_t<decltype(std::declval<Holder&>().*kMember)>;
  constexpr FieldType::Shape kShape = Codec<T>::kShape;
  static_assert(kWritten != Written::kWhenSet || kShape == FieldType::Shape::kOptional,
                "only an optional can be unset");
  static_assert(kWritten != Written::kNotEmpty ||
                    (kShape != FieldType::Shape::kOptional && kShape != FieldType::Shape::kRecord),
                "an optional is written WHEN_SET, and a record held by value ALWAYS");
  static_assert(kWritten != Written::kOtherKeys || std::same_as<T, Object>);
  if (key.ends_with('_')) key.remove_suffix(1);
  return {key, kWritten, &kFieldType<T>,
          [](void* record) -> void* { return &(static_cast<Holder*>(record)->*kMember); }};
}

template <class Holder, Record Base>
constexpr Field BaseField() {
  return {"", Written::kInline, &kFieldType<Base>,
          [](void* record) -> void* { return static_cast<Base*>(static_cast<Holder*>(record)); }};
}

}  // namespace quarx::data
