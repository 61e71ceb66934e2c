/*
 * Converts records to and from Value by walking their field tables at run time. Encoding builds a
 * Value for each member through the accessors of its FieldType, then the field's Written mode
 * decides whether and where it goes into the object. Decoding runs through one Decoder, which
 * recurses over the same types and keeps a stack of steps. That stack is left standing when an
 * error escapes, and DecodeRecord turns it into the path in the message. Errors in a field may be
 * forgiven on the way, depending on the options.
 */
#include "lib/data/record.h"

#include <algorithm>

#include "lib/base/error.h"
#include "lib/base/format.h"
#include "lib/data/record_fields.h"

namespace quarx::data {
namespace {

using Shape = FieldType::Shape;

// Marks the one failure that WrongTypes::kDrop does not forgive.
struct UnknownKey {};

Error WrongType(std::string_view expected, const Value& value) {
  return {"expected {}, got {}", expected, TypeName(value)};
}

// The null check comes first, so an absent Nullable counts as empty, and so does a carried null.
bool IsEmpty(const FieldType& type, const Value& value) {
  if (value.is_null()) return true;
  // A carried value is kept as it came, be it {} or false.
  if (type.shape == Shape::kAny) return false;
  if (value.is_bool()) return !value.get_bool();
  if (value.is_number()) return AsNumber(value) == 0.0;
  if (value.is_string()) return value.get_string().empty();
  return value.is_array() ? value.get_array().empty() : value.get_object().empty();
}

// An inline member is a record or an optional of one, so one level of unwrapping is enough.
FieldTable InlineFields(const Field& field) {
  return field.type->shape == Shape::kOptional ? field.type->element->fields() : field.type->fields();
}

// Looks through inline records too, since their keys stand among the holder's own. A kOtherKeys
// field names nothing itself.
bool Names(FieldTable fields, std::string_view key) {
  return std::ranges::any_of(fields, [&](const Field& field) {
    if (field.written == Written::kInline) return Names(InlineFields(field), key);
    return field.written != Written::kOtherKeys && field.key == key;
  });
}

bool KeepsOtherKeys(FieldTable fields) {
  return std::ranges::any_of(fields, [](const Field& field) {
    return field.written == Written::kOtherKeys ||
           (field.written == Written::kInline && KeepsOtherKeys(InlineFields(field)));
  });
}

// The entries of `object` that an inline record gets: its own, and if it keeps other keys, those that the
// holder does not name either.
Object InlineShare(FieldTable holder, FieldTable inlined, const Object& object) {
  // Say the holder names `name`, the inlined record `a`, and the object has name, a and x. The
  // share is {a}, or {a, x} if the inlined record keeps other keys.
  const bool keeps_others = KeepsOtherKeys(inlined);
  Object share;
  for (const auto& [key, value] : object) {
    if (Names(inlined, key) || (keeps_others && !Names(holder, key))) share.emplace(key, value);
  }
  return share;
}

Value EncodeMember(const FieldType& type, const void* member) {
  // Must precede the shape checks: Object has the shape kMap but is written in one piece and has
  // no `visit`.
  if (type.write != nullptr) return type.write(member);
  if (type.shape == Shape::kRecord) return EncodeRecord(type.fields(), member);

  Value value;
  if (type.shape == Shape::kList) value.emplace_array();
  if (type.shape == Shape::kMap) value.emplace_object();
  // An optional hands over at most one element, which becomes `value` itself rather than an entry
  // in it.
  const bool present = type.visit(member, [&](std::string_view key, const void* element) {
    Value& place = type.shape == Shape::kList  ? value.get_array().emplace_back(nullptr)
                   : type.shape == Shape::kMap ? value.get_object()[key]
                                               : value;
    place = EncodeMember(*type.element, element);
  });
  // Turns the [] or {} prepared above back into null for an absent Nullable.
  if (!present) value.emplace_null();
  return value;
}

// Decodes values while keeping track of where in the document they stand.
class Decoder {
 public:
  explicit Decoder(const DecodeOptions& options) : options_(options) {}

  void ReadRecord(FieldTable fields, void* record, const Value& value) {
    const Object& object = ReadObject(value);
    // If this record or one inlined in it keeps other keys, no key is unknown.
    if (options_.unknown_keys == UnknownKeys::kFail && !KeepsOtherKeys(fields)) {
      RefuseUnknownKeys(fields, object);
    }
    for (const Field& field : fields) {
      if (field.written == Written::kInline) {
        const Value share = InlineShare(fields, InlineFields(field), object);
        // An optional inline record stays absent when none of its keys occur, since reading would
        // make it present. No step is pushed, so paths do not show the inlining.
        if (!share.get_object().empty()) Read(*field.type, field.member(record), share);
      } else if (field.written == Written::kOtherKeys) {
        Object& others = *static_cast<Object*>(field.member(record));
        for (const auto& [key, entry] : object) {
          if (!Names(fields, key)) others.emplace(key, entry);
        }
      } else if (const Value* entry = object.if_contains(field.key)) {
        ReadField(field, field.member(record), *entry);
      }
    }
  }

  // Where the value being read stands; after a failure, where it failed.
  std::string path() const {
    std::string path;
    for (const Step& step : steps_) {
      path += step.index ? fmt::format("[{}]", *step.index) : (path.empty() ? "" : ".") + step.key;
    }
    return path;
  }

 private:
  struct Step {
    std::string key;
    std::optional<size_t> index;
  };

  static void RefuseUnknownKeys(FieldTable fields, const Object& object) {
    for (const auto& entry : object) {
      // The mark lets this error pass through each enclosing ReadField, even when wrong types are
      // forgiven.
      if (!Names(fields, entry.key())) throw Error("unknown field {}", Quote(entry.key())).With(UnknownKey{});
    }
  }

  void ReadField(const Field& field, void* member, const Value& value) {
    const size_t depth = steps_.size();
    try {
      ReadStep({.key = std::string(field.key)}, *field.type, member, value);
    } catch (const Error& error) {
      if (options_.wrong_types == WrongTypes::kFail || error.Is<UnknownKey>()) throw;
      // Reading may have stopped halfway, with an optional already made present or a list partly
      // filled. So ["a", 5] for a list of strings drops the whole list. Types without `reset` keep
      // what they hold.
      if (field.type->reset != nullptr) field.type->reset(member, std::nullopt);
      // The failed read left its steps behind; without this, later errors would report a wrong
      // path.
      steps_.resize(depth);
      if (options_.wrong_types == WrongTypes::kShow) Show(*field.type, member, value);
    }
  }

  static void Show(const FieldType& type, void* member, const Value& value) {
    const bool optional = type.shape == Shape::kOptional;
    const FieldType& leaf = optional ? *type.element : type;
    // The optional was just reset, so `place` makes it present again to hold the shown value.
    if (leaf.show != nullptr) leaf.show(optional ? type.place(member, 0, {}) : member, value);
  }

  void ReadStep(Step step, const FieldType& type, void* member, const Value& value) {
    // The member keeps what it has, normally its default. List items and map entries exist by now,
    // so [1,null,3] read as integers gives 1, 0, 3.
    if (value.is_null()) return;
    steps_.push_back(std::move(step));
    Read(type, member, value);
    // Deliberately not reached when Read throws, so that path() can tell where it failed.
    steps_.pop_back();
  }

  void Read(const FieldType& type, void* member, const Value& value) {
    // Leaves go first, and with them Object, whose shape is kMap but which has no `reset` or
    // `place`. What passes all the checks below is a map with typed elements.
    if (type.read != nullptr) return type.read(member, value);
    if (type.shape == Shape::kRecord) return ReadRecord(type.fields(), member, value);
    if (type.shape == Shape::kOptional) return Read(*type.element, type.place(member, 0, {}), value);
    if (type.shape == Shape::kList) return ReadList(type, member, value);
    type.reset(member, ReadObject(value).size());
    for (const auto& [key, entry] : value.get_object()) {
      ReadStep({.key = key}, *type.element, type.place(member, 0, key), entry);
    }
  }

  void ReadList(const FieldType& type, void* list, const Value& value) {
    if (!value.is_array()) throw WrongType("array", value);
    const Array& items = value.get_array();
    // Sizes the list up front, because `place` indexes into it without growing it.
    type.reset(list, items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      ReadStep({.index = i}, *type.element, type.place(list, i, {}), items[i]);
    }
  }

  DecodeOptions options_;
  std::vector<Step> steps_;
};

}  // namespace

Value EncodeRecord(FieldTable fields, const void* record) {
  Object object;
  for (const Field& field : fields) {
    // Accessors take a mutable pointer as decoding shares them; encoding only reads through it.
    Value value = EncodeMember(*field.type, field.member(const_cast<void*>(record)));
    switch (field.written) {
      case Written::kAlways: object[field.key] = std::move(value); break;
      case Written::kWhenSet:
        if (!value.is_null()) object[field.key] = std::move(value);
        break;
      case Written::kNotEmpty:
        if (!IsEmpty(*field.type, value)) object[field.key] = std::move(value);
        break;
      case Written::kInline:
      case Written::kOtherKeys:
        if (value.is_null()) break;
        // emplace does not overwrite, so a key already written by an earlier field keeps its
        // value.
        for (auto& entry : value.get_object()) object.emplace(entry.key(), std::move(entry.value()));
    }
  }
  return object;
}

void DecodeRecord(FieldTable fields, void* record, const Value& value, const DecodeOptions& options) {
  if (value.is_null()) return;
  Decoder decoder(options);
  try {
    // A value that is not an object throws here whatever `wrong_types` says, since only ReadField
    // forgives, and the path is then empty.
    decoder.ReadRecord(fields, record, value);
  } catch (const Error& error) {
    const std::string path = decoder.path();
    throw path.empty() ? error : error.Wrap(path);
  }
}

bool ReadBool(const Value& value) {
  if (!value.is_bool()) throw WrongType("boolean", value);
  return value.get_bool();
}

int64_t ReadInteger(const Value& value, int64_t min, int64_t max) {
  if (!value.is_number()) throw WrongType("integer", value);
  const std::optional<int64_t> number = AsInt(value);
  // The bounds are those of the member's type: 200 for an int8_t fails against -128 to 127 instead
  // of being cut off by the cast.
  if (!number || *number < min || *number > max) {
    throw Error("expected integer from {} to {}, got {}", min, max, FormatValue(value));
  }
  return *number;
}

double ReadNumber(const Value& value) {
  if (!value.is_number()) throw WrongType("number", value);
  return *AsNumber(value);
}

// The view points into `value` and must not outlive it.
std::string_view ReadString(const Value& value) {
  if (!value.is_string()) throw WrongType("string", value);
  return value.get_string();
}

const Object& ReadObject(const Value& value) {
  if (!value.is_object()) throw WrongType("object", value);
  return value.get_object();
}

}  // namespace quarx::data
