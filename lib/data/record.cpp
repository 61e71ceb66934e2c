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

bool IsEmpty(const FieldType& type, const Value& value) {
  if (value.is_null()) return true;
  // A carried value is kept as it came, be it {} or false.
  if (type.shape == Shape::kAny) return false;
  if (value.is_bool()) return !value.get_bool();
  if (value.is_number()) return AsNumber(value) == 0.0;
  if (value.is_string()) return value.get_string().empty();
  return value.is_array() ? value.get_array().empty() : value.get_object().empty();
}

FieldTable InlineFields(const Field& field) {
  return field.type->shape == Shape::kOptional ? field.type->element->fields() : field.type->fields();
}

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
  const bool keeps_others = KeepsOtherKeys(inlined);
  Object share;
  for (const auto& [key, value] : object) {
    if (Names(inlined, key) || (keeps_others && !Names(holder, key))) share.emplace(key, value);
  }
  return share;
}

}  // namespace

Value EncodeRecord(FieldTable fields, const void* record) {
  Object object;
  for (const Field& field : fields) {
    Value value = field.type->encode(field.member(const_cast<void*>(record)));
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
        for (auto& entry : value.get_object()) object.emplace(entry.key(), std::move(entry.value()));
    }
  }
  return object;
}

void DecodeRecord(FieldTable fields, void* record, const Value& value, const DecodeOptions& options) {
  if (value.is_null()) return;
  Decoder decoder(options);
  try {
    decoder.ReadRecord(fields, record, value);
  } catch (const Error& error) {
    const std::string path = decoder.path();
    throw path.empty() ? error : error.Wrap(path);
  }
}

bool Decoder::ReadBool(const Value& value) const {
  if (!value.is_bool()) throw WrongType("boolean", value);
  return value.get_bool();
}

int64_t Decoder::ReadInteger(const Value& value, int64_t min, int64_t max) const {
  if (!value.is_number()) throw WrongType("integer", value);
  const std::optional<int64_t> number = AsInt(value);
  if (!number || *number < min || *number > max) {
    throw Error("expected integer from {} to {}, got {}", min, max, FormatValue(value));
  }
  return *number;
}

double Decoder::ReadNumber(const Value& value) const {
  if (!value.is_number()) throw WrongType("number", value);
  return *AsNumber(value);
}

std::string_view Decoder::ReadString(const Value& value) const {
  if (!value.is_string()) throw WrongType("string", value);
  return value.get_string();
}

const Array& Decoder::ReadArray(const Value& value) const {
  if (!value.is_array()) throw WrongType("array", value);
  return value.get_array();
}

const Object& Decoder::ReadObject(const Value& value) const {
  if (!value.is_object()) throw WrongType("object", value);
  return value.get_object();
}

void Decoder::ReadRecord(FieldTable fields, void* record, const Value& value) {
  const Object& object = ReadObject(value);
  if (options_.unknown_keys == UnknownKeys::kFail && !KeepsOtherKeys(fields)) {
    for (const auto& entry : object) {
      if (!Names(fields, entry.key())) throw Error("unknown field {}", Quote(entry.key())).With(UnknownKey{});
    }
  }
  for (const Field& field : fields) {
    if (field.written == Written::kInline) {
      const Value share = InlineShare(fields, InlineFields(field), object);
      if (!share.get_object().empty()) field.type->decode(field.member(record), share, *this);
    } else if (field.written == Written::kOtherKeys) {
      Object& others = *static_cast<Object*>(field.member(record));
      for (const auto& [key, entry] : object) {
        if (!Names(fields, key)) others[key] = entry;
      }
    } else if (const Value* entry = object.if_contains(field.key)) {
      ReadField(field, record, *entry);
    }
  }
}

void Decoder::ReadField(const Field& field, void* record, const Value& value) {
  const size_t depth = steps_.size();
  try {
    ReadEntry(field.key, *field.type, field.member(record), value);
  } catch (const Error& error) {
    if (options_.wrong_types == WrongTypes::kFail || error.Is<UnknownKey>()) throw;
    steps_.resize(depth);
  }
}

void Decoder::ReadItem(size_t index, const FieldType& type, void* item, const Value& value) {
  ReadStep({.index = index}, type, item, value);
}

void Decoder::ReadEntry(std::string_view key, const FieldType& type, void* entry, const Value& value) {
  ReadStep({.key = std::string(key)}, type, entry, value);
}

void Decoder::ReadStep(Step step, const FieldType& type, void* member, const Value& value) {
  if (value.is_null()) return;
  steps_.push_back(std::move(step));
  type.decode(member, value, *this);
  steps_.pop_back();
}

std::string Decoder::path() const {
  std::string path;
  for (const Step& step : steps_) {
    path += step.index ? fmt::format("[{}]", *step.index) : (path.empty() ? "" : ".") + step.key;
  }
  return path;
}

}  // namespace quarx::data
