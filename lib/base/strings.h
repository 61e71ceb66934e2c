// Everyday operations on texts and on small collections of them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace quarx {

using Strings = std::vector<std::string>;

// A sorted map that can be searched with any kind of text.
template <class T>
using Map = std::map<std::string, T, std::less<>>;
using StringMap = Map<std::string>;

inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsAlpha(char c) { return IsLower(c) || IsUpper(c); }
constexpr bool IsAlnum(char c) { return IsAlpha(c) || IsDigit(c); }
constexpr bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The Trim family and Cut give views into their argument.
std::string_view Trim(std::string_view text, std::string_view characters = kWhiteSpace);
std::string_view TrimLeft(std::string_view text, std::string_view characters = kWhiteSpace);
std::string_view TrimRight(std::string_view text, std::string_view characters = kWhiteSpace);
std::string_view TrimPrefix(std::string_view text, std::string_view prefix);
std::string_view TrimSuffix(std::string_view text, std::string_view suffix);

// The text before and after the first separator; nothing when there is none.
std::optional<std::pair<std::string_view, std::string_view>> Cut(std::string_view text,
                                                                 std::string_view separator);

// Always one piece more than there are separators, so the empty text gives one empty piece. With a
// limit, the last piece holds the rest.
Strings Split(std::string_view text, std::string_view separator, size_t limit = SIZE_MAX);

// The words between runs of white space.
Strings SplitWords(std::string_view text);

// The lines without their endings; a final line feed does not begin another line.
Strings SplitLines(std::string_view text);

template <class Range = Strings>
std::string Join(const Range& pieces, std::string_view separator) {
  std::string joined;
  std::string_view gap;
  for (const auto& piece : pieces) {
    joined.append(std::exchange(gap, separator)).append(piece);
  }
  return joined;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
// The text as one word of a POSIX shell: as it is where the shell would read nothing into it, else in
// single quotes.
std::string ShellWord(std::string_view text);
std::string Repeat(std::string_view text, size_t count);

// A text from elsewhere with nothing in it that a terminal takes for the start of a control sequence, for
// what the user reads whole, such as an error, a warning, a log line, a diff or an embedded document: ESC
// shown as "^[", the 8-bit controls U+0080 to U+009F as "\u0080" to "\u009f" (a terminal takes U+009B for
// ESC "["), a vertical tab as a tab, and the line breaks "\r\n", "\r" and "\f" as "\n". The other controls
// pass: a terminal obeys BS, BEL and DEL, but none of them begins a sequence. A text without controls but
// tabs and line feeds, as the program words its own messages, stays as it is.
std::string ShownText(std::string_view text);

// These map all of Unicode, and leave bytes that are not UTF-8 alone.
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool EqualFold(std::string_view a, std::string_view b);

inline bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

template <class T, class Item>
bool Contains(const std::vector<T>& items, const Item& wanted) {
  for (const T& item : items) {
    if (item == wanted) return true;
  }
  return false;
}

// The value under `key`, or the empty text.
const std::string& ValueOf(const StringMap& map, std::string_view key);

template <class AnyMap>
Strings Keys(const AnyMap& map) {
  Strings keys;
  for (const auto& [key, value] : map) keys.emplace_back(key);
  return keys;
}

// The first item whose member `name` is the given one, or null.
template <class Range>
auto* FindByName(Range& items, std::string_view name) {
  for (auto& item : items) {
    if (item.name == name) return &item;
  }
  return decltype(&*std::begin(items)){};
}

// These take the whole text or give nothing: no blanks, no trailing characters, no overflow.
// Base 0 reads the prefixes 0x, 0o, 0b and 0, and allows "_" between digits.
std::optional<int64_t> ParseInt(std::string_view text, int base = 10);
std::optional<uint64_t> ParseUint(std::string_view text, int base = 10);
// Why ParseInt gave nothing for the text, in the words of Go's strconv: "value out of range" for a whole
// number that does not fit, "invalid syntax" for anything else.
std::string_view ParseIntFailure(std::string_view text, int base = 10);
// As Go's strconv.ParseFloat reads a float64: decimal and hexadecimal forms ("0x1.8p3"), "_" between digits,
// and "inf", "infinity" and "nan" in any case. A number too large gives nothing, one too small rounds to
// zero.
std::optional<double> ParseFloat(std::string_view text);
// 1, t, T, true, True, TRUE and their opposites.
std::optional<bool> ParseBool(std::string_view text);

}  // namespace quarx
