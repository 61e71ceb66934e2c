/*
 * Moves data between JSON values and the Datum that templates compute with, and compares, copies
 * and flattens datums. ToValue, DeepCopy and DeepEqual each start a fresh budget and hand it down
 * a recursive walk, which is what stops a datum that contains itself. ToInt and ToFloat need no
 * walk: they choose by kind and fall back to 0. ToTexts applies ToText item by item under one
 * running size.
 */
#include "lib/tmpl/convert.h"

#include <algorithm>

#include "lib/base/encoding.h"
#include "lib/tmpl/limits.h"
#include "lib/tmpl/print.h"

namespace quarx::tmpl {
namespace {

class Encoder {
 public:
  Value Encode(const Datum& datum) {
    const Nesting nesting = budget_.Enter();
    // A type's own encode goes first and therefore also has to deal with a nil container of that
    // type.
    if (datum.is_container() && datum.type().encode != nullptr) return datum.type().encode(datum);
    // Nil has to be caught before bytes(), which reads through the pointer that a nil []byte
    // lacks.
    if (datum.is_nil_container()) return nullptr;
    if (datum.has_type(kBytes)) return Text(Base64Encode(datum.bytes()));
    switch (datum.kind()) {
      case Kind::kBool: return Value(datum.truth());
      case Kind::kInt: return Value(datum.integer());
      case Kind::kFloat: return Value(datum.real());
      case Kind::kText: return Text(datum.text());
      case Kind::kList: return EncodeList(datum.list());
      case Kind::kDict: return EncodeDict(datum.dict());
      case Kind::kStruct: return EncodeStruct(datum.members());
      default: return nullptr;
    }
  }

 private:
  Value Text(std::string_view text) {
    // The size adds up over the whole document, so many small texts reach the limit as one large
    // text does. EncodeDict counts its keys into it too.
    CheckTextSize(text_size_ += text.size());
    return Value(text);
  }

  Array EncodeList(const List& list) {
    Array items;
    items.reserve(list.size());
    for (const Datum& item : list) items.push_back(Encode(item));
    return items;
  }

  Object EncodeDict(const Dict& dict) {
    Object object(dict.size());
    for (const auto& [key, value] : dict) {
      CheckTextSize(text_size_ += key.size());
      object.emplace(key, Encode(value));
    }
    return object;
  }

  Object EncodeStruct(const Struct& members) {
    Object object;
    for (const Struct::Field& field : members.fields) {
      // IsTrue holds for a struct whatever is in it, so kUnlessEmpty drops false, 0, "", nil and
      // empty lists or maps, but never a nested struct.
      if (field.written == Struct::Written::kUnlessEmpty && !field.value.IsTrue()) continue;
      object.emplace(field.key.empty() ? field.name : field.key, Encode(field.value));
    }
    return object;
  }

  WalkBudget budget_;
  size_t text_size_ = 0;
};

// Keeps no record of what it has copied, so a map held in two places comes out as two separate
// maps.
Datum Copy(const Datum& datum, WalkBudget& budget) {
  const Nesting nesting = budget.Enter();
  // Only maps can change, and only those that hold anything; the rest may stay shared.
  if (!datum.is_container() || datum.is_nil_container() || datum.type().elements != Elements::kAny) {
    return datum;
  }
  if (datum.is(Kind::kList)) {
    List items;
    items.reserve(datum.Size());
    for (const Datum& item : datum.list()) items.push_back(Copy(item, budget));
    return {std::move(items), datum.type()};
  }
  if (!datum.is(Kind::kDict)) return datum;
  std::vector<Dict::Entry> entries;
  entries.reserve(datum.Size());
  for (const auto& [key, value] : datum.dict()) entries.emplace_back(key, Copy(value, budget));
  return {Dict(std::move(entries)), datum.type()};
}

bool Equal(const Datum& a, const Datum& b, WalkBudget& budget) {
  if (a.is_nothing() || b.is_nothing()) return a.is_nothing() && b.is_nothing();
  // Type names tell int from int64 as well as from float64, and a nil list differs from an empty
  // one.
  if (a.TypeName() != b.TypeName() || a.is_nil_container() != b.is_nil_container()) return false;
  const Nesting nesting = budget.Enter();
  const auto equal = [&](const Datum& x, const Datum& y) { return Equal(x, y, budget); };
  switch (a.kind()) {
    case Kind::kFloat: return a.real() == b.real();
    case Kind::kText: return a.text() == b.text();
    case Kind::kList:
      return a.has_type(kBytes) ? a.bytes() == b.bytes() : std::ranges::equal(a.list(), b.list(), equal);
    case Kind::kDict:
      // A map equals itself without a walk, even if it contains itself. Two maps can be compared
      // entry by entry because Dict keeps its keys sorted.
      return &a.dict() == &b.dict() ||
             std::ranges::equal(a.dict(), b.dict(), [&](const auto& x, const auto& y) {
               return x.first == y.first && equal(x.second, y.second);
             });
    // Structs count as equal when their JSON does, whatever else they hold.
    case Kind::kStruct: return ToValue(a) == ToValue(b);
    default: return a.integer() == b.integer();
  }
}

// "8080.00" is an integer, "8080.5" is not.
std::string_view WithoutZeroFraction(std::string_view text) {
  // "8080" loses its last zero here too, but "808" does not end in ".", so the text is returned as
  // it came.
  const std::string_view whole = TrimRight(text, "0");
  return whole.size() < text.size() && whole.ends_with('.') ? whole.substr(0, whole.size() - 1) : text;
}

}  // namespace

Datum FromValue(const Value& value, Numbers numbers) {
  switch (value.kind()) {
    case boost::json::kind::bool_: return value.get_bool();
    case boost::json::kind::int64:
      if (numbers == Numbers::kFloats) return static_cast<double>(value.get_int64());
      return {value.get_int64(), IntType::kInt64};
    // When parsing, Boost.JSON uses uint64 only for integers above the int64 range. As a double
    // such a number can lose its low digits.
    case boost::json::kind::uint64: return static_cast<double>(value.get_uint64());
    case boost::json::kind::double_: return value.get_double();
    case boost::json::kind::string: return std::string_view(value.get_string());
    case boost::json::kind::object: return FromObject(value.get_object(), numbers);
    case boost::json::kind::array: {
      List items;
      items.reserve(value.get_array().size());
      for (const Value& item : value.get_array()) items.push_back(FromValue(item, numbers));
      return items;
    }
    default: return nullptr;
  }
}

Datum FromObject(const Object& object, Numbers numbers) {
  std::vector<Dict::Entry> entries;
  entries.reserve(object.size());
  for (const auto* entry : data::SortedEntries(object)) {
    entries.emplace_back(entry->key(), FromValue(entry->value(), numbers));
  }
  return Dict(std::move(entries));
}

Value ToValue(const Datum& datum) { return Encoder().Encode(datum); }

Datum DeepCopy(const Datum& datum) {
  WalkBudget budget;
  return Copy(datum, budget);
}

bool DeepEqual(const Datum& a, const Datum& b) {
  WalkBudget budget;
  return Equal(a, b, budget);
}

int64_t ToInt(const Datum& datum) {
  switch (datum.kind()) {
    case Kind::kBool:
    case Kind::kInt: return datum.integer();
    case Kind::kFloat:
      // Casting a double that is out of range is undefined, hence the check; 2^63 itself is
      // already too large, so the upper bound is exclusive. NaN fails the comparisons and gives
      // INT64_MIN as well, and 2.9 becomes 2.
      return datum.real() >= -0x1p63 && datum.real() < 0x1p63 ? static_cast<int64_t>(datum.real())
                                                              : INT64_MIN;
    case Kind::kText: return ParseInt(WithoutZeroFraction(datum.text()), 0).value_or(0);
    default: return 0;
  }
}

double ToFloat(const Datum& datum) {
  switch (datum.kind()) {
    case Kind::kFloat: return datum.real();
    case Kind::kText: return ParseFloat(datum.text()).value_or(0);
    default: return static_cast<double>(ToInt(datum));
  }
}

std::string ToText(const Datum& datum) {
  if (datum.is(Kind::kText)) return datum.text();
  if (datum.has_type(kBytes)) return datum.bytes();
  std::string text;
  AppendDatum(text, datum);
  return text;
}

Strings ToTexts(const Datum& datum) {
  if (datum.is_nothing()) return {};
  if (!datum.is(Kind::kList)) return {ToText(datum)};
  Strings texts;
  size_t size = 0;
  for (const Datum& item : datum.list()) {
    // Nil items are left out, so the index of a text may differ from that of its item.
    if (!item.is_nothing()) CheckTextSize(size += texts.emplace_back(ToText(item)).size());
  }
  return texts;
}

}  // namespace quarx::tmpl
