/*
 * Cuts, rewrites and parses text without regard to the program's locale. The cutting functions
 * build on one another: Trim is its two halves, and Split and ReplaceAll walk the text with Cut,
 * so they take matches from left to right. Whole numbers end in ParseWhole, where ParseInt deals
 * with the sign and leaves the magnitude to ParseUint. A floating-point number must first pass a
 * grammar check, and then strtod_l computes it. The parsers answer an unfit text with an empty
 * optional instead of throwing.
 */
#include "lib/base/strings.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <utf8proc.h>

#include "lib/base/utf8.h"

namespace quarx {
namespace {

// Whether char is signed depends on the platform. The cast makes bytes from 0x80 up negative on
// all of them, so any part of a multi-byte character fails the test.
bool IsAscii(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return static_cast<signed char>(c) >= 0; });
}

// The result may differ from the text in bytes, since a mapped code point can need a longer or
// shorter encoding; the reserved size is a first guess.
std::string MapRunes(std::string_view text, utf8proc_int32_t (*map)(utf8proc_int32_t)) {
  std::string mapped;
  mapped.reserve(text.size());
  while (!text.empty()) {
    const Rune rune = DecodeRune(text);
    if (rune.valid) {
      AppendRune(mapped, map(static_cast<utf8proc_int32_t>(rune.code)));
    } else {
      mapped += text.front();
    }
    text.remove_prefix(rune.size);
  }
  return mapped;
}

template <class Number, class... Options>
std::optional<Number> ParseWhole(std::string_view text, Options... options) {
  Number number{};
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number, options...);
  // from_chars stops without an error at the first character it cannot use. For "12x" it yields 12
  // with `end` at the x, so the second test is what refuses it.
  if (failure != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

constexpr bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Compares only the letters of ASCII without regard to case, so that no other alphabet spells "inf".
bool IsWordOf(std::string_view text, std::string_view lower_word) {
  // Only `text` is folded, so `lower_word` must be given in small letters.
  return text.size() == lower_word.size() &&
         std::ranges::equal(text, lower_word, [](char c, char w) { return IsAlpha(c) && (c | 0x20) == w; });
}

// "_" may stand only between two digits, or between a prefix of the base (of `prefix` characters) and a
// digit.
bool UnderscoresFit(std::string_view number, bool hex, size_t prefix) {
  // A prefix counts as a digit, so "0x_1" passes, while "_1" without one fails at its first
  // character.
  char last = prefix > 0 ? '0' : '^';  // '0' after a digit, '_' after an underscore, '!' after anything else
  for (const char c : number.substr(prefix)) {
    if (IsDigit(c) || (hex && IsHexDigit(c))) {
      last = '0';
    } else if (c == '_') {
      if (last != '0') return false;
      last = '_';
    } else if (last == '_') {
      // An underscore before a point, a sign or an exponent letter, as in "1_.5".
      return false;
    } else {
      last = '!';
    }
  }
  return last != '_';
}

// Whether the whole text, which has no sign, is a decimal or a hexadecimal number of Go; a hexadecimal one
// must have its exponent.
bool IsGoFloat(std::string_view number) {
  const bool hex = number.size() > 2 && number[0] == '0' && (number[1] | 0x20) == 'x';
  size_t at = hex ? 2 : 0;
  bool dot = false, digits = false;
  // Underscores are passed over here and judged at the end, because their rule depends on both
  // neighbours. A second point stops the scan and so fails the last check.
  for (; at < number.size(); ++at) {
    const char c = number[at];
    if (c == '.' && !dot) {
      dot = true;
    } else if (hex ? IsHexDigit(c) : IsDigit(c)) {
      digits = true;
    } else if (c != '_') {
      break;
    }
  }
  // A point alone, or "0x.p1", has no digit to give it a value.
  if (!digits) return false;
  // In hexadecimal "e" is a digit, so "p" marks the exponent there. "0x1.8p3" stops here at the p,
  // and stands for 1.5 times 2 to the 3rd, which is 12.
  if (at < number.size() && (number[at] | 0x20) == (hex ? 'p' : 'e')) {
    ++at;
    if (at < number.size() && (number[at] == '+' || number[at] == '-')) ++at;
    if (at == number.size() || !IsDigit(number[at])) return false;
    at = std::min(number.find_first_not_of("0123456789_", at), number.size());
  } else if (hex) {
    return false;
  }
  return at == number.size() && (!Contains(number, "_") || UnderscoresFit(number, hex, hex ? 2 : 0));
}

}  // namespace

std::string_view Trim(std::string_view text, std::string_view characters) {
  return TrimRight(TrimLeft(text, characters), characters);
}

std::string_view TrimLeft(std::string_view text, std::string_view characters) {
  // When nothing but `characters` is found the position is npos, and the minimum turns it into the
  // end of the text, where substr would otherwise throw.
  return text.substr(std::min(text.find_first_not_of(characters), text.size()));
}

std::string_view TrimRight(std::string_view text, std::string_view characters) {
  // With nothing to keep, npos + 1 wraps to 0 and the result is empty.
  return text.substr(0, text.find_last_not_of(characters) + 1);
}

std::string_view TrimPrefix(std::string_view text, std::string_view prefix) {
  return text.starts_with(prefix) ? text.substr(prefix.size()) : text;
}

std::string_view TrimSuffix(std::string_view text, std::string_view suffix) {
  return text.ends_with(suffix) ? text.substr(0, text.size() - suffix.size()) : text;
}

std::optional<std::pair<std::string_view, std::string_view>> Cut(std::string_view text,
                                                                 std::string_view separator) {
  const size_t at = text.find(separator);
  if (at == std::string_view::npos) return std::nullopt;
  return std::pair(text.substr(0, at), text.substr(at + separator.size()));
}

Strings Split(std::string_view text, std::string_view separator, size_t limit) {
  Strings pieces;
  // An empty separator would be found at 0 for ever without shortening the text, so it skips the
  // loop. With limit 2, "a,b,c" gives "a" and "b,c"; limits 0 and 1 both give the whole text.
  while (!separator.empty() && pieces.size() + 1 < limit) {
    const auto halves = Cut(text, separator);
    if (!halves) break;
    pieces.emplace_back(halves->first);
    text = halves->second;
  }
  pieces.emplace_back(text);
  return pieces;
}

Strings SplitWords(std::string_view text) {
  Strings words;
  while (!(text = TrimLeft(text)).empty()) {
    words.emplace_back(text.substr(0, text.find_first_of(kWhiteSpace)));
    text.remove_prefix(words.back().size());
  }
  return words;
}

Strings SplitLines(std::string_view text) {
  // Split would make one empty line of an empty text. Otherwise one final line feed is dropped, so
  // "a\n\n" gives "a" and an empty line.
  if (text.empty()) return {};
  Strings lines = Split(TrimSuffix(text, "\n"), "\n");
  for (std::string& line : lines) {
    if (line.ends_with('\r')) line.pop_back();
  }
  return lines;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string replaced;
  while (!from.empty()) {
    const auto halves = Cut(text, from);
    if (!halves) break;
    // The search goes on behind the match and never looks at what was put in, so `to` may contain
    // `from`.
    replaced.append(halves->first).append(to);
    text = halves->second;
  }
  replaced.append(text);
  return replaced;
}

std::string ShellWord(std::string_view text) {
  const auto is_plain = [](char c) { return IsAlnum(c) || Contains("%+,-./:=@_", std::string_view(&c, 1)); };
  if (!text.empty() && std::ranges::all_of(text, is_plain)) return std::string(text);
  // Nothing can be escaped inside single quotes, so a quote closes them, stands escaped, and opens
  // them again: it's becomes 'it'\''s'. An empty text becomes '', as it would otherwise vanish
  // from the command.
  return "'" + ReplaceAll(text, "'", R"('\'')") + "'";
}

std::string ShownText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The 0 at the end of the text matches none of the pairs below, so a last byte is judged
    // alone.
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (byte == 0x1b) {
      shown += "^[";
    } else if (byte == '\v') {
      shown += '\t';
    } else if (byte == '\f' || byte == '\r') {
      shown += '\n';
      if (byte == '\r' && next == '\n') ++i;
    } else if (byte == 0xc2 && next >= 0x80 && next <= 0x9f) {
      static constexpr char kHex[] = "0123456789abcdef";
      shown.append("\\u00").append(1, kHex[next >> 4]).append(1, kHex[next & 0xf]);
      ++i;
    } else {
      shown += text[i];
    }
  }
  return shown;
}

std::string Repeat(std::string_view text, size_t count) {
  std::string repeated;
  repeated.reserve(text.size() * count);
  for (size_t i = 0; i < count; ++i) repeated += text;
  return repeated;
}

std::string ToLower(std::string_view text) {
  if (!IsAscii(text)) return MapRunes(text, utf8proc_tolower);
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  }
  return lower;
}

std::string ToUpper(std::string_view text) {
  // utf8proc alone among case tables gives the sharp s a capital.
  return MapRunes(text, [](utf8proc_int32_t code) { return code == U'ß' ? code : utf8proc_toupper(code); });
}

bool EqualFold(std::string_view a, std::string_view b) { return ToLower(a) == ToLower(b); }

const std::string& ValueOf(const StringMap& map, std::string_view key) {
  // Static, because the caller gets a reference that must outlive this call.
  static const std::string kNone;
  const auto found = map.find(key);
  return found == map.end() ? kNone : found->second;
}

// As Go's strconv with base 0: the base comes from a prefix of the text as it is written, and only then may
// "_" stand between the digits.
std::optional<uint64_t> ParseUint(std::string_view text, int base) {
  if (base != 0) return ParseWhole<uint64_t>(text, base);
  const std::string lower = ToLower(text);
  std::string_view digits = lower;
  int radix = 10;
  size_t prefix = 0;
  // "017" is read in base 8 as 15, and "0x1f" in base 16 as 31. "0x" alone is too short for a
  // prefix, stays octal, and fails on its x.
  if (lower.starts_with('0')) {
    radix = 8;
    prefix = 1;
    for (const auto& [letter, letter_radix] : {std::pair('x', 16), {'o', 8}, {'b', 2}}) {
      if (lower.size() >= 3 && lower[1] == letter) radix = letter_radix, prefix = 2;
    }
    // "0" is a whole octal number.
    if (lower.size() == 1) return 0;
  }
  digits.remove_prefix(prefix);
  if (Contains(digits, "_")) {
    // This looks at the text with its prefix still on, since "0x_1" and "0_7" are allowed because
    // of what stands before the underscore. from_chars knows no underscores, so they are removed
    // afterwards.
    if (!UnderscoresFit(lower, radix == 16 && prefix == 2, prefix == 2 ? 2 : 0)) return std::nullopt;
    return ParseWhole<uint64_t>(ReplaceAll(digits, "_", ""), radix);
  }
  return ParseWhole<uint64_t>(digits, radix);
}

std::optional<int64_t> ParseInt(std::string_view text, int base) {
  const bool negative = text.starts_with('-');
  // One sign is taken off; a second one, as in "+-5", reaches ParseUint and is refused there.
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  const std::optional<uint64_t> magnitude = ParseUint(text, base);
  // The negative side reaches one further: 9223372036854775808 fits only with a minus sign.
  if (!magnitude || *magnitude > uint64_t{INT64_MAX} + (negative ? 1 : 0)) return std::nullopt;
  // The subtraction is unsigned, so it wraps where negating the smallest int64_t would overflow.
  return static_cast<int64_t>(negative ? 0 - *magnitude : *magnitude);
}

// Meant for a text that ParseInt has refused; one that it accepts would be called out of range.
std::string_view ParseIntFailure(std::string_view text, int base) {
  // A text that only overflows still parses with each of its digits read as a zero.
  std::string zeros = ToLower(text);
  size_t start = zeros.starts_with('-') || zeros.starts_with('+') ? 1 : 0;
  int radix = base;
  if (base == 0) {
    const std::string prefix = zeros.substr(start, 2);
    if (prefix == "0x" || prefix == "0o" || prefix == "0b") {
      radix = prefix == "0x" ? 16 : prefix == "0o" ? 8 : 2;
      start += 2;
    } else {
      radix = prefix.starts_with('0') ? 8 : 10;
    }
  }
  for (size_t i = start; i < zeros.size(); ++i) {
    const char c = zeros[i];
    // What is no digit gets the value `radix` and so stays as it is. In base 10, "12a" becomes
    // "00a", which still fails, while twenty nines become twenty zeros, which parse.
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'z' ? c - 'a' + 10 : radix;
    if (digit < radix) zeros[i] = '0';
  }
  return ParseInt(zeros, base) ? "value out of range" : "invalid syntax";
}

std::optional<double> ParseFloat(std::string_view text) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const bool negative = text.starts_with('-');
  const std::string_view number = negative || text.starts_with('+') ? text.substr(1) : text;
  if (IsWordOf(number, "inf") || IsWordOf(number, "infinity")) return negative ? -kInfinity : kInfinity;
  // Compared with its sign still on, so "-nan" gives nothing although "-inf" is a number.
  if (IsWordOf(text, "nan")) return std::numeric_limits<double>::quiet_NaN();
  // Must come before strtod_l, which by itself would skip leading blanks and stop quietly at
  // trailing characters.
  if (!IsGoFloat(number)) return std::nullopt;
  // strtod rounds hexadecimal digits as well as decimal ones, and goes to zero rather than failing; its
  // locale is fixed here, for a decimal point that is always ".".
  static const locale_t kPlain = newlocale(LC_NUMERIC_MASK, "C", nullptr);
  const double value = strtod_l(ReplaceAll(text, "_", "").c_str(), nullptr, kPlain);
  // An overflow such as "1e999"; an infinity that was spelled out has already returned above.
  if (std::isinf(value)) return std::nullopt;
  return value;
}

std::optional<bool> ParseBool(std::string_view text) {
  for (std::string_view word : {"1", "t", "T", "true", "True", "TRUE"}) {
    if (text == word) return true;
  }
  for (std::string_view word : {"0", "f", "F", "false", "False", "FALSE"}) {
    if (text == word) return false;
  }
  return std::nullopt;
}

}  // namespace quarx
