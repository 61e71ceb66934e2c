#include "lib/base/format.h"

#include <charconv>
#include <cmath>

#include "lib/base/utf8.h"

namespace quarx {
namespace {

// The characters that have a one-letter escape, and those letters.
constexpr std::string_view kEscaped = "\a\b\f\n\r\t\v\\";
constexpr std::string_view kEscapeLetters = "abfnrtv\\";

// Appends what the escape at the front of `rest` (after its backslash) stands for, and consumes it.
bool ReadEscape(std::string_view& rest, char quote, std::string& text) {
  if (rest.empty()) return false;
  const char letter = rest.front();
  if (const size_t at = kEscapeLetters.find(letter); at != std::string_view::npos || letter == quote) {
    text += letter == quote ? quote : kEscaped[at];
    rest.remove_prefix(1);
    return true;
  }
  const bool octal = IsDigit(letter);
  const size_t digits = octal ? 3 : letter == 'x' ? 2 : letter == 'u' ? 4 : letter == 'U' ? 8 : 0;
  if (!octal) rest.remove_prefix(1);
  const std::optional<uint64_t> code = ParseUint(rest.substr(0, digits), octal ? 8 : 16);
  if (!code || rest.size() < digits) return false;
  rest.remove_prefix(digits);
  if (digits < 4) {
    text += static_cast<char>(*code);
    return *code <= 0xFF;
  }
  AppendRune(text, static_cast<char32_t>(*code));
  return *code <= 0x10FFFF && (*code < 0xD800 || *code > 0xDFFF);
}

std::string Scientific(double number) {
  char buffer[32];
  return {buffer, std::to_chars(buffer, std::end(buffer), number, std::chars_format::scientific).ptr};
}

}  // namespace

std::string Quote(std::string_view text) {
  std::string quoted = "\"";
  while (!text.empty()) {
    const Rune rune = DecodeRune(text);
    const char first = text.front();
    if (const size_t at = kEscaped.find(first); at != std::string_view::npos || first == '"') {
      quoted += {'\\', first == '"' ? '"' : kEscapeLetters[at]};
    } else if (rune.valid && IsPrintable(rune.code)) {
      quoted += text.substr(0, rune.size);
    } else if (rune.size == 1) {
      quoted += fmt::format("\\x{:02x}", static_cast<unsigned char>(first));
    } else if (rune.code <= 0xFFFF) {
      quoted += fmt::format("\\u{:04x}", static_cast<uint32_t>(rune.code));
    } else {
      quoted += fmt::format("\\U{:08x}", static_cast<uint32_t>(rune.code));
    }
    text.remove_prefix(rune.size);
  }
  return quoted + '"';
}

std::optional<std::string> Unquote(std::string_view literal) {
  if (literal.size() < 2 || literal.front() != literal.back()) return std::nullopt;
  const char quote = literal.front();
  std::string_view rest = literal.substr(1, literal.size() - 2);
  if (quote == '`') return Contains(rest, "`") ? std::nullopt : std::optional(ReplaceAll(rest, "\r", ""));
  if (quote != '"' && quote != '\'') return std::nullopt;

  std::string text;
  while (!rest.empty()) {
    const char c = rest.front();
    rest.remove_prefix(1);
    if (c == quote || c == '\n') return std::nullopt;
    if (c != '\\') {
      text += c;
    } else if (!ReadEscape(rest, quote, text)) {
      return std::nullopt;
    }
  }
  if (quote == '\'' && CountRunes(text) != 1) return std::nullopt;
  return text;
}

std::string FormatFloat(double number) {
  const double size = std::fabs(number);
  const bool needs_exponent = std::isfinite(number) && size != 0 && (size < 1e-4 || size >= 1e6);
  return needs_exponent ? Scientific(number) : FormatDecimal(number);
}

std::string FormatDecimal(double number) {
  if (std::isnan(number)) return "NaN";
  if (std::isinf(number)) return number > 0 ? "+Inf" : "-Inf";
  // The fixed format of to_chars would spell out the binary value of a large number, not its shortest digits.
  const Strings halves = Split(Scientific(std::fabs(number)), "e");
  std::string digits = ReplaceAll(halves[0], ".", "");
  const int64_t point = ParseInt(halves[1]).value() + 1;
  if (point <= 0) {
    digits.insert(0, "0." + std::string(-point, '0'));
  } else if (point < std::ssize(digits)) {
    digits.insert(point, ".");
  } else {
    digits.resize(point, '0');
  }
  return std::signbit(number) ? "-" + digits : digits;
}

std::string FormatList(const Strings& items) { return "[" + Join(items, " ") + "]"; }

std::string FormatMap(const StringMap& entries) {
  Strings pairs;
  for (const auto& [key, value] : entries) pairs.push_back(key + ":" + value);
  return "map" + FormatList(pairs);
}

}  // namespace quarx
