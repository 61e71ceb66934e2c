#include "lib/data/jsonpath_parser.h"

#include "lib/base/error.h"
#include "lib/base/format.h"
#include "lib/base/utf8.h"

namespace quarx::data {
namespace {

using namespace jsonpath;
using Actions = std::vector<JsonPath::Action>;

constexpr size_t kMaxNesting = 50;
constexpr size_t kNowhere = std::string_view::npos;
constexpr std::string_view kWordEnds = " \t\r\n.,[]$@{}";
constexpr std::string_view kComparing = "!<>=";

// The first of `characters` from `at` on that no backslash precedes.
size_t FindUnescaped(std::string_view text, std::string_view characters, size_t at = 0) {
  for (; at < text.size(); at += text[at] == '\\' ? 2 : 1) {
    if (characters.find(text[at]) != kNowhere) return at;
  }
  return kNowhere;
}

size_t FindClosingQuote(std::string_view text, size_t opening) {
  const size_t closing = FindUnescaped(text, text.substr(opening, 1), opening + 1);
  if (closing == kNowhere) throw Error("unterminated quoted string");
  return closing;
}

size_t FindUnquoted(std::string_view text, std::string_view characters) {
  const std::string stops = std::string(characters) + "\"'";
  size_t at = FindUnescaped(text, stops);
  while (at != kNowhere && characters.find(text[at]) == kNowhere) {
    at = FindUnescaped(text, stops, FindClosingQuote(text, at) + 1);
  }
  return at;
}

std::string_view Take(std::string_view& text, size_t size) {
  const std::string_view taken = text.substr(0, size);
  text.remove_prefix(taken.size());
  return taken;
}

bool Skip(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// Takes the text up to `closer`, and the closer.
std::string_view TakeEnclosed(std::string_view& text, std::string_view closer, std::string_view complaint) {
  const std::string_view inside = Take(text, FindUnquoted(text, closer.substr(0, 1)));
  if (!Skip(text, closer)) throw Error(std::string(complaint));
  return inside;
}

Step TakeKey(std::string_view& text) {
  const std::string_view name = Take(text, FindUnescaped(text, kWordEnds));
  if (name == "*") return {Children{}};
  return {Key{ReplaceAll(name, "\\", "")}};
}

Value TakeQuoted(std::string_view& text) {
  std::string literal(Take(text, FindClosingQuote(text, 0) + 1));
  if (literal.front() == '\'') {
    const std::string inside = literal.substr(1, literal.size() - 2);
    literal = '"' + ReplaceAll(ReplaceAll(inside, "\\'", "'"), "\"", "\\\"") + '"';
  }
  const auto unquoted = Unquote(literal);
  if (!unquoted) throw Error("unquote string {} error invalid syntax", literal);
  return boost::json::string(*unquoted);
}

Value TakeLiteral(std::string_view& text) {
  const char first = text.front();
  if (first == '"' || first == '\'') return TakeQuoted(text);
  if (IsDigit(first) || first == '+' || first == '-') {
    const std::string_view digits = Take(text, text.find_first_not_of("0123456789.", 1));
    if (const auto number = ParseInt(digits)) return *number;
    if (const auto number = ParseFloat(digits)) return *number;
    throw Error("cannot parse number {}", digits);
  }
  if (!IsAlpha(first) && first != '_') {
    const Rune rune = DecodeRune(text);
    throw Error("unrecognized character in action: U+{:04X} '{}'", uint32_t{rune.code},
                text.substr(0, rune.size));
  }
  const std::string_view word = Take(text, text.find_first_of(kWordEnds));
  if (word != "true" && word != "false") throw Error("unrecognized identifier {}", word);
  return word == "true";
}

Step ParseSlice(std::string_view text) {
  if (text == "*") return {Slice{}};
  std::vector<std::optional<int64_t>> bounds;
  for (const std::string& bound : Split(text, ":", 3)) {
    bounds.push_back(ParseInt(bound));
    if (!bounds.back() && (!bound.empty() || text.empty())) throw Error("invalid array index {}", text);
  }
  if (bounds.size() == 1) return {Index{*bounds[0]}};
  bounds.resize(3);
  if (bounds[2].value_or(1) <= 0) throw Error("step must be > 0");
  return {Slice{bounds[0], bounds[1], bounds[2].value_or(1)}};
}

// As in kubectl, a dot separates keys even inside the quotes, unless a backslash precedes it.
Steps ParseSubscript(std::string_view text) {
  if (text.size() < 2 || !text.starts_with('\'') || !text.ends_with('\'')) return {ParseSlice(text)};
  text = text.substr(1, text.size() - 2);
  Steps keys;
  do {
    keys.push_back({Key{ReplaceAll(Take(text, FindUnescaped(text, ".")), "\\", "")}});
  } while (Skip(text, "."));
  return keys;
}

Step ParseUnion(std::string_view text) {
  Union subscripts;
  do {
    subscripts.choices.push_back(ParseSubscript(Trim(Take(text, FindUnquoted(text, ",")))));
  } while (Skip(text, ","));
  return {std::move(subscripts)};
}

Steps ParseSteps(std::string_view text);

// A filter ends at the first parenthesis outside quotes, so filters cannot nest.
Step ParseFilter(std::string_view text) {
  Filter filter;
  filter.left = ParseSteps(Take(text, FindUnquoted(text, kComparing)));
  filter.op = Take(text, text.find_first_not_of(kComparing));
  filter.right = ParseSteps(text);
  if (!Contains(Strings{"", "==", "!=", "<", "<=", ">", ">="}, filter.op)) {
    throw Error("unrecognized filter operator {}", filter.op);
  }
  return {std::move(filter)};
}

Steps ParseSteps(std::string_view text) {
  Steps steps;
  while (!(text = TrimLeft(text, " \t$@")).empty()) {
    if (Skip(text, "[?(")) {
      steps.push_back(ParseFilter(TakeEnclosed(text, ")]", "unterminated filter")));
    } else if (Skip(text, "[")) {
      steps.push_back(ParseUnion(TakeEnclosed(text, "]", "unterminated array")));
    } else if (Skip(text, "..")) {
      if (text.starts_with("..")) throw Error("invalid multiple recursive descent");
      steps.push_back({Descendants{}});
      if (text.find_first_not_of(kWordEnds) == 0) steps.push_back(TakeKey(text));
    } else if (Skip(text, ".")) {
      steps.push_back(TakeKey(text));
    } else {
      steps.push_back({Literal{TakeLiteral(text)}});
    }
  }
  return steps;
}

// Takes actions up to the {end} of the range that they are in, which may be missing at the end of the text.
Actions TakeActions(std::string_view& text, size_t depth) {
  if (depth > kMaxNesting) throw Error("ranges are nested too deeply");
  Actions actions;
  while (!text.empty()) {
    if (!Skip(text, "{")) {
      actions.push_back({.steps = {Step{Literal{boost::json::string(Take(text, text.find('{')))}}}});
      continue;
    }
    std::string_view action = Trim(TakeEnclosed(text, "}", "unclosed action"));
    if (action == "end") {
      if (depth == 0) throw Error("not in range, nothing to end");
      break;
    }
    const bool ranges = Skip(action, "range");
    actions.push_back({.steps = ParseSteps(action)});
    if (ranges) actions.back().body = TakeActions(text, depth + 1);
  }
  return actions;
}

}  // namespace

Actions ParseJsonPath(std::string_view text) { return TakeActions(text, 0); }

}  // namespace quarx::data
