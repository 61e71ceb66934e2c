// The language of --set and its kin: assignments between commas, in which a backslash takes the next
// character literally.
#include <algorithm>
#include <variant>

#include "lib/base/error.h"
#include "lib/base/format.h"
#include "lib/base/utf8.h"
#include "lib/data/extent.h"
#include "lib/data/json.h"
#include "lib/helm/value_options.h"
#include "lib/helm/values.h"

namespace quarx::helm {
namespace {

constexpr int64_t kMaxIndex = 65536;
// Helm's bound counts only the keys that a dot follows: those that hold a map. Indexes have none of their
// own; the depth of the value that they build is bounded with the rest.
constexpr size_t kMaxNestedNames = 30;
constexpr char kEnd = '\0';

// A key of a map or an index of a list.
using Step = std::variant<std::string, size_t>;
using Converter = std::function<Value(const std::string& text)>;

class Scanner {
 public:
  struct Piece {
    std::string text;
    // The character that ended it, or kEnd.
    char stop;
  };

  explicit Scanner(std::string_view text) : rest_(text) {}

  bool AtEnd() const { return rest_.empty(); }

  bool Take(char wanted) {
    if (!rest_.starts_with(wanted)) return false;
    rest_.remove_prefix(1);
    return true;
  }

  void SkipSpace() { rest_ = TrimLeft(rest_); }

  Piece ReadUntil(std::string_view stops) {
    std::string text;
    while (!AtEnd()) {
      const char c = Next();
      if (stops.find(c) != std::string_view::npos) return {std::move(text), c};
      if (c != '\\') {
        text += c;
      } else if (!AtEnd()) {
        text += Next();
      }
    }
    return {std::move(text), kEnd};
  }

  // The text up to the first comma or blank that stands outside of JSON's strings and brackets.
  std::string ReadJson() {
    std::string json;
    int depth = 0;
    bool quoted = false;
    while (!AtEnd() && (quoted || depth > 0 || (rest_.front() != ',' && !IsSpace(rest_.front())))) {
      const char c = Next();
      json += c;
      if (c == '"') quoted = !quoted;
      if (quoted && c == '\\' && !AtEnd()) json += Next();
      if (!quoted && (c == '{' || c == '[')) ++depth;
      if (!quoted && (c == '}' || c == ']')) --depth;
    }
    return json;
  }

 private:
  char Next() {
    const char c = rest_.front();
    rest_.remove_prefix(1);
    return c;
  }

  std::string_view rest_;
};

// Go's %q of a slice of runes: ['a' 'b'].
std::string QuoteRunes(std::string_view text) {
  Strings runes;
  for (size_t i = 0; i < text.size();) {
    const std::string_view rune = text.substr(i, DecodeRune(text.substr(i)).size);
    runes.push_back(rune == "'" ? "'\\''" : rune == "\\" ? "'\\\\'" : fmt::format("'{}'", rune));
    i += rune.size();
  }
  return "[" + Join(runes, " ") + "]";
}

Error TooDeep() { return Error("value is nested more than {} levels deep", data::kMaxDepth); }

size_t ReadIndex(Scanner& scanner) {
  const auto [text, stop] = scanner.ReadUntil("]");
  if (stop == kEnd) throw Error("error parsing index: EOF");
  const std::optional<int64_t> index = ParseInt(text);
  if (!index) {
    throw Error("error parsing index: strconv.Atoi: parsing {}: {}", Quote(text), ParseIntFailure(text));
  }
  if (*index < 0) throw Error("negative {} index not allowed", *index);
  if (*index > kMaxIndex) {
    throw Error("index of {} is greater than maximum supported index of {}", *index, kMaxIndex);
  }
  return static_cast<size_t>(*index);
}

struct Path {
  std::vector<Step> steps;
  // False when the text ended right after an index, which Helm takes for the end of all assignments.
  bool complete = true;
};

// Reads up to and with the "=". A key may be empty.
Path ReadPath(Scanner& scanner) {
  Path path;
  size_t nested_names = 0;
  for (char separator = '.'; separator != '=';) {
    if (path.steps.size() == data::kMaxDepth) {
      throw TooDeep();
    }
    if (separator == '[') {
      path.steps.emplace_back(ReadIndex(scanner));
      const auto [rest, stop] = scanner.ReadUntil("=[.");
      if (!rest.empty()) throw Error("unexpected data at end of array index: {}", QuoteRunes(rest));
      if (stop == kEnd) {
        path.complete = false;
        return path;
      }
      separator = stop;
      continue;
    }
    auto [key, stop] = scanner.ReadUntil("=[,.");
    if (stop == kEnd) throw Error("key {} has no value", Quote(key));
    if (stop == ',') throw Error("key {} has no value (cannot end with ,)", Quote(key));
    if (stop == '.' && ++nested_names > kMaxNestedNames) {
      throw Error("value name nested level is greater than maximum supported nested level of {}",
                  kMaxNestedNames);
    }
    path.steps.emplace_back(std::move(key));
    separator = stop;
  }
  return path;
}

// One value, or a list of them in braces.
Value ReadPlainValue(Scanner& scanner, const Converter& convert) {
  if (!scanner.Take('{')) return convert(scanner.ReadUntil(",").text);
  Array items;
  for (char separator = ','; separator != '}';) {
    const auto [text, stop] = scanner.ReadUntil(",}");
    if (stop == kEnd) throw Error("list must terminate with '}'");
    items.push_back(convert(text));
    separator = stop;
  }
  scanner.Take(',');
  return items;
}

Value ReadJsonValue(Scanner& scanner) {
  scanner.SkipSpace();
  const std::string json = scanner.ReadJson();
  scanner.SkipSpace();
  scanner.Take(',');
  Value value = json.empty() ? Value() : data::ParseJson(json);
  FloatNumbers(value);
  return value;
}

// How Go names the type of a value that came from YAML or from an assignment.
std::string_view GoType(const Value& value) {
  if (value.is_null()) return "nil";
  if (value.is_object()) return "map[string]interface {}";
  if (value.is_array()) return "[]interface {}";
  if (value.is_string()) return "string";
  if (value.is_bool()) return "bool";
  if (value.is_double()) return "float64";
  return "int64";
}

Error Mismatch(const Value& holder, std::string_view wanted) {
  return Error("unable to parse key: interface conversion: interface {{}} is {}, not {}", GoType(holder),
               wanted);
}

// Makes room for the step in `holder`. Only an item of a list gives way to a map.
Value& Enter(Value& holder, const Step& step, const Step& previous) {
  if (const std::string* key = std::get_if<std::string>(&step)) {
    if (!holder.is_object() && (holder.is_null() || std::holds_alternative<size_t>(previous))) {
      holder = Object();
    }
    if (!holder.is_object()) throw Mismatch(holder, "map[string]interface {}");
    return holder.get_object()[*key];
  }
  const size_t index = std::get<size_t>(step);
  if (holder.is_null()) holder = Array();
  if (!holder.is_array()) throw Mismatch(holder, "[]interface {}");
  Array& items = holder.get_array();
  if (items.size() <= index) items.resize(index + 1);
  return items[index];
}

// A null that a map holds has no type to be taken for a container; one in a list has.
Value& Walk(Object& values, const std::vector<Step>& path) {
  const std::string& first = std::get<std::string>(path.front());
  bool held_by_map = values.contains(first);
  Value* place = &values[first];
  for (size_t i = 1; i < path.size(); ++i) {
    const std::string* key = std::get_if<std::string>(&path[i]);
    if (held_by_map && place->is_null()) {
      throw Mismatch(*place, key != nullptr ? "map[string]interface {}" : "[]interface {}");
    }
    held_by_map = key != nullptr && place->is_object() && place->get_object().contains(*key);
    place = &Enter(*place, path[i], path[i - 1]);
  }
  return *place;
}

// An assignment to an empty key is dropped. What leads to it stays only where Helm keeps it: the items of a
// list it made, while a map it made and left empty is an error.
void AssignToNothing(Object& values, std::vector<Step> path) {
  if (path.empty()) return;
  Value& place = Walk(values, path);
  if (std::holds_alternative<size_t>(path.back())) {
    if (!place.is_object()) place = Object();
  } else if (!place.is_null() && !place.is_object()) {
    throw Mismatch(place, "map[string]interface {}");
  } else if (place.is_null() || place.get_object().empty()) {
    throw Error("key map {} has no value", Quote(std::get<std::string>(path.back())));
  }
}

bool IsEmptyKey(const Step& step) {
  const std::string* key = std::get_if<std::string>(&step);
  return key != nullptr && key->empty();
}

// "a.b[0]" at the very end: the list is made, and nothing put in it. Behind an empty key only maps lie, and
// they are dropped with it.
void AssignToUnfinished(Object& values, std::vector<Step> path) {
  const auto index =
      std::ranges::find_if(path, [](const Step& step) { return std::holds_alternative<size_t>(step); });
  if (std::ranges::find_if(path.begin(), index, IsEmptyKey) != index) return;
  path.erase(index, path.end());
  Value& place = Walk(values, path);
  if (place.is_null()) place = Array();
  if (!place.is_array()) throw Mismatch(place, "[]interface {}");
}

void Apply(Object& values, std::string_view assignments, const std::function<Value(Scanner&)>& read_value) {
  for (Scanner scanner(assignments); !scanner.AtEnd();) {
    Path path = ReadPath(scanner);
    const auto empty = std::ranges::find_if(path.steps, IsEmptyKey);
    if (!path.complete) {
      AssignToUnfinished(values, std::move(path.steps));
    } else if (empty != path.steps.end()) {
      read_value(scanner);
      path.steps.erase(empty, path.steps.end());
      AssignToNothing(values, std::move(path.steps));
    } else {
      Value value = read_value(scanner);
      // The values themselves are the first level.
      if (1 + path.steps.size() + data::Measure(value).height > data::kMaxDepth) {
        throw TooDeep();
      }
      Walk(values, path.steps) = std::move(value);
    }
  }
}

void ApplyPlain(Object& values, std::string_view assignments, const Converter& convert) {
  Apply(values, assignments, [&](Scanner& scanner) { return ReadPlainValue(scanner, convert); });
}

// A number with a leading zero stays text, as a postcode should.
Value GuessType(const std::string& text) {
  if (EqualFold(text, "true")) return true;
  if (EqualFold(text, "false")) return false;
  if (EqualFold(text, "null")) return nullptr;
  const std::optional<int64_t> number = ParseInt(text);
  if (number && (text == "0" || !text.starts_with('0'))) return *number;
  return Value(text);
}

}  // namespace

void ApplySet(Object& values, std::string_view assignments) { ApplyPlain(values, assignments, GuessType); }

void ApplySetString(Object& values, std::string_view assignments) {
  ApplyPlain(values, assignments, [](const std::string& text) { return Value(text); });
}

void ApplySetJson(Object& values, std::string_view assignments) { Apply(values, assignments, ReadJsonValue); }

void ApplySetFile(Object& values, std::string_view assignments, const ValueFileReader& read) {
  ApplyPlain(values, assignments,
             [&](const std::string& path) { return Value(path.empty() ? path : read(path)); });
}

}  // namespace quarx::helm
