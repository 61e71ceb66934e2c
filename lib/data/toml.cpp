// toml++ reads. Writing is done here, since charts depend on the layout that Helm gives it.
#include "lib/data/toml.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include <toml++/toml.h>

#include "lib/base/error.h"
#include "lib/base/format.h"
#include "lib/base/utf8.h"
#include "lib/data/extent.h"

namespace quarx::data {
namespace {

std::string QuoteToml(std::string_view text) {
  // The two texts run in step: a tab is at 3 in the first, and 3 in the second is "t". An addition
  // to one needs its partner at the same place in the other.
  constexpr std::string_view kEscaped = "\"\\\b\t\n\f\r";
  constexpr std::string_view kLetters = "\"\\btnfr";
  if (!IsValidUtf8(text)) throw Error("toml: cannot encode a text that is not UTF-8");
  std::string out = "\"";
  for (const char c : text) {
    if (const size_t index = kEscaped.find(c); index != std::string_view::npos) {
      out += {'\\', kLetters[index]};
    } else if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) {
      out += fmt::format("\\u{:04x}", static_cast<int>(c));
    } else {
      out += c;
    }
  }
  return out + '"';
}

std::string Key(std::string_view key) {
  // A key such as "a.b" has to be quoted, or it would read as b inside a. So does the empty key.
  const bool bare =
      !key.empty() && std::ranges::all_of(key, [](char c) { return IsAlnum(c) || c == '_' || c == '-'; });
  return bare ? std::string(key) : QuoteToml(key);
}

// An empty list has no item to put under a heading and is written as [], and a list that mixes
// objects with other values is written inline.
bool IsTableList(const Value& value) {
  return value.is_array() && !value.get_array().empty() &&
         std::ranges::all_of(value.get_array(), &Value::is_object);
}

bool IsSection(const Value& value) { return value.is_object() || IsTableList(value); }

// Plain keys must come before the sections. TOML has no null, so those entries are left out.
std::vector<const Object::value_type*> OrderedEntries(const Object& table) {
  auto entries = SortedEntries(table);
  std::erase_if(entries, [](const auto* entry) { return entry->value().is_null(); });
  // Stable, so both halves stay sorted. A plain key after a heading would belong to that heading's
  // table.
  std::ranges::stable_partition(entries, [](const auto* entry) { return !IsSection(entry->value()); });
  return entries;
}

// Beyond this length the digits of a float give way to an exponent, with which FormatFloat writes every
// number that needs that many. toml++ refuses a number of more than 126 characters.
constexpr size_t kLongestReadableDigits = 32;

std::string FloatText(double number, TomlNumbers numbers) {
  // fmt's "inf", "-inf" and "nan" are also TOML's spellings.
  if (!std::isfinite(number)) return fmt::format("{}", number);
  std::string digits = FormatDecimal(number);
  if (numbers == TomlNumbers::kReadable && digits.size() > kLongestReadableDigits) {
    digits = FormatFloat(number);
  }
  // Without a point or an exponent the text would read back as an integer, so "3" becomes "3.0".
  return digits.find_first_of(".e") != std::string::npos ? digits : digits + ".0";
}

std::string Inline(const Value& value, TomlNumbers numbers) {
  // Reached for items of lists and for a bare null; null entries of tables are gone by then,
  // through OrderedEntries.
  if (value.is_null()) throw Error("toml: cannot encode array with nil element");
  if (value.is_string()) return QuoteToml(value.get_string());
  if (value.is_double()) return FloatText(value.get_double(), numbers);
  if (numbers == TomlNumbers::kReadable && value.is_uint64() &&
      value.get_uint64() > uint64_t{std::numeric_limits<int64_t>::max()}) {
    throw Error("toml: cannot encode {}, beyond the integers of 64 bits with a sign", value.get_uint64());
  }
  Strings parts;
  if (value.is_array()) {
    for (const Value& item : value.get_array()) parts.push_back(Inline(item, numbers));
    return "[" + Join(parts, ", ") + "]";
  }
  // Booleans and integers are what is left here, and FormatValue writes them as TOML does.
  if (!value.is_object()) return FormatValue(value);
  for (const auto* entry : OrderedEntries(value.get_object())) {
    parts.push_back(Key(entry->key()) + " = " + Inline(entry->value(), numbers));
  }
  return "{" + Join(parts, ", ") + "}";
}

// `prefix` is the path so far with a dot at its end, empty at the top, and `margin` grows by two
// spaces a level. {a: {b: {c: 1}}} gives "[a]", then "  [a.b]", then "    c = 1".
void AppendTable(std::string& out, const Object& table, const std::string& prefix, const std::string& margin,
                 TomlNumbers numbers) {
  for (const auto* entry : OrderedEntries(table)) {
    const Value& value = entry->value();
    const std::string path = prefix + Key(entry->key());
    const auto append_section = [&](const Value& section, std::string_view heading, bool spaced) {
      // A blank line goes before top-level tables and before items of table lists, but not at the
      // start of the document.
      out += fmt::format("{}{}{}\n", spaced && !out.empty() ? "\n" : "", margin, heading);
      // Every heading repeats its whole path, so a small document can ask for a vast text.
      if (out.size() > kCopyBudget) throw Error("toml: the document is too large");
      AppendTable(out, section.get_object(), path + ".", margin + "  ", numbers);
    };
    if (value.is_object()) {
      append_section(value, "[" + path + "]", prefix.empty());
    } else if (IsTableList(value)) {
      for (const Value& item : value.get_array()) append_section(item, "[[" + path + "]]", true);
    } else {
      out += fmt::format("{}{} = {}\n", margin, Key(entry->key()), Inline(value, numbers));
    }
  }
}

// The length of the string or the comment at the front of `rest`.
size_t OpaqueLength(std::string_view rest) {
  // Stops before the line break, so that CheckDottedKeys still sees it and resets its count.
  if (rest.front() == '#') return std::min(rest.find('\n'), rest.size());
  const char quote = rest.front();
  // An empty string "" does not begin with three quotes, so it gets a fence of one and ends at the
  // second.
  const std::string fence(rest.starts_with(std::string(3, quote)) ? 3 : 1, quote);
  size_t end = fence.size();
  while (end < rest.size() && !rest.substr(end).starts_with(fence)) {
    // A backslash escapes in double quotes only. The step of two may pass the end of an unfinished
    // string, which the bound in the return makes good.
    end += quote == '"' && rest[end] == '\\' ? 2 : 1;
  }
  // The content of a long string may end in quotes.
  return std::min(fence.size() == 1 ? end + 1 : rest.find_first_not_of(quote, end), rest.size());
}

// toml++ bounds the nesting of brackets but not that of dotted keys, and frees its tables by recursion.
void CheckDottedKeys(std::string_view text) {
  constexpr size_t kMaxDots = 32;
  for (size_t dots = 0; !text.empty();) {
    const char c = text.front();
    // The count covers one key or value at a time. Dots in strings and comments do not count,
    // since those are skipped whole.
    if (c == '=' || c == ',' || c == '\n') dots = 0;
    if (c == '.' && ++dots > kMaxDots) throw Error("toml: a key is nested too deeply");
    text.remove_prefix(c == '#' || c == '"' || c == '\'' ? OpaqueLength(text) : 1);
  }
}

Value FromNode(const toml::node& node, size_t depth) {
  if (depth > kMaxDepth) throw Error("toml: the document is nested too deeply");
  if (const toml::table* table = node.as_table()) {
    Object entries;
    for (const auto& [key, value] : *table) entries.emplace(key.str(), FromNode(value, depth + 1));
    return entries;
  }
  if (const toml::array* array = node.as_array()) {
    Array items;
    for (const toml::node& item : *array) items.push_back(FromNode(item, depth + 1));
    return items;
  }
  if (const auto* text = node.as_string()) return Value(text->get());
  if (const auto* integer = node.as_integer()) return integer->get();
  if (const auto* real = node.as_floating_point()) return real->get();
  if (const auto* truth = node.as_boolean()) return truth->get();
  // Dates, times and the two together are what remains, and toml++ prints them in TOML's own form.
  std::ostringstream moment;
  moment << toml::node_view(node);
  return Value(moment.str());
}

}  // namespace

Object ParseToml(std::string_view text) {
  // Has to come before the parse, which would already build the deep tables.
  CheckDottedKeys(text);
  try {
    return std::move(FromNode(toml::parse(text), 0).get_object());
  } catch (const toml::parse_error& error) {
    throw Error("toml: line {}: {}", error.source().begin.line, error.description());
  }
}

std::string ToToml(const Value& value, TomlNumbers numbers) {
  // A bare value gives just its text, such as 5 or [1, 2], with no line break after it.
  if (!value.is_object()) return Inline(value, numbers);
  std::string out;
  AppendTable(out, value.get_object(), "", "", numbers);
  return out;
}

}  // namespace quarx::data
