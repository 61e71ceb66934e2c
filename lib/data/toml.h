#pragma once

#include <string>
#include <string_view>

#include "lib/data/value.h"

namespace quarx::data {

// Dates and times become text. Throws "toml: ..." on malformed text and on nesting beyond kMaxDepth.
Object ParseToml(std::string_view text);

// An object is written as a document, with sorted keys and without its nulls; anything else as it would
// stand after "=". Throws on a null in a list.
std::string ToToml(const Value& value);

}  // namespace quarx::data
