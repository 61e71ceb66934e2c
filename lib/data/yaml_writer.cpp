// libyaml's emitter would give nearly these bytes, but it copies every scalar into a queue of events and
// decides differently on a few characters. Printing long lists is what this writer is for.
#include <algorithm>
#include <cmath>

#include <fmt/core.h>

#include "lib/base/format.h"
#include "lib/base/runes.h"
#include "lib/base/utf8.h"
#include "lib/data/yaml.h"
#include "lib/data/yaml_scalar.h"

namespace quarx::data {
namespace {

constexpr size_t kIndent = 2;
constexpr size_t kFoldColumn = 80;
constexpr size_t kLongestSimpleKey = 128;

using Entry = Object::value_type;

// The number that the digits from `at` on make after those of `number`, and where they end.
std::pair<uint64_t, size_t> ReadDigits(std::string_view key, size_t at, uint64_t number) {
  for (; at < key.size() && IsDigit(key[at]); ++at) {
    number = number * 10 + static_cast<uint64_t>(key[at] - '0');
  }
  return {number, at};
}

// Compares by characters: letters of any script after all others, runs of digits as numbers.
bool KeyBefore(std::string_view a, std::string_view b, YamlLayout layout) {
  auto at = static_cast<size_t>(std::ranges::mismatch(a, b).in1 - a.begin());
  if (at == a.size() || at == b.size()) return a.size() < b.size();
  while (at > 0 && (a[at] & 0xC0) == 0x80) --at;
  const char32_t first = DecodeRune(a.substr(at)).code;
  const char32_t second = DecodeRune(b.substr(at)).code;
  const bool letter = IsLetterRune(first);
  if (letter && IsLetterRune(second)) return first < second;
  if (letter || IsLetterRune(second)) {
    const bool letters_first = layout == YamlLayout::kPretty && at > 0 && IsDigit(a[at - 1]);
    return letters_first ? letter : !letter;
  }
  // Zeros count when they continue a number.
  const std::string_view shared = TrimRight(a.substr(0, at), "0");
  const uint64_t lead = !shared.empty() && IsDigit(shared.back()) ? 1 : 0;
  return std::pair(ReadDigits(a, at, lead), first) < std::pair(ReadDigits(b, at, lead), second);
}

std::string FloatText(double number, YamlTyping typing) {
  if (std::isnan(number)) return ".nan";
  if (std::isinf(number)) return number > 0 ? ".inf" : "-.inf";
  const bool integer = typing == YamlTyping::kThroughJson && std::trunc(number) == number &&
                       number > -0x1p63 && number < 0x1p64;
  if (!integer) return FormatFloat(number);
  return number == 0 ? "0" : FormatDecimal(number);
}

// Whether a character may stand in double quotes as it is. Those that YAML takes for line breaks may not.
bool IsWritable(const Rune& rune) {
  const char32_t c = rune.code;
  if (c < 0xA0) return c >= ' ' && c <= '~';
  return rune.valid && c <= 0xFFFD && c != 0xFEFF && c != 0x2028 && c != 0x2029;
}

// The line and paragraph separators end a line for YAML, yet stand as they are in single quotes and blocks.
size_t SeparatorSize(std::string_view text) {
  return text.starts_with("\u2028") || text.starts_with("\u2029") ? std::string_view("\u2028").size() : 0;
}

bool HasSeparator(std::string_view text) {
  return text.find("\u2028") != std::string_view::npos || text.find("\u2029") != std::string_view::npos;
}

// Where the first line ends, by a line feed or a separator.
size_t FindBreak(std::string_view text) {
  return std::min({text.find('\n'), text.find("\u2028"), text.find("\u2029")});
}

// The size of the line break with which a text ends, if it ends with one.
size_t FinalBreakSize(std::string_view text) {
  if (text.ends_with('\n')) return 1;
  return text.ends_with("\u2028") || text.ends_with("\u2029") ? std::string_view("\u2028").size() : 0;
}

std::string Escape(char32_t code) {
  constexpr std::u32string_view kNamed = {U"\0\a\b\t\n\v\f\r\x1B\"\\\x85\u00A0\u2028\u2029", 15};
  constexpr std::string_view kNames = "0abtnvfre\"\\N_LP";
  if (const size_t at = kNamed.find(code); at != std::u32string_view::npos) return {'\\', kNames[at]};
  const auto number = static_cast<uint32_t>(code);
  if (number <= 0xFF) return fmt::format("\\x{:02X}", number);
  return number <= 0xFFFF ? fmt::format("\\u{:04X}", number) : fmt::format("\\U{:08X}", number);
}

// Whether a text without quotes would begin or end with something that is syntax.
bool HasMarkedEnds(std::string_view text) {
  constexpr std::string_view kIndicators = " #,[]{}&*!|>'\"%@`";
  if (text.back() == ' ' || text.back() == ':') return true;
  if (IsAlnum(text.front())) return false;
  if (kIndicators.find(text.front()) != std::string_view::npos) return true;
  if (text.front() == '-' || text.front() == '?') {
    return text.size() == 1 || text[1] == ' ' || text.starts_with("---");
  }
  return text.starts_with("...");
}

enum class Quoting { kPlain, kSingle, kDouble, kBlock };

enum class InlineContext {
  // After "key: " in a block map, or as such a key.
  kBlock,
  // In braces or brackets.
  kFlow,
};

Quoting ChooseQuoting(std::string_view text, YamlLayout layout) {
  bool lines = false;
  bool tabs = false;
  bool marked = false;
  bool separators = false;
  bool blank_after_separator = false;
  char previous = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c >= ' ' && c <= '~') {
      if (c <= '#') marked |= (c == ' ' && previous == ':') || (c == '#' && previous == ' ');
    } else if (c == '\n' && previous != ' ') {
      lines = true;
    } else if (c == '\t' && layout == YamlLayout::kPretty) {
      tabs = true;
    } else {
      const Rune rune = DecodeRune(text.substr(at));
      if (SeparatorSize(text.substr(at)) > 0) {
        // A blank before a separator leaves only double quotes; one after it rules out single quotes.
        if (previous == ' ') return Quoting::kDouble;
        separators = true;
        blank_after_separator |= text.substr(at + rune.size).starts_with(' ');
      } else if (!IsWritable(rune)) {
        return Quoting::kDouble;
      }
      at += rune.size - 1;
    }
    previous = c;
  }
  if (lines) return previous == ' ' ? Quoting::kDouble : Quoting::kBlock;
  // In single quotes, the folding of lines at a separator could take a tab away.
  if (separators) return blank_after_separator || tabs ? Quoting::kDouble : Quoting::kSingle;
  if (tabs || LooksTyped(text)) return Quoting::kDouble;
  return marked || HasMarkedEnds(text) ? Quoting::kSingle : Quoting::kPlain;
}

class Writer {
 public:
  Writer(std::string& out, const YamlStyle& style) : out_(out), style_(style), line_start_(out.size()) {}

  void WriteDocument(const Value& value) {
    WriteNode(value, value.is_structured() ? 0 : kIndent);
    EndLine();
  }

  void WriteLoneItem(const Value& item) {
    WriteMarked("- ", item, 0);
    EndLine();
  }

  // A line that begins at `indent` follows a long key.
  void WriteInlineEntry(std::string_view key, const Value& value, size_t indent) {
    WriteInlineKey(key, InlineContext::kBlock);
    if (key.size() > kLongestSimpleKey) {
      NewLine();
      out_.append(indent, ' ');
    }
    out_ += ": ";
    WriteInline(value, InlineContext::kBlock);
  }

  // Maps and lists in braces and brackets, and texts on one line.
  void WriteInline(const Value& value, InlineContext context) {
    if (value.is_string()) return WriteInlineText(value.get_string(), context);
    if (value.is_array()) {
      out_ += '[';
      for (const Value& item : value.get_array()) {
        if (&item != value.get_array().begin()) out_ += ", ";
        WriteInline(item, InlineContext::kFlow);
      }
      out_ += ']';
      return;
    }
    if (!value.is_object()) return WriteNode(value, 0);
    const Object& object = value.get_object();
    const size_t first = entries_.size();
    for (const Entry& entry : object) entries_.push_back(&entry);
    if (style_.keys == KeyOrder::kSorted) Sort(std::span(entries_).subspan(first));
    out_ += '{';
    for (size_t i = 0; i < object.size(); ++i) {
      if (i > 0) out_ += ", ";
      WriteInlineKey(entries_[first + i]->key(), InlineContext::kFlow);
      out_ += ": ";
      WriteInline(entries_[first + i]->value(), InlineContext::kFlow);
    }
    out_ += '}';
    entries_.resize(first);
  }

 private:
  // Writes from the current column on; further lines begin at `indent`.
  void WriteNode(const Value& value, size_t indent) {
    switch (value.kind()) {
      case boost::json::kind::null: out_ += "null"; break;
      case boost::json::kind::double_: out_ += FloatText(value.get_double(), style_.typing); break;
      case boost::json::kind::string: WriteText(value.get_string(), indent); break;
      case boost::json::kind::array: WriteSequence(value.get_array(), indent); break;
      case boost::json::kind::object: WriteMapping(value.get_object(), indent); break;
      default: out_ += FormatValue(value);
    }
  }

  void WriteMarked(std::string_view mark, const Value& value, size_t indent) {
    out_ += mark;
    WriteNode(value, indent + kIndent);
  }

  void WriteSequence(const Array& items, size_t indent) {
    if (items.empty()) out_ += "[]";
    for (const Value& item : items) {
      if (&item != items.begin()) StartLine(indent);
      WriteMarked("- ", item, indent);
    }
  }

  void WriteMapping(const Object& object, size_t indent) {
    if (object.empty()) out_ += "{}";
    const size_t first = entries_.size();
    for (const Entry& entry : object) entries_.push_back(&entry);
    if (style_.keys == KeyOrder::kSorted) Sort(std::span(entries_).subspan(first));
    for (size_t i = 0; i < object.size(); ++i) {
      if (i > 0) StartLine(indent);
      WriteEntry(*entries_[first + i], indent);
    }
    entries_.resize(first);
  }

  // The order is not transitive for all keys, which a merge sort bears and std::sort does not.
  void Sort(std::span<const Entry*> entries) const {
    const auto before = [&](const Entry* a, const Entry* b) {
      return KeyBefore(a->key(), b->key(), style_.layout);
    };
    if (!std::ranges::is_sorted(entries, before)) std::ranges::stable_sort(entries, before);
  }

  void WriteEntry(const Entry& entry, size_t indent) {
    const std::string_view key = entry.key();
    const Value& value = entry.value();
    if (key.size() > kLongestSimpleKey || key.find('\n') != std::string_view::npos ||
        key.find('\r') != std::string_view::npos || HasSeparator(key)) {
      out_ += "? ";
      WriteText(key, indent + kIndent);
      StartLine(indent);
      return WriteMarked(": ", value, indent);
    }
    // Without quotes, "<<" would be read as a merge.
    WriteFlowText(key, key == "<<" ? Quoting::kDouble : ChooseQuoting(key, style_.layout), indent,
                  std::nullopt);
    const bool list = value.is_array() && !value.get_array().empty();
    if (!list && (!value.is_object() || value.get_object().empty())) return WriteMarked(": ", value, indent);
    if (!list || style_.layout == YamlLayout::kPretty) indent += kIndent;
    out_ += ':';
    StartLine(indent);
    WriteNode(value, indent);
  }

  // Beyond a length YAML cannot read a key that is not marked as one.
  void WriteInlineKey(std::string_view key, InlineContext context) {
    if (key.size() > kLongestSimpleKey) out_ += "? ";
    WriteInlineText(key, context);
  }

  // Quotes where a block would span lines, where "<<" would be a merge as a key, and where a plain text would
  // end at a comma, colon or bracket in braces, or begin there with the mark of a key.
  void WriteInlineText(std::string_view text, InlineContext context) {
    Quoting quoting = ChooseQuoting(text, YamlLayout::kCompact);
    if (quoting == Quoting::kBlock || HasSeparator(text) || text == "<<") quoting = Quoting::kDouble;
    if (quoting == Quoting::kPlain && context == InlineContext::kFlow &&
        (text.starts_with('?') || text.find_first_of(",[]{}:") != std::string_view::npos)) {
      quoting = Quoting::kSingle;
    }
    if (quoting == Quoting::kDouble && !IsValidUtf8(text)) {
      return WriteFlowText(FromRunes(ToRunes(text)), quoting, 0, std::nullopt);
    }
    WriteFlowText(text, quoting, 0, std::nullopt);
  }

  void WriteText(std::string_view text, size_t indent) {
    const Quoting quoting = ChooseQuoting(text, style_.layout);
    if (quoting == Quoting::kDouble && !IsValidUtf8(text)) return WriteText(FromRunes(ToRunes(text)), indent);
    if (quoting == Quoting::kBlock) return WriteBlockText(text, indent);
    WriteFlowText(text, quoting, indent,
                  style_.layout == YamlLayout::kCompact ? std::optional(indent) : std::nullopt);
  }

  // A separator ends a line as a line feed does, so the text may end in the first column. Clipping keeps
  // one final break; "+" keeps one that follows another break or stands alone.
  void WriteBlockText(std::string_view text, size_t indent) {
    out_ += IsSpace(text.front()) || SeparatorSize(text) > 0 ? "|2" : "|";
    const size_t final_break = FinalBreakSize(text);
    if (final_break == 0) {
      out_ += '-';
    } else if (final_break == text.size() || FinalBreakSize(text.substr(0, text.size() - final_break)) > 0) {
      out_ += '+';
    }
    EndLine();
    WriteLines(text, indent);
  }

  // Text after a line break goes on at `indent`.
  void WriteLines(std::string_view text, size_t indent) {
    while (!text.empty()) {
      const size_t end = FindBreak(text);
      if (end > 0 && out_.size() == line_start_) out_.append(indent, ' ');
      out_ += text.substr(0, end);
      if (end == std::string_view::npos) return;
      const size_t size = text[end] == '\n' ? 1 : SeparatorSize(text.substr(end));
      out_ += text.substr(end, size);
      line_start_ = out_.size();
      text.remove_prefix(end + size);
    }
  }

  // With `fold_indent`, a blank beyond the fold column becomes a line break. A text that begins with a byte
  // order mark has every character escaped, and never folds.
  void WriteFlowText(std::string_view text, Quoting quoting, size_t indent,
                     std::optional<size_t> fold_indent) {
    const std::string_view quote = quoting == Quoting::kPlain ? "" : quoting == Quoting::kSingle ? "'" : "\"";
    out_ += quote;
    if (quoting == Quoting::kDouble && text.starts_with(kByteOrderMark)) {
      for (const char32_t code : ToRunes(text)) out_ += Escape(code);
      out_ += quote;
      return;
    }
    size_t written = 0;
    for (size_t blank = text.find(' ', 1); fold_indent && blank < text.size() - 1;
         blank = text.find(' ', blank + 1)) {
      const bool doubled = text[blank + 1] == ' ';
      if (text[blank - 1] == ' ' || (doubled && quoting != Quoting::kDouble)) continue;
      WriteEscaped(text.substr(written, blank - written), quoting, indent);
      written = blank;
      if (!BeyondFoldColumn()) continue;
      StartLine(*fold_indent);
      if (doubled) out_ += '\\';
      ++written;
    }
    WriteEscaped(text.substr(written), quoting, indent);
    out_ += quote;
  }

  void WriteEscaped(std::string_view text, Quoting quoting, size_t indent) {
    if (quoting == Quoting::kPlain) {
      out_ += text;
    } else if (quoting == Quoting::kSingle) {
      WriteLines(ReplaceAll(text, "'", "''"), indent);
    } else {
      while (!text.empty()) {
        const Rune rune = DecodeRune(text);
        if (IsWritable(rune) && rune.code != '"' && rune.code != '\\') {
          out_ += text.substr(0, rune.size);
        } else {
          out_ += Escape(rune.code);
        }
        text.remove_prefix(rune.size);
      }
    }
  }

  bool BeyondFoldColumn() const {
    const std::string_view line = std::string_view(out_).substr(line_start_);
    return line.size() > kFoldColumn && CountRunes(line) > kFoldColumn;
  }

  void NewLine() {
    out_ += '\n';
    line_start_ = out_.size();
  }

  // A block text has ended its last line itself.
  void EndLine() {
    if (out_.size() > line_start_) NewLine();
  }

  void StartLine(size_t indent) {
    EndLine();
    out_.append(indent, ' ');
  }

  std::string& out_;
  const YamlStyle& style_;
  size_t line_start_;
  // The entries of all the mappings being written, outermost first.
  std::vector<const Entry*> entries_;
};

}  // namespace

std::string ToYaml(const Value& value, const YamlStyle& style) {
  std::string out;
  Writer(out, style).WriteDocument(value);
  return out;
}

void AppendYamlItem(std::string& out, const Value& item, const YamlStyle& style) {
  Writer(out, style).WriteLoneItem(item);
}

std::string ToInlineYaml(const Value& value) {
  std::string out;
  Writer(out, {}).WriteInline(value, InlineContext::kBlock);
  return out;
}

std::string ToYamlEntry(std::string_view key, const Value& value, size_t indent) {
  std::string out;
  Writer(out, {}).WriteInlineEntry(key, value, indent);
  return out;
}

}  // namespace quarx::data
