// Datum is what a template computes with.
//
// A JSON Value would not do. Charts rely on maps being shared, so that `set` is seen through every name of a
// map, and on Go's types: they ask `typeOf`, tell int from float64, and call methods. Copying a Datum is
// cheap.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/data/value.h"

namespace quarx::tmpl {

class Datum;
class Dict;
class Functions;
struct Struct;

using List = std::vector<Datum>;

// Go has two nothings. kMissing is no value at all, and any field of it is missing too; kNil is the nil that
// a map or list holds, and asking it for a field is an error. A pipeline turns the second into the first.
enum class Kind : uint8_t { kMissing, kNil, kBool, kInt, kFloat, kText, kList, kDict, kStruct };

enum class IntType : uint8_t { kInt, kInt64, kUint8, kUint64 };

// What a list or map may hold, which decides what a missing key reads as.
enum class Elements : uint8_t { kAny, kTexts, kBytes, kOther };

// The Go type of a list, a map or a struct. Instances are static; a name beginning with "*" is a pointer's.
struct Type {
  std::string_view name;
  Elements elements = Elements::kAny;
  // Each takes the receiver as its first argument.
  const Functions& (*methods)() = nullptr;
  // These replace the usual ways of printing and of converting to JSON.
  std::string (*format)(const Datum&) = nullptr;
  Value (*encode)(const Datum&) = nullptr;
};

inline constexpr Type kAnyList{"[]interface {}"};
inline constexpr Type kTextList{"[]string", Elements::kTexts};
inline constexpr Type kAnyDict{"map[string]interface {}"};
inline constexpr Type kTextDict{"map[string]string", Elements::kTexts};
// A []byte. It is kept as a text, and only taken apart when a template looks at its items.
inline constexpr Type kBytes{"[]uint8", Elements::kBytes};

class Datum {
 public:
  Datum() = default;
  Datum(std::nullptr_t) : kind_(Kind::kNil) {}
  Datum(bool truth) : kind_(Kind::kBool), integer_(truth ? 1 : 0) {}
  Datum(int64_t number, IntType type = IntType::kInt)
      : kind_(Kind::kInt), int_type_(type), integer_(number) {}
  Datum(double number) : kind_(Kind::kFloat), real_(number) {}
  Datum(std::string text);
  Datum(std::string_view text) : Datum(std::string(text)) {}
  Datum(const char* text) : Datum(std::string(text)) {}
  Datum(List items, const Type& type = kAnyList);
  Datum(const Strings& texts);
  Datum(Dict entries, const Type& type = kAnyDict);
  Datum(Struct members, const Type& type);

  static Datum Bytes(std::string bytes);
  // A nil slice or map: empty, but null in JSON.
  static Datum NilList(const Type& type = kAnyList) { return {Kind::kList, type, nullptr}; }
  static Datum NilDict(const Type& type = kAnyDict) { return {Kind::kDict, type, nullptr}; }

  Kind kind() const { return kind_; }
  bool is(Kind kind) const { return kind_ == kind; }
  bool is_nothing() const { return kind_ <= Kind::kNil; }
  bool is_container() const { return kind_ >= Kind::kList; }
  bool is_nil_container() const { return is_container() && shared_ == nullptr; }
  bool has_type(const Type& type) const { return is_container() && type_ == &type; }

  // Each of these requires the matching kind.
  bool truth() const { return integer_ != 0; }
  int64_t integer() const { return integer_; }
  IntType int_type() const { return int_type_; }
  double real() const { return real_; }
  const std::string& text() const { return *static_cast<const std::string*>(shared_.get()); }
  const std::string& bytes() const;
  const List& list() const;
  const Dict& dict() const;
  const Struct& members() const { return *static_cast<const Struct*>(shared_.get()); }
  const Type& type() const { return *type_; }

  // The map itself, for changing it under all its names. Throws for a nil map.
  std::shared_ptr<Dict> SharedDict() const;

  // The same list, map or struct under another type.
  Datum As(const Type& type) const { return {kind_, type, shared_}; }

  // The bytes of a text, the items of a list or the entries of a map.
  size_t Size() const;

  // What `if` asks: neither nothing, false, zero nor empty.
  bool IsTrue() const;

  // "map[string]interface {}" and "map".
  std::string_view TypeName() const;
  std::string_view KindName() const;

 private:
  Datum(Kind kind, const Type& type, std::shared_ptr<void> shared)
      : kind_(kind), type_(&type), shared_(std::move(shared)) {}

  Kind kind_ = Kind::kMissing;
  IntType int_type_ = IntType::kInt;
  union {
    int64_t integer_ = 0;
    double real_;
    const Type* type_;
  };
  std::shared_ptr<void> shared_;
};

// A map with text keys, which it keeps in byte order: the order of `range` and of printing.
class Dict {
 public:
  using Entry = std::pair<std::string, Datum>;

  Dict() = default;
  // Of a repeated key the last value counts.
  explicit Dict(std::vector<Entry> entries);
  Dict(std::initializer_list<Entry> entries) : Dict(std::vector<Entry>(entries)) {}

  const Datum* Find(std::string_view key) const;
  void Set(std::string_view key, Datum value);
  void Remove(std::string_view key);

  size_t size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  size_t LowerBound(std::string_view key) const;

  std::vector<Entry> entries_;
};

struct Struct {
  enum class Written { kAlways, kUnlessEmpty };

  struct Field {
    std::string_view name;
    Datum value;
    // Its key in JSON, if that is not its name.
    std::string_view key = {};
    Written written = Written::kAlways;
  };

  const Datum* Find(std::string_view name) const;

  std::vector<Field> fields;
  // What only the methods of its type see.
  std::any hidden = {};
};

// What reading a key that `dict` lacks gives when that is no error: the zero of its elements.
Datum ZeroElement(const Datum& dict);

}  // namespace quarx::tmpl
