// The language of --set and its kin: assignments between commas, in which a backslash takes the next
// character literally.
#include <variant>

#include "lib/base/error.h"
#include "lib/base/format.h"
#include "lib/data/json.h"
#include "lib/helm/value_options.h"
#include "lib/helm/values.h"

namespace quarx::helm {
namespace {

constexpr int64_t kMaxIndex = 65536;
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

size_t ReadIndex(Scanner& scanner) {
  const auto [text, stop] = scanner.ReadUntil("]");
  if (stop == kEnd) throw Error("error parsing index: EOF");
  const std::optional<int64_t> index = ParseInt(text);
  if (!index) throw Error("error parsing index: {} is not a number", Quote(text));
  if (*index < 0) throw Error("negative {} index not allowed", *index);
  if (*index > kMaxIndex) {
    throw Error("index of {} is greater than maximum supported index of {}", *index, kMaxIndex);
  }
  return static_cast<size_t>(*index);
}

// Reads up to and with the "=".
std::vector<Step> ReadPath(Scanner& scanner) {
  std::vector<Step> path;
  for (char separator = '.'; separator != '=';) {
    if (path.size() == kMaxValuePathLength) {
      throw Error("value name nested level is greater than maximum supported nested level of {}",
                  kMaxValuePathLength - 1);
    }
    if (separator == '[') path.emplace_back(ReadIndex(scanner));
    auto [key, stop] = scanner.ReadUntil("=[,.");
    if (stop == kEnd) throw Error("key {} has no value", Quote(key));
    if (stop == ',') throw Error("key {} has no value (cannot end with ,)", Quote(key));
    if (separator == '.') {
      if (key.empty()) throw Error("a key is empty");
      path.emplace_back(std::move(key));
    } else if (!key.empty()) {
      throw Error("unexpected data at end of array index: {}", Quote(key));
    }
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

// Makes room for the step in `holder`. Only an item of a list gives way to a map.
Value& Enter(Value& holder, const Step& step, const Step& previous) {
  if (const std::string* key = std::get_if<std::string>(&step)) {
    if (!holder.is_object() && (holder.is_null() || std::holds_alternative<size_t>(previous))) {
      holder = Object();
    }
    if (!holder.is_object()) {
      throw Error("cannot set the key {} in a value of type {}", Quote(*key), data::TypeName(holder));
    }
    return holder.get_object()[*key];
  }
  const size_t index = std::get<size_t>(step);
  if (holder.is_null()) holder = Array();
  if (!holder.is_array()) {
    throw Error("cannot set item {} in a value of type {}", index, data::TypeName(holder));
  }
  Array& items = holder.get_array();
  if (items.size() <= index) items.resize(index + 1);
  return items[index];
}

void Apply(Object& values, std::string_view assignments, const std::function<Value(Scanner&)>& read_value) {
  for (Scanner scanner(assignments); !scanner.AtEnd();) {
    const std::vector<Step> path = ReadPath(scanner);
    Value* place = &values[std::get<std::string>(path.front())];
    for (size_t i = 1; i < path.size(); ++i) place = &Enter(*place, path[i], path[i - 1]);
    *place = read_value(scanner);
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
