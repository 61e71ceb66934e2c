// What a YAML scalar without quotes stands for. The reader asks to give it a type, the writer to know which
// texts need quotes.
#pragma once

#include <optional>
#include <string_view>

#include "lib/data/value.h"

namespace quarx::data {

// The null, boolean or number that `text` spells; nothing when it is just text.
std::optional<Value> ResolvePlainScalar(std::string_view text);

// Whether some reader would take `text` for anything but text. Beyond the above, these are times and numbers
// in base 60.
bool LooksTyped(std::string_view text);

}  // namespace quarx::data
