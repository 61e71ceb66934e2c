// HCL as configuration files use it: attributes with literal values, and blocks. Each label of a block is a
// level of its own, a block that is repeated becomes a list, and "${...}" stays text.
#include <cmath>
#include <set>

#include "lib/base/format.h"
#include "src/configuration/formats/formats.h"
#include "src/configuration/formats/nesting.h"
#include "src/configuration/formats/repeated_keys.h"
#include "src/configuration/formats/scanner.h"
#include "src/configuration/formats/store.h"

namespace quarx::configuration::formats {
namespace {

// Those of names, numbers and keywords.
constexpr std::string_view kWordCharacters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-+.";

bool IsIdentifier(std::string_view word) {
  return !word.empty() && (IsAlpha(word.front()) || word.front() == '_') &&
         word.find_first_not_of(kWordCharacters) == std::string_view::npos && !Contains(word, "+");
}

// HCL's own forms: "-" at most in front of a digit, then hexadecimal digits after 0x, or digits with a point
// or an exponent, where a whole number that begins with 0 is octal; no "_", nor the other prefixes of Go's.
bool IsHclForm(std::string_view word) {
  if (word.starts_with('-')) {
    // HCL reads "-.5" as a minus before a number, which no value may be.
    word.remove_prefix(1);
    if (word.empty() || !IsDigit(word.front())) return false;
  }
  if (word.starts_with('0') && word.find_first_of(".eExX") == std::string_view::npos) {
    // 08 and 0789 hold digits that octal has not.
    return word.find_first_not_of("01234567") == std::string_view::npos;
  }
  const auto digits = [&](std::string_view allowed) {
    const size_t end = std::min(word.find_first_not_of(allowed), word.size());
    word.remove_prefix(end);
    return end > 0;
  };
  if (word.starts_with("0x") || word.starts_with("0X")) {
    word.remove_prefix(2);
    return digits("0123456789abcdefABCDEF") && word.empty();
  }
  constexpr std::string_view kDecimal = "0123456789";
  bool whole = digits(kDecimal);
  if (word.starts_with('.')) {
    word.remove_prefix(1);
    whole = digits(kDecimal) || whole;
  }
  if (!whole) return false;
  if (word.starts_with('e') || word.starts_with('E')) {
    word.remove_prefix(1);
    if (word.starts_with('+') || word.starts_with('-')) word.remove_prefix(1);
    if (!digits(kDecimal)) return false;
  }
  return word.empty();
}

// HCL reads a whole number into 64 bits with a sign and a float into a double, and refuses what does not
// fit: neither becomes the other.
std::optional<Value> ReadHclNumber(std::string_view word) {
  if (!IsHclForm(word)) return std::nullopt;
  if (Contains(word, "x") || Contains(word, "X") || word.find_first_of(".eE") == std::string_view::npos) {
    const std::optional<int64_t> integer = ParseInt(word, 0);
    return integer ? std::optional<Value>(*integer) : std::nullopt;
  }
  const std::optional<double> number = ParseFloat(word);
  return number && std::isfinite(*number) ? std::optional<Value>(*number) : std::nullopt;
}

// What "<<-" asks for: the indentation that all the lines share goes.
void RemoveIndentation(Strings& lines) {
  size_t shared = std::string::npos;
  for (const std::string& line : lines) shared = std::min(shared, line.find_first_not_of(" \t"));
  for (std::string& line : lines) line.erase(0, shared);
}

class Reader {
 public:
  // Each value that is given to a name goes to `assignments` as well, when there are any.
  explicit Reader(std::string_view text, Assignments* assignments = nullptr)
      : scanner_("hcl", text), assignments_(assignments) {}

  Object ReadFile() {
    Object body;
    for (SkipSpace(); !scanner_.AtEnd(); SkipSpace()) ReadItem(body, 0);
    return body;
  }

 private:
  void SkipSpace() {
    while (true) {
      scanner_.TakeWhile(kWhiteSpace);
      if (scanner_.Consume("#") || scanner_.Consume("//")) {
        scanner_.TakeRestOfLine();
      } else if (scanner_.Consume("/*")) {
        scanner_.TakeThrough("*/");
      } else {
        return;
      }
    }
  }

  bool Accept(std::string_view token) {
    SkipSpace();
    return scanner_.Consume(token);
  }

  void ReadItem(Object& body, size_t depth) {
    std::string name = ReadName();
    path_.push_back(name);
    if (Accept("=") || Accept(":")) {
      Value value = ReadValue(depth + 1);
      // The members of a map are given one by one.
      if (assignments_ != nullptr && lists_ == 0 && !value.is_object())
        assignments_->emplace_back(path_, value);
      body.insert_or_assign(name, std::move(value));
    } else {
      ReadBlock(body, name, depth + 1);
    }
    path_.pop_back();
    Accept(",");
  }

  // Reads the labels that are left, and the braces.
  void ReadBlock(Object& parent, const std::string& name, size_t depth) {
    CheckDepth(depth);
    const bool is_last_name = Accept("{");
    const auto [entry, is_new] = parent.emplace(name, Object());
    Value& place = entry->value();
    if (!is_last_name) {
      if (!place.is_object()) throw scanner_.Malformed("a block has the name of another value");
      path_.push_back(ReadName());
      ReadBlock(place.get_object(), path_.back(), depth + 1);
      path_.pop_back();
    } else if (is_new) {
      place = ReadBraces(depth);
    } else {
      if (!place.is_array()) place = Array(1, place);
      place.get_array().push_back(ReadBraces(depth + 1));
    }
  }

  Object ReadBraces(size_t depth) {
    Object body;
    while (!Accept("}")) {
      if (scanner_.AtEnd()) throw scanner_.Malformed("missing the closing }");
      ReadItem(body, depth);
    }
    return body;
  }

  std::string ReadName() {
    if (scanner_.Consume("\"")) return ReadString();
    const std::string_view word = scanner_.TakeWhile(kWordCharacters);
    if (!IsIdentifier(word)) throw scanner_.Malformed("expected a name, = or {");
    return std::string(word);
  }

  Value ReadValue(size_t depth) {
    CheckDepth(depth);
    if (Accept("{")) return ReadBraces(depth);
    if (Accept("[")) return ReadList(depth);
    if (Accept("\"")) return Value(ReadString());
    if (Accept("<<")) return Value(ReadHeredoc());
    const std::string_view word = scanner_.TakeWhile(kWordCharacters);
    if (word == "true" || word == "false") return word == "true";
    if (word == "null") return nullptr;
    if (std::optional<Value> number = ReadHclNumber(word)) return *std::move(number);
    throw scanner_.Malformed("expected a value");
  }

  // What a list holds is part of its value.
  Array ReadList(size_t depth) {
    Array items;
    ++lists_;
    while (!Accept("]")) {
      items.push_back(ReadValue(depth + 1));
      if (!Accept(",") && scanner_.Peek() != ']') throw scanner_.Malformed("expected , or ]");
    }
    --lists_;
    return items;
  }

  // Inside "${...}" a quote does not end the string.
  std::string ReadString() {
    std::string literal = "\"";
    size_t open_braces = 0;
    while (open_braces > 0 || !scanner_.Consume("\"")) {
      if (scanner_.AtEnd() || scanner_.Peek() == '\n') throw scanner_.Malformed("unterminated string");
      const bool is_pair = scanner_.Peek() == '\\' || scanner_.rest().starts_with("${");
      const std::string_view piece = scanner_.Take(is_pair ? 2 : 1);
      if (piece == "${" || (piece == "{" && open_braces > 0)) ++open_braces;
      if (piece == "}" && open_braces > 0) --open_braces;
      literal += piece == "\"" ? "\\\"" : piece;
    }
    std::optional<std::string> text = Unquote(literal + '"');
    if (!text) throw scanner_.Malformed("invalid escape in a string");
    return std::move(*text);
  }

  std::string ReadHeredoc() {
    const bool indented = scanner_.Consume("-");
    const std::string_view marker = Trim(scanner_.TakeRestOfLine());
    if (!IsIdentifier(marker)) throw scanner_.Malformed("expected the marker of a heredoc");
    Strings lines;
    while (scanner_.Consume("\n")) {
      const std::string_view line = scanner_.TakeRestOfLine();
      if (Trim(line) != marker) {
        lines.emplace_back(line);
        continue;
      }
      if (indented) RemoveIndentation(lines);
      lines.emplace_back();
      return Join(lines, "\n");
    }
    throw scanner_.Malformed("unterminated heredoc");
  }

  Scanner scanner_;
  Assignments* assignments_;
  // The names that lead to the item being read.
  Strings path_;
  size_t lists_ = 0;
};

// A "${" that is never closed would swallow the closing quote.
std::string EncodeString(std::string_view text) {
  const std::string quoted = Quote(text);
  const bool balanced =
      std::ranges::count(text, '{') == 1 && text.find('}', text.find('{')) != std::string_view::npos;
  return balanced ? quoted : ReplaceAll(quoted, "${", "\\u0024{");
}

void AppendValue(std::string& out, const Value& value, const std::string& margin);

void AppendBody(std::string& out, const Object& body, const std::string& margin) {
  for (const auto* entry : data::SortedEntries(body)) {
    out += margin + (IsIdentifier(entry->key()) ? std::string(entry->key()) : EncodeString(entry->key()));
    out += entry->value().is_object() ? " " : " = ";
    AppendValue(out, entry->value(), margin);
    out += '\n';
  }
}

void AppendValue(std::string& out, const Value& value, const std::string& margin) {
  if (value.is_object()) {
    out += "{\n";
    AppendBody(out, value.get_object(), margin + "  ");
    out += margin + '}';
  } else if (value.is_array()) {
    out += '[';
    for (std::string_view gap; const Value& item : value.get_array()) {
      out += std::exchange(gap, ", ");
      AppendValue(out, item, margin);
    }
    out += ']';
  } else if (value.is_string()) {
    out += EncodeString(value.get_string());
  } else if (value.is_uint64() && value.get_uint64() > INT64_MAX) {
    // No text reads back as this number: HCL refuses a whole number past 64 bits with a sign, and a float
    // is another value.
    throw Error("hcl: cannot encode {}, beyond the integers of 64 bits with a sign", value.get_uint64());
  } else {
    const std::string text = value.is_null() ? "null" : TextForm(value);
    if (value.is_double() && !std::isfinite(value.get_double())) {
      throw Error("hcl: cannot encode the number {}", text);
    }
    out += value.is_double() && !Contains(text, ".") ? text + ".0" : text;
  }
}

Object Decode(std::string_view text) { return Reader(text).ReadFile(); }

// The list that a path leads through, and how many of its names lead to it; none when it meets none.
std::optional<std::pair<const Array*, size_t>> ListOnTheWay(const Object& body, const Strings& path) {
  const Object* level = &body;
  for (size_t names = 1; names < path.size(); ++names) {
    const Value* next = level->if_contains(path[names - 1]);
    if (next == nullptr) return std::nullopt;
    if (next->is_array()) return std::pair(&next->get_array(), names);
    if (!next->is_object()) return std::nullopt;
    level = &next->get_object();
  }
  return std::nullopt;
}

std::string Encode(const Object& settings) {
  std::string out;
  AppendBody(out, settings, "");
  return out;
}

}  // namespace

// A block that is repeated becomes a list, which is one value: in place of the values inside its first
// block, and without those of the others.
Assignments ReadHclAssignments(std::string_view text) {
  Assignments read;
  const Object body = Reader(text, &read).ReadFile();
  Assignments assignments;
  std::set<const Array*> lists;
  for (auto& [path, value] : read) {
    const auto list = ListOnTheWay(body, path);
    if (!list) {
      assignments.emplace_back(std::move(path), std::move(value));
    } else if (lists.insert(list->first).second) {
      assignments.emplace_back(Strings(path.begin(), path.begin() + static_cast<ptrdiff_t>(list->second)),
                               *list->first);
    }
  }
  return assignments;
}

std::unique_ptr<ConfigObject> NewHclConfig() { return NewCfgStore({Decode, Encode, Keys::kNested}); }

}  // namespace quarx::configuration::formats
