// What the conversions between an older version of a kind and v1, its hub, have in common.
//
// Fields of the same name are copied. What v1 has no place for is gathered in a change record, which rides
// along as JSON in an annotation of the v1 object, so that converting back can restore it.
#pragma once

#include <optional>
#include <string>

#include "lib/data/json.h"
#include "lib/kube/meta.h"
#include "src/types/labels.h"

namespace quarx::apis {

// The metadata, and what the spec and the status of both kinds share. Kind and apiVersion stay empty.
template <kube::Kind To, kube::Kind From>
To CopyCommonFields(const From& from) {
  To to;
  to.metadata = from.metadata;
  to.spec = data::CopyFields<decltype(to.spec)>(from.spec);
  to.status = data::CopyFields<decltype(to.status)>(from.status);
  return to;
}

template <data::Record Change>
void PutIncrement(const Change& change, kube::ObjectMeta& hub) {
  hub.annotations[types::kIncrementConverterAnnotation] =
      data::ToJson(data::Encode(change), {.keys = data::KeyOrder::kAsGiven});
}

// Takes the annotation off the hub and off the copy made of it. Throws, and leaves it on, when it cannot be
// read.
template <data::Record Change>
std::optional<Change> TakeIncrement(kube::ObjectMeta& hub, kube::ObjectMeta& copy) {
  const auto annotation = hub.annotations.find(types::kIncrementConverterAnnotation);
  if (annotation == hub.annotations.end()) return std::nullopt;
  auto change = data::Decode<Change>(data::ParseJson(annotation->second));
  copy.annotations.erase(annotation->first);
  hub.annotations.erase(annotation);
  return change;
}

// `object` with the value that `values` has, or lacks, under the key of each of the fields.
Value WithFields(Value object, data::FieldTable fields, const Value& values);

// Every field of `record` that the change record has too takes its value from there, even an empty one.
template <data::Record Change, data::Record T>
void Restore(const Change& change, T& record) {
  record = data::Decode<T>(WithFields(data::Encode(record), Change::Fields(), data::Encode(change)));
}

}  // namespace quarx::apis
