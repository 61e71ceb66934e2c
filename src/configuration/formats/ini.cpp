// INI files such as my.cnf. Every value is text, and ordinary quotes are part of it. A value that needs
// protection stands in backquotes or in three double quotes, and may then span lines.
#include <optional>

#include "lib/base/format.h"
#include "src/configuration/formats/formats.h"
#include "src/configuration/formats/nesting.h"
#include "src/configuration/formats/repeated_keys.h"
#include "src/configuration/formats/scanner.h"
#include "src/configuration/formats/store.h"

namespace quarx::configuration::formats {
namespace {

constexpr std::string_view kDefaultSection = "default";
constexpr std::string_view kFences[] = {R"(""")", "`"};

// A comment begins with a blank and its character, but not inside quotes that begin the value.
std::string_view WithoutComment(std::string_view value) {
  const bool quoted = value.starts_with('"') || value.starts_with('\'');
  const size_t closing = quoted ? value.find(value.front(), 1) : std::string_view::npos;
  const size_t from = closing == std::string_view::npos ? 0 : closing;
  return Trim(value.substr(0, std::min(value.find(" #", from), value.find(" ;", from))));
}

std::string ReadSection(Scanner& scanner) {
  const std::string_view name = Trim(scanner.TakeUntil("]\n"));
  if (!scanner.Consume("]")) throw scanner.Malformed("unclosed section");
  if (name.empty()) throw scanner.Malformed("empty section name");
  scanner.TakeRestOfLine();
  return ToLower(name);
}

std::string_view ReadKey(Scanner& scanner) {
  const std::string_view key =
      scanner.AtAnyOf("\"`") ? scanner.TakeThrough(scanner.Take(1)) : Trim(scanner.TakeUntil("=:\n"));
  scanner.TakeWhile(Scanner::kBlanks);
  if (!scanner.Consume("=") && !scanner.Consume(":")) {
    throw scanner.Malformed("key-value delimiter not found");
  }
  if (key.empty()) throw scanner.Malformed("empty key name");
  return key;
}

std::string ReadValue(Scanner& scanner) {
  const std::string_view gap = scanner.TakeWhile(Scanner::kBlanks);
  for (const std::string_view fence : kFences) {
    if (!scanner.Consume(fence)) continue;
    const std::string_view value = scanner.TakeThrough(fence);
    scanner.TakeRestOfLine();
    return std::string(value);
  }
  const bool only_comment = gap.ends_with(' ') && scanner.AtAnyOf("#;");
  const std::string_view line = scanner.TakeRestOfLine();
  std::string value(only_comment ? "" : WithoutComment(line));
  while (value.ends_with('\\') && scanner.Consume("\n")) {
    value.pop_back();
    value += WithoutComment(Trim(scanner.TakeRestOfLine()));
  }
  return value;
}

// The keys come out as "section.key", which the store turns into levels.
Object Decode(std::string_view text) {
  Object settings;
  for (const auto& [key, values] : ReadIniValues(text)) settings.emplace(key, values.back());
  return settings;
}

// The first way of writing `text` that `read` turns back into it.
template <class Read>
std::optional<std::string> Protect(std::string_view text, std::initializer_list<std::string_view> fences,
                                   Read read) {
  for (const std::string_view fence : fences) {
    std::string written = fmt::format("{0}{1}{0}", fence, text);
    try {
      if (read(written) == text) return written;
    } catch (const Error&) {
      // It does not read at all this way; the next fence may do.
    }
  }
  return std::nullopt;
}

void AppendSetting(std::string& out, std::string_view key, const Value& value) {
  const auto written_key = Protect(key, {"", "`", "\""}, [](const std::string& written) {
    const std::string line = written + "=";
    Scanner scanner("ini", line);
    return scanner.AtAnyOf("#;[") ? "" : std::string(ReadKey(scanner));
  });
  const auto written_value = Protect(TextForm(value), {"", "`", R"(""")"}, [](const std::string& written) {
    const std::string line = written + "\n";
    Scanner scanner("ini", line);
    return ReadValue(scanner);
  });
  if (key.empty() || !written_key || !written_value) {
    throw Error("ini: cannot write the parameter {}", Quote(key));
  }
  out += fmt::format("{}={}\n", *written_key, *written_value);
}

// Levels below a section are written as keys with dots, which is how engines such as MySQL name theirs.
void AppendSettings(std::string& out, const Object& settings, const std::string& prefix) {
  for (const auto* entry : data::SortedEntries(settings)) {
    const std::string key = prefix + std::string(entry->key());
    if (entry->value().is_object()) {
      AppendSettings(out, entry->value().get_object(), key + ".");
    } else {
      AppendSetting(out, key, entry->value());
    }
  }
}

std::string Encode(const Object& settings) {
  std::string head;
  std::string sections;
  for (const auto* entry : data::SortedEntries(settings)) {
    const std::string_view name = entry->key();
    const Value& value = entry->value();
    if (!value.is_object()) {
      AppendSetting(head, name, value);
    } else if (name == kDefaultSection) {
      AppendSettings(head, value.get_object(), "");
    } else if (name.empty() || name.find_first_of("]\n") != std::string_view::npos || Trim(name) != name) {
      throw Error("ini: cannot write the section {}", Quote(name));
    } else {
      sections += fmt::format("\n[{}]\n", name);
      AppendSettings(sections, value.get_object(), "");
    }
  }
  return std::string(TrimLeft(head + sections, "\n"));
}

}  // namespace

Map<Strings> ReadIniValues(std::string_view text) {
  Scanner scanner("ini", text);
  Map<Strings> values;
  std::string section(kDefaultSection);
  size_t paths_size = 0;
  for (scanner.TakeWhile(kWhiteSpace); !scanner.AtEnd(); scanner.TakeWhile(kWhiteSpace)) {
    if (scanner.AtAnyOf("#;")) {
      scanner.TakeRestOfLine();
    } else if (scanner.Consume("[")) {
      section = ReadSection(scanner);
    } else {
      const std::string key = section + "." + ToLower(ReadKey(scanner));
      paths_size += key.size();
      CheckPathsSize(paths_size);
      values[key].push_back(ReadValue(scanner));
    }
  }
  return values;
}

std::unique_ptr<ConfigObject> NewIniConfig() { return NewCfgStore({Decode, Encode, Keys::kNested}); }

}  // namespace quarx::configuration::formats
