/*
 * Makes a sample object from a record's field table by walking the type descriptors recursively.
 * Flatten first pulls the fields of inline records up to the level where they are written, and
 * each value then takes a new serial number, which keeps texts and numbers apart.
 */
#include "tests/support/filler.h"

#include <map>

#include <gtest/gtest.h>

#include "lib/base/format.h"
#include "lib/kube/int_or_string.h"
#include "lib/kube/quantity.h"
#include "lib/kube/scalars.h"

namespace quarx {
namespace {

using data::Field;
using data::FieldTable;
using data::FieldType;
using data::kFieldType;
using data::Written;
using Shape = FieldType::Shape;

Value FillScalar(const FieldType& type) {
  // The descriptors' addresses are the keys, so a type is known by identity. at throws for a
  // scalar without a sample, so a new scalar type needs a line here.
  const std::map<const FieldType*, std::string_view> samples = {
      {&kFieldType<kube::Quantity>, "1536Mi"},
      {&kFieldType<kube::IntOrString>, "25%"},
      {&kFieldType<kube::Timestamp>, "2024-02-29T10:00:00Z"},
      {&kFieldType<kube::TimeSpan>, "1h30m0s"},
      {&kFieldType<kube::Bytes>, "AP8="}};
  return Value(samples.at(&type));
}

}  // namespace

const FieldType& WithoutOptional(const FieldType& type) {
  return type.shape == Shape::kOptional ? *type.element : type;
}

std::vector<Field> Flatten(FieldTable table) {
  std::vector<Field> fields;
  for (const Field& field : table) {
    // An inline record may itself be optional and may hold further inline records, hence the
    // unwrapping and the recursion.
    const std::vector<Field> own = field.written == Written::kInline
                                       ? Flatten(WithoutOptional(*field.type).fields())
                                       : std::vector{field};
    fields.insert(fields.end(), own.begin(), own.end());
  }
  return fields;
}

Object Filler::Fill(FieldTable table) {
  Object object;
  bool stray = strays_ == Strays::kEverywhere;
  for (const Field& field : Flatten(table)) {
    if (field.written == Written::kOtherKeys) {
      stray = true;
    } else if (!object.emplace(field.key, Fill(*field.type)).second) {
      // The first value stays, and the test fails but runs on.
      ADD_FAILURE() << "a record has two fields with the key " << field.key;
    }
  }
  if (stray) object["fromTheFuture"] = Array{0, nullptr};
  return object;
}

Value Filler::Fill(const FieldType& type) {
  const int64_t serial = ++serial_;
  switch (type.shape) {
    case Shape::kBool: return true;
    // Values just below the 64-bit limit lose digits if they pass through a double. Other integer
    // types get the small serial, which fits them.
    case Shape::kInteger: return &type == &kFieldType<int64_t> ? INT64_MAX - serial : serial;
    case Shape::kNumber: return static_cast<double>(serial) + 0.5;
    case Shape::kString: return Value(fmt::format("text{}", serial));
    case Shape::kAny: return Object{{"carried", INT64_MIN + serial}, {"empty", ""}};
    case Shape::kScalar: return FillScalar(type);
    case Shape::kRecord: return Fill(type.fields());
    case Shape::kOptional: return Fill(*type.element);
    case Shape::kList: return Array(1, Fill(*type.element));
    case Shape::kMap: break;
  }
  // A map leaves the switch by its break and ends here.
  return Object{{"key", Fill(*type.element)}};
}

}  // namespace quarx
