// Helm reads its YAML files into records more leniently than our codec does: a key may differ in case, and
// a number or a boolean stands for a text (appVersion: 1.10 is "1.1").
#pragma once

#include "lib/data/record.h"

namespace quarx::helm {

// Rewrites `value` to what the codec expects of a record with these fields.
void FitToFields(Value& value, data::FieldTable fields);

// The kind of a value in the words of Go's JSON decoder, which Helm's errors repeat.
std::string_view JsonKind(const Value& value);

template <data::Record T>
T DecodeLeniently(Value value) {
  FitToFields(value, T::Fields());
  return data::Decode<T>(value);
}

}  // namespace quarx::helm
