#pragma once

#include <string>
#include <string_view>

namespace quarx {

inline constexpr char32_t kReplacementRune = 0xFFFD;
// U+FEFF in UTF-8, which some editors put at the start of a file.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// One character of a UTF-8 text. A malformed byte reads as U+FFFD, one byte long and not valid.
struct Rune {
  char32_t code;
  size_t size;
  bool valid;
};

// The first character of a text that is not empty.
Rune DecodeRune(std::string_view text);

// Surrogates and codes beyond Unicode are written as U+FFFD.
void AppendRune(std::string& text, char32_t code);

// A byte that is not UTF-8 becomes U+FFFD.
std::u32string ToRunes(std::string_view text);
std::string FromRunes(std::u32string_view runes);

bool IsValidUtf8(std::string_view text);
size_t CountRunes(std::string_view text);

// Letters, marks, numbers, punctuation, symbols and the plain blank.
bool IsPrintable(char32_t code);

}  // namespace quarx
