#pragma once

#include <string>
#include <string_view>

#include "lib/data/value.h"

namespace quarx::data {

// Dates and times become text. Throws "toml: ..." on malformed text and on nesting beyond kMaxDepth.
Object ParseToml(std::string_view text);

enum class TomlFloats {
  // Helm's toToml writes every digit: 1e300 takes 301 of them, more than many readers take, toml++ among
  // them.
  kDigits,
  // As kDigits, but with an exponent where that would be long, so that any float reads back.
  kReadable,
};

// An object is written as a document, with sorted keys and without its nulls; anything else as it would
// stand after "=". Throws on a null in a list.
std::string ToToml(const Value& value, TomlFloats floats = TomlFloats::kDigits);

}  // namespace quarx::data
