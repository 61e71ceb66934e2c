#pragma once

#include <string>
#include <string_view>

namespace quarx {

// Puts `count` blanks before every line, the empty ones too. A final line feed does not begin another line.
std::string PrependSpaces(std::string_view text, int count);

}  // namespace quarx
