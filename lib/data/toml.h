#pragma once

#include <string>
#include <string_view>

#include "lib/data/value.h"

namespace quarx::data {

// Dates and times become text. Throws "toml: ..." on malformed text and on nesting beyond kMaxDepth.
Object ParseToml(std::string_view text);

enum class TomlNumbers {
  // As Helm's toToml writes them: every digit of a float, 301 of them for 1e300, and integers of any size.
  // Many readers refuse either, toml++ among them.
  kAsHelm,
  // Such that any reader takes them: a float with an exponent where its digits would be many, and no integer
  // beyond the signed 64 bits of TOML, which throws.
  kReadable,
};

// An object is written as a document, with sorted keys and without its nulls; anything else as it would
// stand after "=". Throws on a null in a list.
std::string ToToml(const Value& value, TomlNumbers numbers = TomlNumbers::kAsHelm);

}  // namespace quarx::data
