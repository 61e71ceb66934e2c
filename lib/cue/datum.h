#pragma once

#include <string>
#include <vector>

#include "lib/cue/kind.h"
#include "lib/cue/number.h"
#include "lib/data/value.h"

namespace quarx::cue {

// A concrete value: a literal, filled-in data, an operand or a result. Unlike a JSON value it has exact
// numbers and tells bytes from text.
struct Datum {
  static Datum Bool(bool truth) { return {.kind = kBool, .truth = truth}; }
  static Datum Int(Number number) { return {.kind = kInt, .number = std::move(number)}; }
  static Datum Int(int64_t number) { return Int(Number(number)); }
  static Datum Float(Number number) { return {.kind = kFloat, .number = std::move(number)}; }
  static Datum String(std::string_view text) { return {.kind = kString, .text = std::string(text)}; }
  static Datum List(std::vector<Datum> items) { return {.kind = kList, .items = std::move(items)}; }
  static Datum List(const Strings& texts);

  Kinds kind = kNull;
  bool truth = false;
  Number number;
  std::string text;
  // The elements of a list, or the values of a struct beside their labels.
  std::vector<Datum> items;
  Strings labels;
};

// 1 equals 1.0, and the order of fields does not count.
bool Equal(const Datum& a, const Datum& b);
// A text that two data share exactly when they are Equal.
std::string Fingerprint(const Datum& datum);

// Roughly the bytes that the datum occupies.
size_t Footprint(const Datum& datum);
// Throws when a result of `count` pieces of `bytes` each would be too large to build.
void CheckFootprint(size_t count, size_t bytes);

Datum FromValue(const Value& value);
// Bytes become their base64 text in both.
Value ToValue(const Datum& datum);
std::string ToJsonText(const Datum& datum);

// As an error message shows it.
std::string Describe(const Datum& datum);

}  // namespace quarx::cue
