#include "lib/cli/help.h"
#include "src/cmd/root/commands.h"

namespace quarx::cmd::root {

cli::CommandPtr NewCmdOptions(const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "options",
      .summary = "Print the list of flags inherited by all commands.",
      .example = R"(
          # Print flags inherited by all commands
          quarx options)",
      .hidden = true,
  });
  // As in kubectl, it has no help of its own.
  command->DisableFlagParsing();
  command->OnRun([&self = *command, streams](const Strings& words) {
    self.Parse(words);
    if (self.FlagGiven("help")) return;
    streams.out << "The following options can be passed to any command:\n\n";
    cli::PrintFlags(self.root().persistent_flags().All(), streams.out);
  });
  return command;
}

}  // namespace quarx::cmd::root
