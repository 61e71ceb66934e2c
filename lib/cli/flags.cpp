#include "lib/cli/flags.h"

#include <algorithm>

#include "lib/base/error.h"
#include "lib/base/format.h"
#include "lib/base/runes.h"

namespace quarx::cli {
namespace {

std::string Normalized(std::string_view name) { return ReplaceAll(name, "_", "-"); }

// Takes the next line off the text as encoding/csv reads it: with its "\n", which "\r\n" becomes, and without
// a "\r" that ends the text. None at the end of the text.
std::optional<std::string> TakeCsvLine(std::string_view& text) {
  if (text.empty()) return std::nullopt;
  const size_t end = text.find('\n');
  std::string line(text.substr(0, end == std::string_view::npos ? text.size() : end + 1));
  text.remove_prefix(line.size());
  if (line.ends_with("\r\n")) {
    line.erase(line.size() - 2, 1);
  } else if (end == std::string_view::npos && line.ends_with('\r')) {
    line.pop_back();
  }
  return line;
}

// An error of encoding/csv, which names the line and the byte, both counted from 1, where the reading
// stopped, and the line of the record's start when that differs.
[[noreturn]] void ThrowCsvError(size_t record_line, size_t line, size_t column, std::string_view message) {
  if (record_line != line) {
    throw Error("record on line {}; parse error on line {}, column {}: {}", record_line, line, column,
                message);
  }
  throw Error("parse error on line {}, column {}: {}", line, column, message);
}

// The first record of comma-separated values, as encoding/csv reads it: blank lines before it are skipped,
// what follows it is not read, and a quoted field may go on over lines. Inside quotes, two quotes stand for
// one.
Strings SplitCsv(std::string_view text) {
  if (text.empty()) return {};
  constexpr char kBadQuote[] = "extraneous or missing \" in quoted-field";
  std::optional<std::string> line;
  // Lines read, the blank ones too.
  size_t lines = 0;
  do {
    line = TakeCsvLine(text);
    if (!line) throw Error("EOF");
    ++lines;
  } while (line->empty() || *line == "\n");
  const size_t record_line = lines;

  Strings fields;
  std::string_view rest = *line;
  // Of the first byte of `rest` in its line.
  const auto column = [&] { return line->size() - rest.size() + 1; };
  while (true) {
    if (!rest.starts_with('"')) {
      const size_t comma = rest.find(',');
      std::string_view field = rest.substr(0, comma);
      if (comma == std::string_view::npos && field.ends_with('\n')) field.remove_suffix(1);
      if (const size_t quote = field.find('"'); quote != std::string_view::npos) {
        ThrowCsvError(record_line, lines, column() + quote, "bare \" in non-quoted-field");
      }
      fields.emplace_back(field);
      if (comma == std::string_view::npos) return fields;
      rest.remove_prefix(comma + 1);
      continue;
    }
    rest.remove_prefix(1);
    std::string& field = fields.emplace_back();
    while (true) {
      const size_t quote = rest.find('"');
      if (quote == std::string_view::npos) {
        // The field goes on on the next line; where there is none, it ends after the last byte read.
        if (rest.empty()) ThrowCsvError(record_line, lines, column(), kBadQuote);
        field += rest;
        // A "\r" that ends the text is a line of nothing, which does not count.
        std::optional<std::string> next = TakeCsvLine(text);
        if (!next || next->empty()) ThrowCsvError(record_line, lines, line->size() + 1, kBadQuote);
        line = std::move(next);
        ++lines;
        rest = *line;
        continue;
      }
      field += rest.substr(0, quote);
      rest.remove_prefix(quote + 1);
      if (rest.starts_with('"')) {
        field += '"';
        rest.remove_prefix(1);
      } else if (rest.starts_with(',')) {
        rest.remove_prefix(1);
        break;
      } else if (rest.empty() || rest == "\n") {
        return fields;
      } else {
        // At the quote that ends the field too soon.
        ThrowCsvError(record_line, lines, column() - 1, kBadQuote);
      }
    }
  }
}

std::string CsvField(const std::string& text) {
  const bool plain = text.find_first_of(",\"\r\n") == std::string::npos && !text.starts_with(' ');
  return plain ? text : '"' + ReplaceAll(text, "\"", "\"\"") + '"';
}

template <class T>
T Checked(std::optional<T> value, std::string_view parser, std::string_view text) {
  if (!value) throw Error("strconv.{}: parsing {}: invalid syntax", parser, Quote(text));
  return *value;
}

template <class T>
T Read(std::string_view text) {
  if constexpr (std::is_same_v<T, bool>) {
    return Checked(ParseBool(text), "ParseBool", text);
  } else if constexpr (std::is_integral_v<T>) {
    const std::optional<int64_t> number = ParseInt(text, 0);
    if (!number) throw Error("strconv.ParseInt: parsing {}: {}", Quote(text), ParseIntFailure(text, 0));
    if (!std::in_range<T>(*number)) {
      throw Error("strconv.ParseInt: parsing {}: value out of range", Quote(text));
    }
    return static_cast<T>(*number);
  } else if constexpr (std::is_same_v<T, double>) {
    return Checked(ParseFloat(text), "ParseFloat", text);
  } else if constexpr (std::is_same_v<T, Duration>) {
    return ParseDuration(text);
  } else {
    return T(text);
  }
}

template <class T>
std::string Show(const T& value) {
  if constexpr (std::is_same_v<T, double>) {
    return FormatFloat(value);
  } else if constexpr (std::is_same_v<T, Duration>) {
    return FormatDuration(value);
  } else {
    return fmt::format("{}", value);
  }
}

template <class T>
FlagValue Single(const char* type, T& variable) {
  return {type, [&variable](std::string_view text) { variable = Read<T>(text); },
          [&variable] { return Strings{Show(variable)}; }};
}

// The items of lists are read as pflag's slices read them. Numbers split at every comma, and keep their
// blanks; a whole number is decimal, as Go's strconv.Atoi reads it.
Strings SplitAtCommas(std::string_view text) { return Split(text, ","); }

int64_t ReadDecimal(std::string_view text) {
  const std::optional<int64_t> number = ParseInt(text, 10);
  if (!number) throw Error("strconv.Atoi: parsing {}: {}", Quote(text), ParseIntFailure(text, 10));
  return *number;
}

// As ReadDecimal, for a field of 32 bits: a number beyond them is refused as pflag's int32 flag refuses it.
int32_t ReadDecimal32(std::string_view text) {
  const std::optional<int64_t> number = ParseInt(text, 10);
  if (!number) {
    if (const std::string_view failure = ParseIntFailure(text, 10); failure != "value out of range") {
      throw Error("strconv.Atoi: parsing {}: {}", Quote(text), failure);
    }
  }
  if (!number || !std::in_range<int32_t>(*number)) {
    throw Error("strconv.ParseInt: parsing {}: value out of range", Quote(text));
  }
  return static_cast<int32_t>(*number);
}

// Booleans lose every quote, then the first record of CSV that is left gives them, each trimmed; CSV skips
// blank lines.
Strings SplitBooleans(std::string_view text) {
  std::string unquoted(text);
  std::erase_if(unquoted, [](char c) { return c == '"' || c == '\'' || c == '`'; });
  for (const std::string& line : Split(unquoted, "\n")) {
    const std::string_view record = TrimSuffix(line, "\r");
    if (!record.empty()) return Split(record, ",");
  }
  return {};
}

// Trimmed of Unicode white space, as Go's strings.TrimSpace trims.
bool ReadTrimmedBoolean(std::string_view text) { return Read<bool>(TrimSpace(text)); }

template <class T>
FlagValue List(const char* type, std::vector<T>& variable, Strings (*split)(std::string_view),
               T (*read)(std::string_view) = Read<T>) {
  const auto set = [&variable, split, read](std::string_view text) {
    for (const std::string& item : split(text)) variable.push_back(read(item));
  };
  const auto items = [&variable] {
    Strings texts;
    for (size_t i = 0; i < variable.size(); ++i) texts.push_back(Show<T>(variable[i]));
    return texts;
  };
  return {type, set, items, [&variable] { variable.clear(); }};
}

void AddPairs(StringMap& map, std::string_view text) {
  // A single pair needs no quotes around the commas in its value.
  const bool single = std::ranges::count(text, '=') <= 1;
  for (const std::string& pair : single ? Strings{std::string(Trim(text, "\""))} : SplitCsv(text)) {
    const auto halves = Cut(pair, "=");
    if (!halves) throw Error("{} must be formatted as key=value", pair);
    map[std::string(halves->first)] = halves->second;
  }
}

}  // namespace

Strings CompletionRequest::Matching(Strings candidates) const {
  std::erase_if(candidates, [&](const std::string& candidate) { return !candidate.starts_with(typed); });
  return candidates;
}

Completer CompleteChoices(Strings choices) {
  return
      [choices = std::move(choices)](const CompletionRequest& request) { return request.Matching(choices); };
}

Flag::Flag(std::string name, FlagValue value, std::string usage)
    : name_(std::move(name)), value_(std::move(value)), usage_(std::move(usage)), default_text_(text()) {}

Flag& Flag::Short(char letter) {
  shorthand_ = letter;
  return *this;
}

Flag& Flag::Hidden() {
  hidden_ = true;
  return *this;
}

Flag& Flag::Required() {
  required_ = true;
  return *this;
}

Flag& Flag::Sensitive() {
  sensitive_ = true;
  return *this;
}

Flag& Flag::WhenBare(std::string value) {
  bare_value_ = std::move(value);
  return *this;
}

Flag& Flag::Completion(Completer completer) {
  completer_ = std::move(completer);
  return *this;
}

Flag& Flag::Restricted() {
  restricted_ = true;
  return *this;
}

Flag& Flag::Choices(Strings choices) {
  choices_ = choices;
  return Restricted().Completion(CompleteChoices(std::move(choices)));
}

Flag& Flag::Usage(std::string usage) {
  usage_ = std::move(usage);
  return *this;
}

std::string Flag::text() const {
  Strings texts = items();
  if (!repeatable()) return Join(texts, "");
  std::ranges::transform(texts, texts.begin(), CsvField);
  return "[" + Join(texts, ",") + "]";
}

std::string Flag::WordFor(const std::string& item) const {
  if (bare_value_ == item) return "--" + name_;
  // A list other than an array reads each word as CSV.
  const bool csv = repeatable() && type() != "stringArray";
  return fmt::format("--{}={}", name_, csv ? CsvField(item) : item);
}

void Flag::Set(std::string_view text) {
  if (repeatable() && !given_) value_.clear();
  try {
    value_.set(text);
  } catch (const Error& error) {
    const std::string letter = shorthand_ != 0 ? fmt::format("-{}, ", shorthand_) : "";
    const Error reason = sensitive_ ? Error("expected a value of type {}", type()) : error;
    throw reason.Wrap("invalid argument {} for \"{}--{}\" flag", Quote(sensitive_ ? "***" : text), letter,
                      name_);
  }
  given_ = true;
}

void Flag::SetDefault(std::string_view text) {
  Forget();
  Set(text);
  Forget();
  default_text_ = this->text();
}

Flag& FlagSet::Bool(std::string_view name, bool& variable, std::string_view usage) {
  return Custom(name, Single("bool", variable), usage).WhenBare("true");
}

Flag& FlagSet::Int(std::string_view name, int64_t& variable, std::string_view usage) {
  return Custom(name, Single("int", variable), usage);
}

Flag& FlagSet::Int32(std::string_view name, int& variable, std::string_view usage) {
  return Custom(name, Single("int32", variable), usage);
}

Flag& FlagSet::Int64(std::string_view name, int64_t& variable, std::string_view usage) {
  return Custom(name, Single("int64", variable), usage);
}

Flag& FlagSet::Float(std::string_view name, double& variable, std::string_view usage) {
  return Custom(name, Single("float64", variable), usage);
}

Flag& FlagSet::String(std::string_view name, std::string& variable, std::string_view usage) {
  return Custom(name, Single("string", variable), usage);
}

Flag& FlagSet::DecimalText(std::string_view name, std::string& variable, std::string_view usage) {
  FlagValue value = Single("string", variable);
  value.set = [&variable](std::string_view text) {
    if (!text.empty()) ReadDecimal32(text);
    variable = text;
  };
  return Custom(name, std::move(value), usage).Restricted();
}

Flag& FlagSet::Duration(std::string_view name, quarx::Duration& variable, std::string_view usage) {
  return Custom(name, Single("duration", variable), usage);
}

Flag& FlagSet::StringSlice(std::string_view name, Strings& variable, std::string_view usage) {
  return Custom(name, List("stringSlice", variable, SplitCsv), usage);
}

Flag& FlagSet::BoolSlice(std::string_view name, std::vector<bool>& variable, std::string_view usage) {
  return Custom(name, List("boolSlice", variable, SplitBooleans, ReadTrimmedBoolean), usage);
}

Flag& FlagSet::IntSlice(std::string_view name, std::vector<int64_t>& variable, std::string_view usage) {
  return Custom(name, List("intSlice", variable, SplitAtCommas, ReadDecimal), usage);
}

Flag& FlagSet::FloatSlice(std::string_view name, std::vector<double>& variable, std::string_view usage) {
  return Custom(name, List("float64Slice", variable, SplitAtCommas), usage);
}

Flag& FlagSet::StringArray(std::string_view name, Strings& variable, std::string_view usage) {
  const auto whole = [](std::string_view text) { return Strings{std::string(text)}; };
  return Custom(name, List("stringArray", variable, whole), usage);
}

Flag& FlagSet::StringToString(std::string_view name, StringMap& variable, std::string_view usage) {
  const auto items = [&variable] {
    Strings pairs;
    for (const auto& [key, value] : variable) pairs.push_back(key + "=" + value);
    return pairs;
  };
  const auto set = [&variable](std::string_view text) { AddPairs(variable, text); };
  return Custom(name, {"stringToString", set, items, [&variable] { variable.clear(); }}, usage);
}

Flag& FlagSet::Custom(std::string_view name, FlagValue value, std::string_view usage) {
  auto flag = std::make_unique<Flag>(Normalized(name), std::move(value), std::string(usage));
  const auto [place, added] = flags_.try_emplace(flag->name());
  if (!added) throw Error("flag redefined: {}", name);
  place->second = std::move(flag);
  return *place->second;
}

Flag* FlagSet::Find(std::string_view name) const {
  const auto found = flags_.find(Normalized(name));
  return found == flags_.end() ? nullptr : found->second.get();
}

void FlagSet::Remove(std::string_view name) { flags_.erase(Normalized(name)); }

std::vector<Flag*> FlagSet::All() const {
  std::vector<Flag*> flags;
  for (const auto& [name, flag] : flags_) flags.push_back(flag.get());
  return flags;
}

}  // namespace quarx::cli
