// YAML, read and written as kubectl and helm do it: version 1.1, so that yes and off are booleans and 010 is
// eight, with anchors and merge keys.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/data/json.h"
#include "lib/data/value.h"

namespace quarx::data {

enum class DuplicateKeys { kLastWins, kFail };

// Kubernetes tools pass YAML through JSON: a float without a fraction becomes an integer, and infinities and
// null keys are refused. Read directly, a float stays one (1000000.0 is written 1e+06) and a null key is "".
enum class YamlTyping { kThroughJson, kDirect };

// kubectl and helm type a key as they do a value and then take its text, so that "on" and "true" are one key,
// "true", and "010" is "8". A database reads the names of its settings as they are written.
enum class YamlKeys { kTyped, kAsWritten };

struct YamlOptions {
  DuplicateKeys duplicate_keys = DuplicateKeys::kLastWins;
  YamlTyping typing = YamlTyping::kThroughJson;
  YamlKeys keys = YamlKeys::kTyped;
};

// Reads the first document; without one the result is null. Keys keep their order and become text. Throws
// "yaml: line 3: ..." on malformed text, on nesting beyond kMaxDepth and on aliases that expand beyond all
// reason.
Value ParseYaml(std::string_view text, const YamlOptions& options = {});

// Reads the first document as ParseYaml does, and gives in `members` each member of its maps outside lists,
// in the order of the text, with the keys that lead to it: every value of a repeated key, also those that
// ParseYaml drops. A member that holds a map comes after its own members; those of a map that an alias or a
// merge key brings are not given again.
using YamlMembers = std::vector<std::pair<Strings, Value>>;
Value ReadYamlMembers(std::string_view text, const YamlOptions& options, YamlMembers& members);

// Every document but those that are empty or null.
std::vector<Value> ParseYamlDocuments(std::string_view text, const YamlOptions& options = {});

// The texts between the "---" lines, unparsed and with their comments. Blank ones are left out.
Strings SplitYamlDocuments(std::string_view text);

enum class KeyCase { kExact, kIgnored };

// The text with the top-level key set to the value, and all else as it was, comments too. The entries of that
// key take the value, or else a new entry follows the last one. A value is written on one line: as
// ToInlineYaml writes it, or in JSON within braces. Throws what ParseYaml throws of the text, when the first
// document is not a map, and when the edited text would not read as that document with the key set, as where
// an alias repeats the value that is replaced.
std::string SetYamlKey(std::string_view text, std::string_view key, const Value& value,
                       KeyCase key_case = KeyCase::kExact);

enum class YamlLayout {
  // kubectl's, and helm's toYaml: dashes stand under their key, and long texts fold after column 80.
  kCompact,
  // helm's toYamlPretty: dashes are indented, nothing folds, and block texts may hold tabs.
  kPretty,
};

struct YamlStyle {
  // kSorted compares runs of digits as numbers, and puts letters after other characters.
  KeyOrder keys = KeyOrder::kSorted;
  YamlLayout layout = YamlLayout::kCompact;
  YamlTyping typing = YamlTyping::kThroughJson;
};

inline constexpr YamlStyle kPrettyYaml = {.layout = YamlLayout::kPretty, .typing = YamlTyping::kDirect};

// One document, ended by a line feed.
std::string ToYaml(const Value& value, const YamlStyle& style = {});

// Appends "- item" as it stands in a list at the top of a document or, in the compact layout, under a key
// there such as "items:". With it a long list is printed without being held.
void AppendYamlItem(std::string& out, const Value& item, const YamlStyle& style = {});

// The value on one line, without a line feed, as it may stand after "key: " in a block map: maps and lists in
// braces and brackets, and texts in quotes where a block would give them more lines.
std::string ToInlineYaml(const Value& value);

// An entry of a block map whose entries begin at `indent`, without a final line feed. A key too long for one
// line with its value is marked with "? ", and the value follows on a line of its own.
std::string ToYamlEntry(std::string_view key, const Value& value, size_t indent = 0);

}  // namespace quarx::data
