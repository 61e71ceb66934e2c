#include "lib/data/json.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/value_stack.hpp>

#include "lib/base/error.h"
#include "lib/base/format.h"
#include "lib/base/utf8.h"

namespace quarx::data {
namespace {

// Go reads a number that is too large for a double as an error, where strtod gives an infinity.
std::optional<double> ReadDouble(boost::json::string_view text, boost::json::error_code& failure) {
  const double number = std::strtod(std::string(text).c_str(), nullptr);
  if (!std::isinf(number)) return number;
  failure = boost::json::error::exponent_overflow;
  return std::nullopt;
}

// What the parser asks of a handler besides its events.
struct Handler {
  using Failure = boost::json::error_code;
  using Text = boost::json::string_view;

  static constexpr size_t max_object_size = Object::max_size();
  static constexpr size_t max_array_size = Array::max_size();
  static constexpr size_t max_key_size = boost::json::string::max_size();
  static constexpr size_t max_string_size = boost::json::string::max_size();
};

// Builds the value from the parser's events. Boost's own builder would do, but that it rounds fractions
// inexactly.
class Builder : public Handler {
 public:
  Builder() { stack_.reset(); }
  Value Release() { return stack_.release(); }

  bool on_document_begin(Failure&) { return true; }
  bool on_document_end(Failure&) { return true; }
  bool on_object_begin(Failure&) { return true; }
  bool on_object_end(size_t size, Failure&) { return stack_.push_object(size), true; }
  bool on_array_begin(Failure&) { return true; }
  bool on_array_end(size_t size, Failure&) { return stack_.push_array(size), true; }
  bool on_key_part(Text part, size_t, Failure&) { return stack_.push_chars(part), true; }
  bool on_key(Text part, size_t, Failure&) { return stack_.push_key(part), true; }
  bool on_string_part(Text part, size_t, Failure&) { return stack_.push_chars(part), true; }
  bool on_string(Text part, size_t, Failure&) { return stack_.push_string(part), true; }
  bool on_number_part(Text, Failure&) { return true; }
  bool on_int64(int64_t number, Text, Failure&) { return stack_.push_int64(number), true; }
  bool on_uint64(uint64_t number, Text, Failure&) { return stack_.push_uint64(number), true; }
  bool on_bool(bool flag, Failure&) { return stack_.push_bool(flag), true; }
  bool on_null(Failure&) { return stack_.push_null(), true; }
  bool on_comment_part(Text, Failure&) { return true; }
  bool on_comment(Text, Failure&) { return true; }

  bool on_double(double, Text text, Failure& failure) {
    const std::optional<double> number = ReadDouble(text, failure);
    if (number) stack_.push_double(*number);
    return number.has_value();
  }

 private:
  boost::json::value_stack stack_;
};

// Builds the value as Builder does, but member by member, so that each can be seen before a repeated key
// replaces it.
class MemberBuilder : public Handler {
 public:
  explicit MemberBuilder(const JsonMemberVisitor& visit) : visit_(visit) {}

  bool on_document_begin(Failure&) { return true; }
  bool on_document_end(Failure&) { return true; }
  bool on_object_begin(Failure&) { return Open(Level::kObject), true; }
  bool on_object_end(size_t, Failure&) {
    Object object;
    for (size_t i = levels_.back().first_value; i < values_.size(); ++i) {
      object.insert_or_assign(keys_[levels_.back().first_key + i - levels_.back().first_value],
                              std::move(values_[i]));
    }
    Close();
    return Add(std::move(object)), true;
  }
  bool on_array_begin(Failure&) { return Open(Level::kList), true; }
  bool on_array_end(size_t, Failure&) {
    Array items(std::make_move_iterator(values_.begin() + static_cast<ptrdiff_t>(levels_.back().first_value)),
                std::make_move_iterator(values_.end()));
    Close();
    return Add(std::move(items)), true;
  }
  bool on_key_part(Text part, size_t, Failure&) { return chars_.append(part), true; }
  bool on_key(Text part, size_t, Failure&) {
    keys_.push_back(std::move(chars_.append(part)));
    chars_.clear();
    return path_.push_back(keys_.back()), true;
  }
  bool on_string_part(Text part, size_t, Failure&) { return chars_.append(part), true; }
  bool on_string(Text part, size_t, Failure&) {
    Value text(std::string_view(chars_.append(part)));
    chars_.clear();
    return Add(std::move(text)), true;
  }
  bool on_number_part(Text, Failure&) { return true; }
  bool on_int64(int64_t number, Text, Failure&) { return Add(number), true; }
  bool on_uint64(uint64_t number, Text, Failure&) { return Add(number), true; }
  bool on_bool(bool flag, Failure&) { return Add(flag), true; }
  bool on_null(Failure&) { return Add(nullptr), true; }
  bool on_comment_part(Text, Failure&) { return true; }
  bool on_comment(Text, Failure&) { return true; }
  bool on_double(double, Text text, Failure& failure) {
    const std::optional<double> number = ReadDouble(text, failure);
    if (number) Add(*number);
    return number.has_value();
  }

 private:
  enum class Level { kObject, kList };
  struct Frame {
    Level level;
    size_t first_value;
    size_t first_key;
  };

  void Open(Level level) {
    levels_.push_back({level, values_.size(), keys_.size()});
    if (level == Level::kList) ++lists_;
  }

  void Close() {
    if (levels_.back().level == Level::kList) --lists_;
    values_.resize(levels_.back().first_value);
    keys_.resize(levels_.back().first_key);
    levels_.pop_back();
  }

  void Add(Value value) {
    if (!levels_.empty() && levels_.back().level == Level::kObject) {
      if (lists_ == 0) visit_(path_, value);
      path_.pop_back();
    }
    values_.push_back(std::move(value));
  }

  const JsonMemberVisitor& visit_;
  std::vector<Frame> levels_;
  size_t lists_ = 0;
  std::vector<Value> values_;
  Strings keys_;
  Strings path_;
  std::string chars_;
};

Error SyntaxError(std::string_view text, size_t offset, std::string_view reason) {
  const std::string_view before = text.substr(0, offset);
  const size_t column = before.size() - (before.rfind('\n') + 1) + 1;
  return {"invalid JSON at line {}, column {}: {}", std::ranges::count(before, '\n') + 1, column, reason};
}

class Writer {
 public:
  Writer(std::string& out, const JsonStyle& style) : out_(out), style_(style) {}

  void Write(const Value& value, size_t depth) {
    switch (value.kind()) {
      case boost::json::kind::null: out_ += "null"; break;
      case boost::json::kind::double_: WriteFloat(value.get_double()); break;
      case boost::json::kind::string: WriteString(value.get_string()); break;
      case boost::json::kind::array: WriteArray(value.get_array(), depth); break;
      case boost::json::kind::object: WriteObject(value.get_object(), depth); break;
      default: out_ += FormatValue(value);
    }
  }

 private:
  void NewLine(size_t depth) {
    if (style_.indent.empty()) return;
    out_ += '\n';
    for (size_t i = 0; i < depth; ++i) out_ += style_.indent;
  }

  void WriteArray(const Array& items, size_t depth) {
    out_ += '[';
    for (const Value& item : items) {
      if (&item != items.begin()) out_ += ',';
      NewLine(depth + 1);
      Write(item, depth + 1);
    }
    if (!items.empty()) NewLine(depth);
    out_ += ']';
  }

  void WriteObject(const Object& object, size_t depth) {
    out_ += '{';
    bool first = true;
    const auto write_entry = [&](const Object::value_type& entry) {
      if (!std::exchange(first, false)) out_ += ',';
      NewLine(depth + 1);
      WriteString(entry.key());
      out_ += style_.indent.empty() ? ":" : ": ";
      Write(entry.value(), depth + 1);
    };
    if (style_.keys == KeyOrder::kSorted) {
      for (const auto* entry : SortedEntries(object)) write_entry(*entry);
    } else {
      for (const auto& entry : object) write_entry(entry);
    }
    if (!object.empty()) NewLine(depth);
    out_ += '}';
  }

  void WriteFloat(double number) {
    if (!std::isfinite(number)) throw Error("json: unsupported value: {}", FormatFloat(number));
    const double size = std::fabs(number);
    const bool needs_exponent = size != 0 && (size < 1e-6 || size >= 1e21);
    out_ += needs_exponent ? ReplaceAll(FormatFloat(number), "e-0", "e-") : FormatDecimal(number);
  }

  bool IsPlain(char c) const {
    if (c == '<' || c == '>' || c == '&') return style_.html == HtmlCharacters::kPlain;
    return static_cast<signed char>(c) >= ' ' && c != '"' && c != '\\';
  }

  void WriteString(std::string_view text) {
    constexpr std::string_view kEscaped = "\"\\\b\f\n\r\t";
    constexpr std::string_view kLetters = "\"\\bfnrt";
    out_ += '"';
    while (true) {
      size_t plain = 0;
      while (plain < text.size() && IsPlain(text[plain])) ++plain;
      out_ += text.substr(0, plain);
      text.remove_prefix(plain);
      if (text.empty()) break;

      const Rune rune = DecodeRune(text);
      if (const size_t at = kEscaped.find(text.front()); at != std::string_view::npos) {
        out_ += {'\\', kLetters[at]};
      } else if (rune.size == 1 || rune.code == U'\u2028' || rune.code == U'\u2029') {
        out_ += fmt::format("\\u{:04x}", static_cast<uint32_t>(rune.code));
      } else {
        out_ += text.substr(0, rune.size);
      }
      text.remove_prefix(rune.size);
    }
    out_ += '"';
  }

  std::string& out_;
  const JsonStyle& style_;
};

enum class Rest { kRefused, kUnread };

template <class Events>
void Read(std::string_view text, Rest rest, boost::json::basic_parser<Events>& parser) {
  boost::json::error_code failure;
  const size_t used = parser.write_some(false, text.data(), text.size(), failure);
  if (failure == boost::json::error::incomplete) throw Error("unexpected end of JSON input");
  if (failure) throw SyntaxError(text, used, IsValidUtf8(text) ? failure.message() : "invalid UTF-8");
  if (used < text.size() && rest == Rest::kRefused) {
    throw SyntaxError(text, used, "text after the end of the document");
  }
}

boost::json::parse_options ParseOptions() {
  boost::json::parse_options options;
  options.max_depth = kMaxDepth;
  return options;
}

Value Parse(std::string_view text, Rest rest) {
  boost::json::basic_parser<Builder> parser(ParseOptions());
  Read(text, rest, parser);
  return parser.handler().Release();
}

}  // namespace

Value ParseJson(std::string_view text) { return Parse(text, Rest::kRefused); }

Value ParseFirstJson(std::string_view text) { return Parse(text, Rest::kUnread); }

void VisitJsonMembers(std::string_view text, const JsonMemberVisitor& visit) {
  boost::json::basic_parser<MemberBuilder> parser(ParseOptions(), visit);
  Read(text, Rest::kRefused, parser);
}

std::string ToJson(const Value& value, const JsonStyle& style) {
  std::string out;
  AppendJson(out, value, style);
  return out;
}

void AppendJson(std::string& out, const Value& value, const JsonStyle& style, size_t depth) {
  Writer(out, style).Write(value, depth);
}

}  // namespace quarx::data
