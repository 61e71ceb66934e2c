/*
 * Ties the output formats to the `--output` flag. Names are parsed, shown and completed from the
 * one table kFormats, and the two public functions differ in the default they set before AddFlag
 * binds the caller's variable.
 */
#include "src/printer/format.h"

#include "lib/base/error.h"

namespace quarx::printer {
namespace {

struct FormatInfo {
  Format format;
  std::string_view name;
  std::string_view description;
};

// In the order of the enumeration.
constexpr FormatInfo kFormats[] = {
    {Format::kTable, "table", "Output result in human-readable format"},
    {Format::kJson, "json", "Output result in JSON format"},
    {Format::kYaml, "yaml", "Output result in YAML format"},
    {Format::kWide, "wide", "Output result in human-readable format with more information"},
};

cli::Flag& AddFlag(cli::FlagSet& flags, Format& format, std::string_view usage) {
  // The variable is captured by reference and written when the flag is parsed, so it must outlive
  // the flag set's use of it.
  const auto set = [&format](std::string_view text) {
    const FormatInfo* chosen = FindByName(kFormats, text);
    // Thrown before the assignment, so a wrong name leaves `format` as it was.
    if (chosen == nullptr) throw Error("invalid format type");
    format = chosen->format;
  };
  const auto show = [&format] { return Strings{std::string(String(format))}; };
  return flags.Custom("output", {"format", set, show}, usage).Short('o');
}

Strings CompleteFormat(const cli::CompletionRequest& request) {
  Strings candidates;
  for (const FormatInfo& info : kFormats) {
    candidates.push_back(fmt::format("{}\t{}", info.name, info.description));
  }
  return request.Matching(std::move(candidates));
}

}  // namespace

// The enumeration's value is the index: kJson is 1 and kFormats[1] is "json". A format added to
// one must take the same place in the other.
std::string_view String(Format format) { return kFormats[static_cast<size_t>(format)].name; }

void AddOutputFlag(cli::FlagSet& flags, Format& format) {
  format = Format::kTable;
  AddFlag(flags, format, "prints the output in the specified format. Allowed values: table, json, yaml, wide")
      .Completion(CompleteFormat);
}

void AddOutputFlagForCreate(cli::FlagSet& flags, Format& format) {
  format = Format::kYaml;
  AddFlag(flags, format, "Prints the output in the specified format. Allowed values: JSON and YAML");
}

}  // namespace quarx::printer
