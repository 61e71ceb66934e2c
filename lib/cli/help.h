// Help in kubectl's layout.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "lib/cli/command.h"

namespace quarx::cli {

// The description, then the usage.
void PrintHelp(const Command& command, std::ostream& out);

// Aliases, examples, subcommands, options, the usage line and where to read more.
void PrintUsage(const Command& command, std::ostream& out);

// The flags that are not hidden, two lines each and an empty one. On a terminal, long lines are wrapped.
void PrintFlags(const std::vector<Flag*>& flags, std::ostream& out);

// The flags that a command's help lists: all but "help" and the root's, which are valid everywhere.
std::vector<Flag*> ListedFlags(const Command& command);

// The example with every line trimmed, then indented by two blanks.
std::string FormatExample(std::string_view example);

// "quarx cluster describe NAME [flags] [options]".
std::string UsageLine(const Command& command);

}  // namespace quarx::cli
