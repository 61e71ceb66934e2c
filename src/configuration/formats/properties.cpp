// Java-style properties, in UTF-8. References to other keys are not expanded.
#include <span>
#include <unordered_map>

#include "lib/base/utf8.h"
#include "src/configuration/formats/formats.h"
#include "src/configuration/formats/repeated_keys.h"
#include "src/configuration/formats/scanner.h"
#include "src/configuration/formats/store.h"

namespace quarx::configuration::formats {
namespace {

constexpr std::string_view kEscaped = "\f\n\r\t\\";
// Pairs with kEscaped by index, for reading and for writing; a change to one string needs the same
// change in the other.
constexpr std::string_view kEscapeLetters = "fnrt\\";

struct Property {
  std::string name;
  std::string value;
  // The comment lines above it, without their marker.
  Strings comments;
};

char32_t ReadCodeUnit(Scanner& scanner) {
  const std::string_view digits = scanner.Take(4);
  const std::optional<uint64_t> unit = ParseUint(digits, 16);
  // Near the end of the text Take can return fewer than four digits, which might still parse as a
  // number.
  if (!unit || digits.size() < 4) throw scanner.Malformed("invalid unicode literal");
  return static_cast<char32_t>(*unit);
}

// Reads what follows a backslash. Before the end of a line it joins the next one.
void ReadEscape(Scanner& scanner, std::string& text) {
  if (scanner.Consume("\n") || scanner.Consume("\r\n")) {
    // The indentation of the continued line is not part of the text.
    scanner.TakeWhile(" \t\f");
  } else if (scanner.Consume("u")) {
    char32_t code = ReadCodeUnit(scanner);
    if (code >= 0xD800 && code < 0xDC00 && scanner.Consume("\\u")) {
      code = 0x10000 + ((code - 0xD800) << 10) + (ReadCodeUnit(scanner) & 0x3FF);
    }
    AppendRune(text, code);
  } else if (const size_t index = kEscapeLetters.find(scanner.Peek()); index != std::string_view::npos) {
    scanner.Take(1);
    text += kEscaped[index];
  } else {
    // Any other character stands for itself, so "\:" gives ":" and "\q" gives "q".
    text += scanner.Take(1);
  }
}

// `stops` must hold the backslash.
std::string ReadText(Scanner& scanner, std::string_view stops) {
  // Without the backslash among the stops the scan would run past an escape. ReadEscape consumes
  // the escaped character, so the "=" of "a\=b" does not end a name.
  std::string text(scanner.TakeUntil(stops));
  while (scanner.Consume("\\")) {
    ReadEscape(scanner, text);
    text += scanner.TakeUntil(stops);
  }
  return text;
}

Property ReadProperty(Scanner& scanner) {
  Property property = {.name = ReadText(scanner, "\\=: \t\f\r\n")};
  if (property.name.empty()) throw scanner.Malformed("empty key name");
  scanner.TakeWhile(Scanner::kBlanks);
  // The delimiter may be missing, and at most one is taken: "a b", "a=b" and "a : b" all give a
  // the value "b", but "a==b" gives it "=b". Blanks at the end of a value are kept.
  if (scanner.AtAnyOf("=:")) scanner.Take(1);
  scanner.TakeWhile(Scanner::kBlanks);
  property.value = ReadText(scanner, "\\\r\n");
  return property;
}

// Every line of a key, each with the comments right above it.
std::vector<Property> ReadEachProperty(std::string_view text) {
  Scanner scanner("properties", text);
  std::vector<Property> lines;
  Strings comments;
  for (scanner.TakeWhile(kWhiteSpace); !scanner.AtEnd(); scanner.TakeWhile(kWhiteSpace)) {
    if (scanner.Consume("#") || scanner.Consume("!")) {
      // Comments wait here for the next property. Blank lines in between do not part them from it,
      // as the loop skips white space.
      comments.emplace_back(Trim(scanner.TakeRestOfLine()));
      continue;
    }
    lines.push_back(ReadProperty(scanner));
    lines.back().comments = std::exchange(comments, {});
  }
  return lines;
}

// A key that is repeated keeps its first place and its last value.
std::vector<Property> ReadProperties(std::string_view text) {
  std::vector<Property> properties;
  std::unordered_map<std::string, size_t> places;
  for (Property& read : ReadEachProperty(text)) {
    // The map holds indexes and not pointers, because the vector may move its elements as it
    // grows. a=1, b=2, a=3 ends as a=3, b=2.
    const auto [place, is_new] = places.emplace(read.name, properties.size());
    if (is_new) properties.push_back({.name = read.name});
    Property& property = properties[place->second];
    property.value = std::move(read.value);
    // Comments from every line of a repeated key are gathered, in the order of the file, though
    // only the last value stays.
    std::ranges::move(read.comments, std::back_inserter(property.comments));
  }
  return properties;
}

// `special` are the characters that need a backslash anywhere, `special_at_start` those that only do there.
std::string Escape(std::string_view text, std::string_view special, std::string_view special_at_start) {
  std::string escaped;
  for (const char c : text) {
    if (const size_t index = kEscaped.find(c); index != std::string_view::npos) {
      escaped += {'\\', kEscapeLetters[index]};
      continue;
    }
    // Nothing has been written only before the first character, so an empty `escaped` marks the
    // start of the text.
    if (Contains(special, {&c, 1}) || (escaped.empty() && Contains(special_at_start, {&c, 1}))) {
      escaped += '\\';
    }
    escaped += c;
  }
  return escaped;
}

std::string WriteProperties(std::span<const Property> properties, std::string_view separator) {
  std::string out;
  for (const auto& [name, value, comments] : properties) {
    for (const std::string& comment : comments) out += fmt::format("# {}\n", comment);
    out += fmt::format("{}{}{}\n", Escape(name, " =:", "#!\v"), separator, Escape(value, "", " "));
  }
  return out;
}

Object ToSettings(std::span<const Property> properties) {
  Object settings;
  for (const Property& property : properties) settings.emplace(property.name, property.value);
  return settings;
}

Object Decode(std::string_view text) { return ToSettings(ReadProperties(text)); }

std::string Encode(const Object& settings) {
  std::vector<Property> properties;
  for (const auto* entry : data::SortedEntries(settings)) {
    // ReadProperty refuses a line without a name, so an empty key is left out to keep the result
    // readable.
    if (!entry->key().empty()) properties.push_back({entry->key(), TextForm(entry->value())});
  }
  return WriteProperties(properties, " = ");
}

// Holds the properties as a list in file order instead of going through the store, which is how
// names, order and comments survive from Parse to Write. Blank lines and the delimiters of the
// text are not held: Write puts the same separator on every line.
class PropertiesConfig final : public ConfigObject {
 public:
  explicit PropertiesConfig(std::string_view separator) : separator_(separator) {}

  // An unknown key gives a null Value, whereas a key without a value gives empty text.
  Value Get(std::string_view key) const override {
    const Property* property = FindByName(properties_, key);
    return property != nullptr ? Value(property->value) : Value();
  }

  Object GetAllParameters() const override { return ToSettings(properties_); }

  // A known key keeps its place and its comments; a new one goes to the end without any. An empty
  // key is ignored, as it could not be read back.
  void Update(std::string_view key, const Value& value) override {
    if (Property* property = FindByName(properties_, key)) {
      property->value = TextFormOrEmpty(value);
    } else if (!key.empty()) {
      properties_.push_back({std::string(key), TextFormOrEmpty(value)});
    }
  }

  // The comments above the property go with it, and an unknown key changes nothing.
  void RemoveKey(std::string_view key) override {
    std::erase_if(properties_, [&](const Property& property) { return property.name == key; });
  }

  std::string Write() const override { return WriteProperties(properties_, separator_); }

 private:
  // Replaces all that was held. ReadProperties finishes before the assignment, so malformed text
  // throws and leaves the earlier properties in place.
  void Parse(std::string_view text) override { properties_ = ReadProperties(text); }

  // Only a view, so the characters must outlive the object; the factories below pass string
  // literals.
  std::string_view separator_;
  std::vector<Property> properties_;
};

}  // namespace

Map<Strings> ReadPropertiesValues(std::string_view text) {
  Map<Strings> values;
  // Works on the single lines, not on ReadProperties, which would already have dropped the earlier
  // values of a repeated key.
  for (Property& property : ReadEachProperty(text))
    values[property.name].push_back(std::move(property.value));
  return values;
}

// This one goes through the store and Encode, which writes sorted keys without comments; the two
// below keep the list of PropertiesConfig and differ only in the separator.
std::unique_ptr<ConfigObject> NewPropertiesConfig() { return NewCfgStore({Decode, Encode, Keys::kFlat}); }
std::unique_ptr<ConfigObject> NewPropsPlusConfig() { return std::make_unique<PropertiesConfig>(" = "); }
std::unique_ptr<ConfigObject> NewPropsUltraConfig() { return std::make_unique<PropertiesConfig>("="); }

}  // namespace quarx::configuration::formats
