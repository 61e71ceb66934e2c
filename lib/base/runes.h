// White space and trimming by Unicode characters, where lib/base/strings.h works on bytes.
#pragma once

#include <string_view>

namespace quarx {

bool IsSpaceRune(char32_t code);

// A letter of any script: an upper-case, lower-case, title-case, modifier or other letter.
bool IsLetterRune(char32_t code);

// Without Unicode white space at either end.
std::string_view TrimSpace(std::string_view text);

// Without any of the characters of `cutset` at either end.
std::string_view TrimRunes(std::string_view text, std::string_view cutset);

}  // namespace quarx
