// Files of KEY=value lines. "$NAME" is not expanded: the environment here is not that of the database.
#include "lib/base/format.h"
#include "src/configuration/formats/formats.h"
#include "src/configuration/formats/repeated_keys.h"
#include "src/configuration/formats/scanner.h"
#include "src/configuration/formats/store.h"

namespace quarx::configuration::formats {
namespace {

// The characters that are escaped inside double quotes, and the letters that stand for them.
constexpr std::string_view kEscaped = "\n\r\"\\$`";
// Runs parallel to kEscaped: the letter at an index stands for the character at the same index
// there, so both must keep the same length and order. At index 0, "n" stands for a newline.
constexpr std::string_view kEscapeLetters = "nr\"\\$`";

// True for an empty text as well, which is why IsName tests for that itself and EncodeValue writes
// an empty value without quotes.
bool IsMadeOf(std::string_view text, std::string_view punctuation) {
  return std::ranges::all_of(text, [&](char c) { return IsAlnum(c) || Contains(punctuation, {&c, 1}); });
}

bool IsName(std::string_view text) { return !text.empty() && IsMadeOf(text, "_.-"); }

// Starts behind the opening quote. Each TakeUntil stops at a quote or a backslash, and only a
// backslash keeps the loop going. Before a letter that is not in the table the backslash stays:
// "\q" gives both characters, as the q is left for the next TakeUntil.
std::string ReadDoubleQuoted(Scanner& scanner) {
  std::string value(scanner.TakeUntil("\"\\"));
  while (scanner.Consume("\\")) {
    const size_t index = kEscapeLetters.find(scanner.Peek());
    value += index == std::string_view::npos ? '\\' : kEscaped[index];
    if (index != std::string_view::npos) scanner.Take(1);
    value += scanner.TakeUntil("\"\\");
  }
  scanner.TakeThrough("\"");
  return value;
}

std::string ReadValue(Scanner& scanner) {
  // The gap decides whether "#" opens a comment: "A= #x" has an empty value, while "A=#x" has the
  // value "#x".
  const std::string_view gap = scanner.TakeWhile(Scanner::kBlanks);
  if (scanner.Consume("\"")) return ReadDoubleQuoted(scanner);
  if (scanner.Consume("'")) return std::string(scanner.TakeThrough("'"));
  if (!gap.empty() && scanner.Peek() == '#') return "";
  const std::string_view line = scanner.TakeRestOfLine();
  // When neither mark is found both positions are npos, the largest size_t, and substr keeps the
  // whole line. "a#b #c" gives "a#b".
  return std::string(Trim(line.substr(0, std::min(line.find(" #"), line.find("\t#")))));
}

// The name folded to lower case, and the value.
std::pair<std::string, std::string> ReadAssignment(Scanner& scanner) {
  scanner.Consume("export ");
  // Stopping at the line end as well keeps a line without a delimiter from taking its name out of
  // the next one; the check below then refuses it.
  const std::string_view name = Trim(scanner.TakeUntil("=:\n"));
  if (!IsName(name) || !scanner.AtAnyOf("=:")) throw scanner.Malformed("expected NAME=value");
  scanner.Take(1);
  std::pair<std::string, std::string> assignment(ToLower(name), ReadValue(scanner));
  scanner.TakeWhile(Scanner::kBlanks);
  if (!scanner.AtEnd() && !scanner.AtAnyOf("#\n")) throw scanner.Malformed("text after the closing quote");
  return assignment;
}

// Of a name that is assigned again the last value counts.
Object Decode(std::string_view text) {
  Object settings;
  // back() needs a list that is not empty: ReadDotenvValues adds a value as soon as it creates a
  // name.
  for (auto& [name, values] : ReadDotenvValues(text)) settings.emplace(name, std::move(values.back()));
  return settings;
}

std::string EncodeValue(const std::string& value) {
  // Blanks, quotes, "#" and "$" are not in this set, so a value that holds one is quoted: a$b is
  // written as "a\$b".
  if (IsMadeOf(value, "_.,:/@%+=-")) return value;
  std::string quoted = "\"";
  for (const char c : value) {
    const size_t index = kEscaped.find(c);
    quoted += index == std::string_view::npos ? std::string{c} : std::string{'\\', kEscapeLetters[index]};
  }
  return quoted + '"';
}

std::string Encode(const Object& settings) {
  std::string out;
  for (const auto* entry : data::SortedEntries(settings)) {
    if (!IsName(entry->key())) throw Error("dotenv: {} is not a valid name", Quote(entry->key()));
    // ReadAssignment folds names to lower case, so the upper case written here reads back as the
    // lower-case key.
    out += fmt::format("{}={}\n", ToUpper(entry->key()), EncodeValue(TextForm(entry->value())));
  }
  return out;
}

}  // namespace

Map<Strings> ReadDotenvValues(std::string_view text) {
  Scanner scanner("dotenv", text);
  Map<Strings> values;
  for (scanner.TakeWhile(kWhiteSpace); !scanner.AtEnd(); scanner.TakeWhile(kWhiteSpace)) {
    if (scanner.Peek() != '#') {
      auto [name, value] = ReadAssignment(scanner);
      values[name].push_back(std::move(value));
    }
    // Drops a line that is all comment, or the comment that ReadAssignment leaves standing behind
    // a value.
    scanner.TakeRestOfLine();
  }
  return values;
}

std::unique_ptr<ConfigObject> NewDotenvConfig() { return NewCfgStore({Decode, Encode, Keys::kFlat}); }

}  // namespace quarx::configuration::formats
