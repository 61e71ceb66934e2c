// The values of number and string literals. Both functions throw on a malformed one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lib/cue/datum.h"

namespace quarx::cue {

// 12, 1_000, 0x1F, 0o17, 0b11, 1.5e3, 1.5Ki.
Datum ReadNumber(std::string_view literal);

struct Quoting {
  // kString or kBytes.
  Kinds kind = kString;
  // A backslash, and as many "#" as surround the literal.
  std::string escape;
  // What stands before the closing quotes of a literal of several lines, and is cut from every line.
  std::string_view indentation;
};

// Decodes a stretch of a string literal that holds no interpolation.
std::string ReadText(std::string_view raw, const Quoting& quoting);

}  // namespace quarx::cue
