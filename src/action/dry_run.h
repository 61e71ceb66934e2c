#pragma once

#include <string>

#include "lib/cli/flags.h"

namespace quarx::action {

enum class DryRunStrategy {
  kNone,
  // Nothing is sent.
  kClient,
  // The server checks the request and answers it, but stores nothing.
  kServer,
};

// The value of a --dry-run that stands alone. It means kClient.
inline constexpr char kBareDryRun[] = "unchanged";

// --dry-run as kubectl has it, for the commands that change existing objects.
void AddDryRunFlag(cli::FlagSet& flags, std::string& value);

// Warns of a deprecated spelling and replaces it, so that a second reading does not warn again.
DryRunStrategy ReadDryRunFlag(std::string& value);

}  // namespace quarx::action
