#include "src/util/unknown_subcommand.h"

namespace quarx::util {

void IgnoreFlagsOfUnknownSubcommand(cli::Command& command, const Strings& words) {
  if (Contains(words, "--help") || Contains(words, "-h")) return;
  const std::optional<size_t> first = command.FirstArgument(words);
  if (first && command.FindChild(words[*first]) == nullptr) command.DisableFlagParsing();
}

}  // namespace quarx::util
