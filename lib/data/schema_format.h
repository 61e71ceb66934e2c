#pragma once

#include <string_view>

#include "lib/data/schema.h"

namespace quarx::data {

// Whether a text is what a schema's `format` asks for. Any text has a format that the dialect does not know.
bool HasFormat(std::string_view text, std::string_view format, Dialect dialect);

}  // namespace quarx::data
