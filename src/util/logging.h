#pragma once

#include "lib/cli/flags.h"

namespace quarx::util {

// The logger's flags, hidden but for --log-flush-frequency.
void AddLoggerFlags(cli::FlagSet& flags);

// Sends the log, at a verbosity of at least 1, to the day's file in the folder "logs". It still reaches
// standard error if the user asked for a verbosity.
void EnableLogToFile();

}  // namespace quarx::util
