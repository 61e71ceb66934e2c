#include "lib/cue/literal.h"

#include "lib/base/error.h"
#include "lib/base/utf8.h"

namespace quarx::cue {
namespace {

int BaseOf(std::string_view literal) {
  if (literal.starts_with("0x") || literal.starts_with("0X")) return 16;
  if (literal.starts_with("0o")) return 8;
  return literal.starts_with("0b") ? 2 : 10;
}

// Cuts a suffix such as "K" or "Mi" from the literal and gives its factor.
std::optional<Number> TakeMultiplier(std::string_view& literal) {
  const std::string_view rest = TrimSuffix(literal, "i");
  const size_t power = std::string_view("KMGTP").find(rest.back());
  if (power == std::string_view::npos) return std::nullopt;
  const int64_t base = rest.size() < literal.size() ? 1024 : 1000;
  int64_t factor = base;
  for (size_t i = 0; i < power; ++i) factor *= base;
  literal = rest.substr(0, rest.size() - 1);
  return Number(factor);
}

std::optional<Datum> ReadDigits(std::string_view literal) {
  if (const int base = BaseOf(literal); base != 10) {
    const std::optional<Number> number = Number::ParseInteger(literal.substr(2), base);
    return number ? std::optional(Datum::Int(*number)) : std::nullopt;
  }
  const std::optional<Number> multiplier = TakeMultiplier(literal);
  const std::optional<Number> number = Number::Parse(literal);
  // A multiplier follows digits and a point alone: 1.5Ki, not 1e3K.
  if (!number || (multiplier && literal.find_first_of("eE") != std::string_view::npos)) return std::nullopt;
  if (multiplier) {
    const Number product = *number * *multiplier;
    if (!product.IsInteger()) throw Error("number cannot be represented as int");
    return Datum::Int(product.Round(Rounding::kTowardZero));
  }
  if (literal.find_first_of(".eE") != std::string_view::npos) return Datum::Float(*number);
  if (literal.size() > 1 && literal.starts_with('0')) return std::nullopt;
  return Datum::Int(*number);
}

uint64_t TakeCode(std::string_view& raw, size_t digits, int base, uint64_t highest) {
  const std::optional<uint64_t> code = ParseUint(raw.substr(0, digits), base);
  if (raw.size() < digits || !code || *code > highest) throw Error("invalid escape sequence");
  raw.remove_prefix(digits);
  return *code;
}

constexpr uint64_t kHighestRune = 0x10FFFF;

bool IsSurrogate(uint64_t code, uint64_t first) { return code >= first && code < first + 0x400; }

// The code of a \u or \U escape whose letter has been read.
uint64_t TakeRuneCode(std::string_view& raw, char letter) {
  return TakeCode(raw, letter == 'u' ? 4 : 8, 16, kHighestRune);
}

// Decodes a \u or \U escape whose letter has been read, and tells whether it stands for a whole rune. Half of
// a surrogate pair stands only as the first of two escapes that make a whole pair; a rune is never written in
// halves.
bool TakeRune(std::string_view& raw, char letter, std::string_view escape, std::string& text) {
  constexpr uint64_t kHighSurrogates = 0xD800;
  constexpr uint64_t kLowSurrogates = 0xDC00;
  uint64_t code = TakeRuneCode(raw, letter);
  if (IsSurrogate(code, kLowSurrogates)) return false;
  if (IsSurrogate(code, kHighSurrogates)) {
    const char next = raw.starts_with(escape) && raw.size() > escape.size() ? raw[escape.size()] : '\0';
    if (next != 'u' && next != 'U') return false;
    raw.remove_prefix(escape.size() + 1);
    const uint64_t low = TakeRuneCode(raw, next);
    if (!IsSurrogate(low, kLowSurrogates)) return false;
    code = 0x10000 + ((code - kHighSurrogates) << 10) + (low - kLowSurrogates);
  }
  AppendRune(text, static_cast<char32_t>(code));
  return true;
}

enum class Escaped { kWhole, kHalfOfAPair };

// Decodes the escape whose backslash, and the "#" after it, have been read.
Escaped TakeEscape(std::string_view& raw, const Quoting& quoting, std::string& text) {
  constexpr std::string_view kLetters = "abfnrtv/\\";
  constexpr std::string_view kMeanings = "\a\b\f\n\r\t\v/\\";
  if (raw.empty()) throw Error("invalid escape sequence");
  const char letter = raw.front();
  const Kinds kind = quoting.kind;
  // A quote is escaped only in the literals that it closes.
  if (letter == (kind == kString ? '"' : '\'')) {
    raw.remove_prefix(1);
    text += letter;
    return Escaped::kWhole;
  }
  if (kind == kBytes && IsDigit(letter)) {
    text += static_cast<char>(TakeCode(raw, 3, 8, UINT8_MAX));
    return Escaped::kWhole;
  }
  raw.remove_prefix(1);
  if (const size_t index = kLetters.find(letter); index != std::string_view::npos) {
    text += kMeanings[index];
  } else if (letter == 'u' || letter == 'U') {
    if (!TakeRune(raw, letter, quoting.escape, text)) return Escaped::kHalfOfAPair;
  } else if (letter == 'x' && kind == kBytes) {
    text += static_cast<char>(TakeCode(raw, 2, 16, UINT8_MAX));
  } else {
    throw Error("unknown escape sequence");
  }
  return Escaped::kWhole;
}

void TakeIndentation(std::string_view& raw, std::string_view indentation) {
  if (raw.starts_with(indentation)) {
    raw.remove_prefix(indentation.size());
  } else if (!raw.starts_with('\n') && !raw.starts_with("\r\n")) {
    throw Error("line is not indented as the closing quotes are");
  }
}

}  // namespace

Datum ReadNumber(std::string_view literal) {
  // A "_" stands before a digit, so never before another "_", a point, an exponent or a multiplier, nor last.
  const bool hexadecimal = BaseOf(literal) == 16;
  for (size_t at = literal.find('_'); at != std::string_view::npos; at = literal.find('_', at + 1)) {
    const char next = at + 1 < literal.size() ? literal[at + 1] : '\0';
    const bool letter = hexadecimal && std::string_view("abcdefABCDEF").find(next) != std::string_view::npos;
    if (!IsDigit(next) && !letter) throw Error("illegal '_' in number");
  }
  std::optional<Datum> number = ReadDigits(ReplaceAll(literal, "_", ""));
  if (!number) throw Error("illegal number {}", literal);
  return *std::move(number);
}

// A malformed escape anywhere in the literal is named before half of a surrogate pair.
std::string ReadText(std::string_view raw, const Quoting& quoting) {
  std::string text;
  bool halves = false;
  while (!raw.empty()) {
    if (raw.starts_with(quoting.escape)) {
      raw.remove_prefix(quoting.escape.size());
      if (raw.starts_with('\n')) {
        raw.remove_prefix(1);
        TakeIndentation(raw, quoting.indentation);
      } else {
        halves |= TakeEscape(raw, quoting, text) == Escaped::kHalfOfAPair;
      }
      continue;
    }
    const char c = raw.front();
    raw.remove_prefix(1);
    if (c != '\r') text += c;
    if (c == '\n') TakeIndentation(raw, quoting.indentation);
  }
  if (halves) throw Error("invalid string: unmatched surrogate pair");
  return text;
}

}  // namespace quarx::cue
