#include <algorithm>
#include <set>
#include <vector>

#include <yaml.h>

#include "lib/base/encoding.h"
#include "lib/base/error.h"
#include "lib/base/format.h"
#include "lib/base/utf8.h"
#include "lib/data/extent.h"
#include "lib/data/yaml.h"
#include "lib/data/yaml_scalar.h"

namespace quarx::data {
namespace {

constexpr std::string_view kStandardTags = "tag:yaml.org,2002:";

std::string_view View(const yaml_char_t* text) {
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// kubectl and helm accept two things that libyaml refuses: the escape \' between double quotes, and a colon
// that ends a plain text in brackets, as in [host:]. Which is which only a parser can tell, so a text that
// was refused is read again with all of them masked by a code that Unicode reserves for internal use.
constexpr std::string_view kMask = "\uFDD0";
constexpr std::string_view kEscapedMask = R"(\uFDD0)";

enum class Masking { kOff, kOn };

std::string Masked(std::string_view text) {
  std::string masked = ReplaceAll(text, "\\'", fmt::format("{}'", kEscapedMask));
  for (const char end : {',', ']', '}'}) {
    masked = ReplaceAll(masked, fmt::format(":{}", end), fmt::format(":{}{}", kMask, end));
  }
  return masked;
}

std::string Unmasked(std::string_view scalar) {
  return ReplaceAll(ReplaceAll(scalar, kMask, ""), kEscapedMask, "\\");
}

// libyaml's events, one at a time.
class Events {
 public:
  explicit Events(std::string_view text) {
    if (yaml_parser_initialize(&parser_) == 0) throw std::bad_alloc();
    const char* bytes = text.empty() ? "" : text.data();
    yaml_parser_set_input_string(&parser_, reinterpret_cast<const yaml_char_t*>(bytes), text.size());
  }
  Events(const Events&) = delete;
  Events& operator=(const Events&) = delete;
  ~Events() {
    yaml_event_delete(&event_);
    yaml_parser_delete(&parser_);
  }

  yaml_event_type_t Next() {
    yaml_event_delete(&event_);
    if (yaml_parser_parse(&parser_, &event_) == 0) throw Failure();
    return event_.type;
  }

  const yaml_event_t& current() const { return event_; }
  size_t line() const { return event_.start_mark.line + 1; }

  std::string_view scalar() const {
    return {reinterpret_cast<const char*>(event_.data.scalar.value), event_.data.scalar.length};
  }

  std::string_view anchor() const {
    switch (event_.type) {
      case YAML_ALIAS_EVENT: return View(event_.data.alias.anchor);
      case YAML_SCALAR_EVENT: return View(event_.data.scalar.anchor);
      case YAML_SEQUENCE_START_EVENT: return View(event_.data.sequence_start.anchor);
      default: return View(event_.data.mapping_start.anchor);
    }
  }

 private:
  // The line is the one that kubectl and helm name, which for a fault of grammar is the line before it.
  Error Failure() const {
    const std::string_view problem = parser_.problem != nullptr ? parser_.problem : "out of memory";
    size_t line = parser_.problem_mark.line;
    if (line == 0) return {"yaml: {}", problem};
    if (parser_.error == YAML_SCANNER_ERROR) ++line;
    return {"yaml: line {}: {}", line, problem};
  }

  yaml_parser_t parser_{};
  yaml_event_t event_{};
};

std::string_view TagOf(const std::optional<Value>& resolved) {
  if (!resolved) return "str";
  if (resolved->is_null()) return "null";
  if (resolved->is_bool()) return "bool";
  return resolved->is_double() ? "float" : "int";
}

Value ResolveTagged(std::string_view tag, std::string_view text) {
  if (tag == "binary") return boost::json::string(Base64Decode(Join(SplitWords(text), "")));
  if (tag != "null" && tag != "bool" && tag != "int" && tag != "float") return boost::json::string(text);
  const std::optional<Value> resolved = ResolvePlainScalar(text);
  if (TagOf(resolved) == tag) return *resolved;
  if (tag == "float" && TagOf(resolved) == "int") return *AsNumber(*resolved);
  throw Error("yaml: cannot decode !!{} `{}` as a !!{}", TagOf(resolved), text, tag);
}

// Keys that the mapping has already are overwritten, but of several sources the first counts.
void MergeInto(Object& mapping, const Value& sources) {
  const auto merge = [&](const Value& source) {
    if (!source.is_object()) throw Error("yaml: map merge requires map or sequence of maps as the value");
    for (const auto& [key, value] : source.get_object()) mapping[key] = value;
  };
  if (!sources.is_array()) return merge(sources);
  std::for_each(sources.get_array().rbegin(), sources.get_array().rend(), merge);
}

class Reader {
 public:
  Reader(std::string_view text, const YamlOptions& options, Masking masking, YamlMembers* members = nullptr)
      : events_(text), options_(options), masking_(masking), members_(members) {
    events_.Next();
  }

  std::optional<Value> NextDocument() {
    if (events_.Next() != YAML_DOCUMENT_START_EVENT) return std::nullopt;
    anchors_.clear();
    events_.Next();
    Value document = ReadValue(0);
    events_.Next();
    return document;
  }

 private:
  struct Anchor {
    // Absent until the end of the anchored node.
    std::optional<Value> value;
    Extent extent;
    // That of a scalar, for an alias that stands as a key.
    std::optional<std::string> text;
  };

  // A node that is not a key.
  Value ReadValue(size_t depth) {
    Value value = ReadNode(depth);
    if (value.is_double() && options_.typing == YamlTyping::kThroughJson) return ParseJson(ToJson(value));
    return value;
  }

  // Reads the node that the current event begins, and stops at its last event.
  Value ReadNode(size_t depth) {
    const std::string anchor(events_.anchor());
    if (events_.current().type == YAML_ALIAS_EVENT) return ReadAlias(anchor, depth);
    if (anchor.empty()) return ReadContent(depth);
    anchors_[anchor] = {};
    std::optional<std::string> text = UntaggedScalar();
    Value value = ReadContent(depth);
    const Extent extent = Measure(value);
    Spend(extent);
    anchors_[anchor] = {std::optional<Value>(value), extent, std::move(text)};
    return value;
  }

  Value ReadAlias(const std::string& name, size_t depth) {
    const auto found = anchors_.find(name);
    if (found == anchors_.end()) throw Error("yaml: unknown anchor '{}' referenced", name);
    const Anchor& anchor = found->second;
    if (!anchor.value) throw Error("yaml: anchor '{}' value contains itself", name);
    CheckDepth(depth + anchor.extent.height);
    Spend(anchor.extent);
    return *anchor.value;
  }

  Value ReadContent(size_t depth) {
    if (events_.current().type == YAML_SCALAR_EVENT) return ReadScalar();
    CheckDepth(depth + 1);
    if (events_.current().type == YAML_MAPPING_START_EVENT) return ReadMapping(depth + 1);
    Array items;
    ++hidden_;
    while (events_.Next() != YAML_SEQUENCE_END_EVENT) items.push_back(ReadValue(depth + 1));
    --hidden_;
    return items;
  }

  Value ReadScalar() const { return Resolve(ScalarText()); }

  std::string ScalarText() const {
    return masking_ == Masking::kOn ? Unmasked(events_.scalar()) : std::string(events_.scalar());
  }

  Value Resolve(std::string_view text) const {
    const auto& scalar = events_.current().data.scalar;
    const std::string_view tag = View(scalar.tag);
    if (tag.starts_with(kStandardTags)) return ResolveTagged(TrimPrefix(tag, kStandardTags), text);
    if (tag.empty() && scalar.style == YAML_PLAIN_SCALAR_STYLE) {
      if (auto resolved = ResolvePlainScalar(text)) return std::move(*resolved);
    }
    return boost::json::string(text);
  }

  Object ReadMapping(size_t depth) {
    Object mapping;
    std::set<std::string> own_keys;
    while (events_.Next() != YAML_MAPPING_END_EVENT) {
      const bool merges = AtMergeKey();
      ++hidden_;
      const std::string key = ReadKey(depth);
      --hidden_;
      events_.Next();
      if (merges) {
        MergeInto(mapping, ReadNode(depth));
        continue;
      }
      if (options_.duplicate_keys == DuplicateKeys::kFail && !own_keys.insert(key).second) {
        throw Error("yaml: unmarshal errors:\n  line {}: key {} already set in map", events_.line(),
                    Quote(key));
      }
      keys_.push_back(key);
      Value value = ReadValue(depth);
      NoteMember(value);
      keys_.pop_back();
      mapping.insert_or_assign(key, std::move(value));
    }
    return mapping;
  }

  void NoteMember(const Value& value) {
    if (members_ != nullptr && hidden_ == 0) members_->emplace_back(keys_, value);
  }

  bool AtMergeKey() const {
    if (events_.current().type != YAML_SCALAR_EVENT || events_.scalar() != "<<") return false;
    const auto& scalar = events_.current().data.scalar;
    return scalar.plain_implicit != 0 || TrimPrefix(View(scalar.tag), kStandardTags) == "merge";
  }

  // A key that is written as a scalar without a tag, or an alias of one, keeps its text when asked to.
  std::string ReadKey(size_t depth) {
    std::optional<std::string> written;
    if (options_.keys == YamlKeys::kAsWritten) written = WrittenKey();
    Value key = ReadNode(depth);
    return written ? std::move(*written) : KeyText(key);
  }

  std::optional<std::string> WrittenKey() const {
    if (events_.current().type != YAML_ALIAS_EVENT) return UntaggedScalar();
    const auto found = anchors_.find(std::string(events_.anchor()));
    return found != anchors_.end() ? found->second.text : std::nullopt;
  }

  std::optional<std::string> UntaggedScalar() const {
    const yaml_event_t& event = events_.current();
    if (event.type != YAML_SCALAR_EVENT || event.data.scalar.tag != nullptr) return std::nullopt;
    return ScalarText();
  }

  std::string KeyText(const Value& key) const {
    if (key.is_null() && options_.typing == YamlTyping::kDirect) return "";
    if (key.is_null() || key.is_structured()) throw Error("yaml: invalid map key: {}", FormatValue(key));
    return FormatValue(key);
  }

  void CheckDepth(size_t depth) const {
    if (depth > kMaxDepth) throw Error("yaml: line {}: exceeded max depth of {}", events_.line(), kMaxDepth);
  }

  void Spend(const Extent& copy) {
    spent_ += copy.weight;
    if (spent_ > kCopyBudget) throw Error("yaml: document contains excessive aliasing");
  }

  Events events_;
  YamlOptions options_;
  Masking masking_;
  Map<Anchor> anchors_;
  size_t spent_ = 0;
  YamlMembers* members_;
  // The keys that lead to the member being read, and how many lists and keys it stands in.
  Strings keys_;
  size_t hidden_ = 0;
};

template <class Read>
auto ReadLeniently(std::string_view text, const YamlOptions& options, Read read,
                   YamlMembers* members = nullptr) {
  try {
    return read(Reader(text, options, Masking::kOff, members));
  } catch (const Error&) {
    const std::string masked = Masked(text);
    if (masked == text || Unmasked(text) != text) throw;
    if (members != nullptr) members->clear();
    return read(Reader(masked, options, Masking::kOn, members));
  }
}

bool IsSeparator(std::string_view line) {
  return line.starts_with("---") && (line.size() == 3 || IsSpace(line[3]));
}

// libyaml counts characters rather than bytes, and does not count a byte order mark.
class CharacterOffsets {
 public:
  explicit CharacterOffsets(std::string_view text) {
    size_t offset = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    for (; offset < text.size(); offset += DecodeRune(text.substr(offset)).size) offsets_.push_back(offset);
    offsets_.push_back(text.size());
  }

  size_t operator[](size_t index) const { return offsets_[std::min(index, offsets_.size() - 1)]; }

 private:
  std::vector<size_t> offsets_;
};

// Goes to the last event of the node that the current event begins. Gives the index after its last character,
// which for a block collection is the end of its last entry, before the comments that may follow it.
size_t SkipNode(Events& events) {
  std::vector<bool> flow;
  size_t end = events.current().start_mark.index;
  do {
    const yaml_event_t& event = events.current();
    switch (event.type) {
      case YAML_SEQUENCE_START_EVENT:
        flow.push_back(event.data.sequence_start.style == YAML_FLOW_SEQUENCE_STYLE);
        break;
      case YAML_MAPPING_START_EVENT:
        flow.push_back(event.data.mapping_start.style == YAML_FLOW_MAPPING_STYLE);
        break;
      case YAML_SEQUENCE_END_EVENT:
      case YAML_MAPPING_END_EVENT:
        if (flow.back()) end = event.end_mark.index;
        flow.pop_back();
        break;
      default: end = event.end_mark.index;
    }
  } while (!flow.empty() && events.Next() != YAML_NO_EVENT);
  return end;
}

// In braces JSON, so that a JSON text stays one.
std::string InlineYaml(const Value& value, bool in_flow) {
  return in_flow ? ToJson(value) : ToInlineYaml(value);
}

// Edits of a text by the indexes of its characters.
class Edits {
 public:
  explicit Edits(std::string_view text) : text_(text), offsets_(text) {}

  bool empty() const { return edits_.empty(); }

  // Whether the last character before the index but blanks and line breaks is this one.
  bool After(size_t index, char character) const {
    const std::string_view before = TrimRight(text_.substr(0, offsets_[index]));
    return before.ends_with(character);
  }

  // Whether the character right before the index is this one.
  bool RightAfter(size_t index, char character) const {
    const size_t offset = offsets_[index];
    return offset > 0 && text_[offset - 1] == character;
  }

  // Whether the index is the end of a text that no line break ends.
  bool AtUnendedEnd(size_t index) const {
    return offsets_[index] == text_.size() && !EndsWithBreak(text_.size());
  }

  // Keeps the line breaks that end the span, which a block text counts as its own.
  void Replace(size_t begin, size_t end, std::string replacement) {
    const size_t first = offsets_[begin];
    size_t last = offsets_[end];
    while (last > first && IsSpace(text_[last - 1])) --last;
    edits_.push_back({first, last, std::move(replacement)});
  }

  // Puts the line before the index, which starts a line, follows only blanks on it, or ends the text.
  void InsertLine(size_t index, std::string_view line) {
    size_t offset = offsets_[index];
    const size_t line_start =
        offset == 0 ? 0 : std::max(offsets_[0], text_.find_last_of('\n', offset - 1) + 1);
    if (offset > line_start &&
        text_.substr(line_start, offset - line_start).find_first_not_of(" \t") == std::string_view::npos) {
      offset = line_start;
    }
    const std::string_view separator = offset == 0 || EndsWithBreak(offset) ? "" : "\n";
    edits_.push_back({offset, offset, fmt::format("{}{}\n", separator, line)});
  }

  // Gives the block text that begins at the index, after its tag or anchor, the chomping indicator "-": where
  // no line break ends its last line, that reads as before when a line follows it.
  void StripBlockText(size_t index) {
    const size_t line_end = std::min(text_.find('\n', offsets_[index]), text_.size());
    size_t header = offsets_[index];
    while (header < line_end && text_[header] != '|' && text_[header] != '>') {
      header = std::min(text_.find_first_of(" \t", header), line_end);
      header = std::min(text_.find_first_not_of(" \t", header), line_end);
    }
    if (header == line_end) return;
    std::string indicators(1, text_[header]);
    size_t end = header + 1;
    for (; end < line_end && std::string_view("123456789+-").find(text_[end]) != std::string_view::npos;
         ++end) {
      if (text_[end] != '+' && text_[end] != '-') indicators += text_[end];
    }
    edits_.push_back({header, end, indicators + "-"});
  }

  // Whether the text before the offset ends with what YAML takes for a line break.
  bool EndsWithBreak(size_t offset) const {
    const std::string_view before = text_.substr(0, offset);
    return before.ends_with('\n') || before.ends_with('\r') || before.ends_with("\u0085") ||
           before.ends_with("\u2028") || before.ends_with("\u2029");
  }

  std::string Apply() && {
    std::string result(text_);
    std::ranges::sort(edits_, std::ranges::greater(), &Edit::begin);
    for (const Edit& edit : edits_) result.replace(edit.begin, edit.end - edit.begin, edit.text);
    return result;
  }

 private:
  struct Edit {
    // Offsets of bytes.
    size_t begin;
    size_t end;
    std::string text;
  };

  std::string_view text_;
  CharacterOffsets offsets_;
  std::vector<Edit> edits_;
};

bool IsBlockText(const yaml_event_t& event) {
  return event.type == YAML_SCALAR_EVENT && (event.data.scalar.style == YAML_LITERAL_SCALAR_STYLE ||
                                             event.data.scalar.style == YAML_FOLDED_SCALAR_STYLE);
}

std::string EditYamlKey(std::string_view text, std::string_view key, const Value& value, KeyCase key_case) {
  Edits edits(text);
  Events events(text);
  events.Next();
  if (events.Next() != YAML_DOCUMENT_START_EVENT) {
    edits.InsertLine(events.current().start_mark.index, ToYamlEntry(key, value));
    return std::move(edits).Apply();
  }
  // From here on the current event is that of the node being read.
  const yaml_event_t& event = events.current();
  events.Next();
  const bool is_map = event.type == YAML_MAPPING_START_EVENT;
  const bool in_flow = is_map && event.data.mapping_start.style == YAML_FLOW_MAPPING_STYLE;
  const std::string inline_value = InlineYaml(value, in_flow);
  if (!is_map) {
    // A null, which may be spelled out as ~ or null.
    const std::string entry = ToYamlEntry(key, value, event.start_mark.column);
    if (event.end_mark.index > event.start_mark.index) {
      edits.Replace(event.start_mark.index, event.end_mark.index, entry);
    } else {
      events.Next();
      edits.InsertLine(event.start_mark.index, entry);
    }
    return std::move(edits).Apply();
  }
  // The column of a block map's entries, where a "?" stands before an explicit key and a value may begin a
  // list. The start of the event is that of a tag or anchor before them.
  const size_t column = event.end_mark.column;
  bool has_entries = false;
  // The last value, where it is a block text: {start, end}.
  std::optional<std::pair<size_t, size_t>> block_text;
  while (events.Next() != YAML_MAPPING_END_EVENT) {
    has_entries = true;
    const bool found =
        event.type == YAML_SCALAR_EVENT &&
        (key_case == KeyCase::kIgnored ? EqualFold(events.scalar(), key) : events.scalar() == key);
    SkipNode(events);
    events.Next();
    const size_t begin = event.start_mark.index;
    const size_t value_column = event.start_mark.column;
    // The mark of a missing value is right after the colon, or where the next entry or the end of the map
    // is when an explicit key has none.
    const bool missing = event.type == YAML_SCALAR_EVENT && event.end_mark.index == begin;
    block_text.reset();
    if (IsBlockText(event)) block_text.emplace(begin, event.end_mark.index);
    const size_t end = SkipNode(events);
    if (!found) continue;
    if (!missing) {
      // A list may stand in the column of its key, but a text must be indented.
      const size_t indent = !in_flow && value_column <= column ? column + 2 - value_column : 0;
      edits.Replace(begin, end, std::string(indent, ' ') + inline_value);
    } else if (edits.RightAfter(begin, ':')) {
      edits.Replace(begin, begin, " " + inline_value);
    } else if (in_flow) {
      edits.Replace(begin, begin, ": " + inline_value);
    } else {
      edits.InsertLine(begin, fmt::format("{:{}}: {}", "", column, inline_value));
    }
  }
  if (!edits.empty()) return std::move(edits).Apply();
  if (in_flow) {
    const size_t index = event.start_mark.index;
    const std::string entry = fmt::format("{}: {}", InlineYaml(Value(key), in_flow), inline_value);
    edits.Replace(index, index, has_entries && !edits.After(index, ',') ? ", " + entry : entry);
  } else {
    events.Next();
    // A line after the last of a block text would become part of it.
    if (block_text && edits.AtUnendedEnd(block_text->second)) edits.StripBlockText(block_text->first);
    edits.InsertLine(event.start_mark.index,
                     fmt::format("{:{}}{}", "", column, ToYamlEntry(key, value, column)));
  }
  return std::move(edits).Apply();
}

// The document with every entry of the key set, or else with a new entry.
Value WithKey(Value document, std::string_view key, const Value& value, KeyCase key_case) {
  Object& entries = document.is_null() ? document.emplace_object() : document.as_object();
  bool found = false;
  for (auto& [name, entry] : entries) {
    if (key_case == KeyCase::kIgnored ? EqualFold(name, key) : name == key) {
      entry = value;
      found = true;
    }
  }
  if (!found) entries.insert_or_assign(key, value);
  return document;
}

}  // namespace

std::string SetYamlKey(std::string_view text, std::string_view key, const Value& value, KeyCase key_case) {
  const Value document = ParseYaml(text);
  if (!document.is_object() && !document.is_null()) {
    throw Error("yaml: expected a map, found {}", TypeName(document));
  }
  std::string edited = EditYamlKey(text, key, value, key_case);
  // What cannot be written in place, such as a value that an alias repeats, had better be refused than change
  // the rest of the document or leave it unreadable. Keys are compared sorted, since the order of a map's
  // entries means nothing, and the writer sorts those of a value.
  const auto written = [](const Value& read) { return ToJson(read); };
  const std::string expected = written(WithKey(document, key, value, key_case));
  std::optional<std::string> found;
  try {
    found = written(ParseYaml(edited));
  } catch (const Error&) {
    // Told below as any other change.
  }
  if (found != expected) {
    throw Error("yaml: {} cannot be set in place without changing the rest of the text", key);
  }
  return edited;
}

Value ParseYaml(std::string_view text, const YamlOptions& options) {
  return ReadLeniently(text, options, [](Reader reader) { return reader.NextDocument().value_or(Value()); });
}

std::vector<Value> ParseYamlDocuments(std::string_view text, const YamlOptions& options) {
  return ReadLeniently(text, options, [](Reader reader) {
    std::vector<Value> documents;
    while (std::optional<Value> document = reader.NextDocument()) {
      if (!document->is_null()) documents.push_back(std::move(*document));
    }
    return documents;
  });
}

Value ReadYamlMembers(std::string_view text, const YamlOptions& options, YamlMembers& members) {
  members.clear();
  return ReadLeniently(
      text, options, [](Reader reader) { return reader.NextDocument().value_or(Value()); }, &members);
}

Strings SplitYamlDocuments(std::string_view text) {
  Strings documents(1);
  while (!text.empty()) {
    std::string_view line = text.substr(0, std::min(text.find('\n'), text.size() - 1) + 1);
    text.remove_prefix(line.size());
    if (IsSeparator(line)) {
      documents.emplace_back();
      line = TrimLeft(line.substr(3));
    }
    documents.back() += line;
  }
  std::erase_if(documents, [](const std::string& document) { return Trim(document).empty(); });
  return documents;
}

}  // namespace quarx::data
