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
#include <functional>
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

// A scalar that a view can show whatever value it is given, such as a time that does not parse.
template <class T>
concept ShownScalar = Scalar<T> && requires(const Value& value) {
  { T::FromShownValue(value) } -> std::same_as<T>;
};

enum class Written { kAlways, kNotEmpty, kWhenSet, kInline, kOtherKeys };

// What the codec needs to know of a member's type. Only these small accessors are compiled for each type; the
// walking is done once, in record.cpp.
struct FieldType {
  enum class Shape { kBool, kInteger, kNumber, kString, kAny, kScalar, kRecord, kOptional, kList, kMap };
  using Visitor = std::function<void(std::string_view key, const void* element)>;

  Shape shape;

  // Of a type that is read and written in one piece. `read` throws on a value of another type.
  Value (*write)(const void* member) = nullptr;
  void (*read)(void* member, const Value& value) = nullptr;
  // Of a leaf that a view can show after `read` refused the value (WrongTypes::kShow).
  void (*show)(void* member, const Value& value) = nullptr;

  // Of a record.
  FieldTable (*fields)() = nullptr;

  // Of an optional, a list or a map.
  const FieldType* element = nullptr;
  // Hands over the elements, and tells whether the member is present.
  bool (*visit)(const void* member, const Visitor& visitor) = nullptr;
  // Makes the member absent, or present with room for that many elements.
  void (*reset)(void* member, std::optional<size_t> size) = nullptr;
  // The element to read into: a list's by its index, a map's by its key.
  void* (*place)(void* member, size_t index, std::string_view key) = nullptr;
};

struct Field {
  std::string_view key;
  Written written;
  const FieldType* type;
  void* (*member)(void* record);
};

// Each throws unless the value is of that type.
bool ReadBool(const Value& value);
int64_t ReadInteger(const Value& value, int64_t min, int64_t max);
double ReadNumber(const Value& value);
std::string_view ReadString(const Value& value);
const Object& ReadObject(const Value& value);

template <class T>
constexpr FieldType DescribeType();

template <class T>
inline constexpr FieldType kFieldType = DescribeType<T>();

template <class T>
constexpr FieldType::Shape LeafShape() {
  using enum FieldType::Shape;
  if constexpr (std::same_as<T, bool>) return kBool;
  if constexpr (std::integral<T>) return kInteger;
  if constexpr (std::same_as<T, double>) return kNumber;
  if constexpr (std::same_as<T, std::string>) return kString;
  if constexpr (std::same_as<T, Object>) return kMap;
  return std::same_as<T, Value> ? kAny : kScalar;
}

template <class T>
Value WriteLeaf(const void* member) {
  if constexpr (Scalar<T>) {
    return static_cast<const T*>(member)->ToValue();
  } else {
    return Value(*static_cast<const T*>(member));
  }
}

template <class T>
void ReadLeaf(void* member, const Value& value) {
  T& leaf = *static_cast<T*>(member);
  if constexpr (std::same_as<T, bool>) {
    leaf = ReadBool(value);
  } else if constexpr (std::integral<T>) {
    static_assert(std::numeric_limits<T>::max() <= INT64_MAX);
    leaf = static_cast<T>(ReadInteger(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
  } else if constexpr (std::same_as<T, double>) {
    leaf = ReadNumber(value);
  } else if constexpr (std::same_as<T, std::string>) {
    leaf = ReadString(value);
  } else if constexpr (std::same_as<T, Object>) {
    leaf = ReadObject(value);
  } else if constexpr (std::same_as<T, Value>) {
    leaf = value;
  } else {
    leaf = T::FromValue(value);
  }
}

template <class T>
constexpr auto ShowLeaf() -> void (*)(void*, const Value&) {
  if constexpr (std::same_as<T, std::string>) {
    return [](void* member, const Value& value) { *static_cast<T*>(member) = FormatValue(value); };
  } else if constexpr (ShownScalar<T>) {
    return [](void* member, const Value& value) { *static_cast<T*>(member) = T::FromShownValue(value); };
  } else {
    return nullptr;
  }
}

// The accessors of the types that hold elements.
template <class T>
struct Holding {};

template <class T>
struct Holding<std::optional<T>> {
  using Element = T;
  static constexpr auto kShape = FieldType::Shape::kOptional;

  static bool Visit(const std::optional<T>& member, const FieldType::Visitor& visitor) {
    if (member) visitor({}, &*member);
    return member.has_value();
  }
  static void Reset(std::optional<T>& member, std::optional<size_t>) { member.reset(); }
  static T& Place(std::optional<T>& member, size_t, std::string_view) { return member.emplace(); }
};

template <class T>
struct Holding<std::vector<T>> {
  using Element = T;
  static constexpr auto kShape = FieldType::Shape::kList;

  static bool Visit(const std::vector<T>& list, const FieldType::Visitor& visitor) {
    for (const T& item : list) visitor({}, &item);
    return true;
  }
  static void Reset(std::vector<T>& list, std::optional<size_t> size) {
    std::vector<T>(size.value_or(0)).swap(list);
  }
  static T& Place(std::vector<T>& list, size_t index, std::string_view) { return list[index]; }
};

template <class T>
struct Holding<Map<T>> {
  using Element = T;
  static constexpr auto kShape = FieldType::Shape::kMap;

  static bool Visit(const Map<T>& map, const FieldType::Visitor& visitor) {
    for (const auto& [key, entry] : map) visitor(key, &entry);
    return true;
  }
  static void Reset(Map<T>& map, std::optional<size_t>) { map.clear(); }
  static T& Place(Map<T>& map, size_t, std::string_view key) { return map[std::string(key)]; }
};

template <class Container>
struct Holding<Nullable<Container>> : Holding<Container> {
  static bool Visit(const Nullable<Container>& items, const FieldType::Visitor& visitor) {
    return items.present() && Holding<Container>::Visit(items, visitor);
  }
  static void Reset(Nullable<Container>& items, std::optional<size_t> size) {
    Holding<Container>::Reset(items, size);
    items.assigned = size.has_value();
  }
};

template <class T>
constexpr FieldType DescribeType() {
  using Access = Holding<T>;
  if constexpr (Record<T>) {
    return {.shape = FieldType::Shape::kRecord, .fields = &T::Fields};
  } else if constexpr (requires { typename Access::Element; }) {
    return {
        .shape = Access::kShape,
        .element = &kFieldType<typename Access::Element>,
        .visit =
            [](const void* member, const FieldType::Visitor& visitor) {
              return Access::Visit(*static_cast<const T*>(member), visitor);
            },
        .reset = [](void* member,
                    std::optional<size_t> size) { Access::Reset(*static_cast<T*>(member), size); },
        .place = [](void* member, size_t index, std::string_view key) -> void* {
          return &Access::Place(*static_cast<T*>(member), index, key);
        },
    };
  } else if constexpr (std::same_as<T, Object>) {
    return {.shape = LeafShape<T>(),
            .write = WriteLeaf<T>,
            .read = ReadLeaf<T>,
            .element = &kFieldType<typename T::mapped_type>};
  } else {
    return {.shape = LeafShape<T>(), .write = WriteLeaf<T>, .read = ReadLeaf<T>, .show = ShowLeaf<T>()};
  }
}

template <class Holder, auto kMember, Written kWritten>
constexpr Field MemberField(std::string_view key) {
  using T = std::remove_reference_t<decltype(std::declval<Holder&>().*kMember)>;
  constexpr FieldType::Shape kShape = kFieldType<T>.shape;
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
