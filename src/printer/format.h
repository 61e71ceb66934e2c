// The output formats, and the flag that chooses among them.
#pragma once

#include <string_view>

#include "lib/cli/flags.h"

namespace quarx::printer {

enum class Format { kTable, kJson, kYaml, kWide };

std::string_view String(Format format);

constexpr bool IsHumanReadable(Format format) { return format == Format::kTable || format == Format::kWide; }

// --output for a command that lists, where the default is the table.
void AddOutputFlag(cli::FlagSet& flags, Format& format);

// --output for a command that creates, where the default is YAML.
void AddOutputFlagForCreate(cli::FlagSet& flags, Format& format);

}  // namespace quarx::printer
