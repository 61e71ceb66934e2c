// Text measured in terminal columns: wide characters take two, marks and escape sequences none.
#pragma once

#include <string>
#include <string_view>

namespace quarx::term {

size_t DisplayWidth(std::string_view line);

// A line that is wider already stays whole.
std::string PadRight(std::string_view line, size_t width);
std::string PadLeft(std::string_view line, size_t width);

// Breaks every line exactly at the width.
std::string WrapAnywhere(std::string_view text, size_t width);

// Breaks lines at blanks; a word that is too long stays whole.
std::string WrapWords(std::string_view text, size_t width);

// The length of the escape sequence that the text begins with, or 0.
size_t EscapeLength(std::string_view text);

}  // namespace quarx::term
