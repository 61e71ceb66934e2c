#include "src/util/unavailable.h"

namespace quarx::util {

cli::CommandPtr NewUnavailableCmd(cli::CommandInfo info) {
  info.description = info.summary + "\n\nThis command is not available in this version.";
  cli::CommandPtr command = cli::NewCommand(std::move(info));
  command->DisableFlagParsing();
  command->OnRun([&self = *command](const Strings& args) {
    if (Contains(args, "--help") || Contains(args, "-h")) throw cli::HelpRequest();
    throw Error("{} is not available in this version", self.path());
  });
  return command;
}

}  // namespace quarx::util
