#include "lib/cli/execute.h"

#include "lib/base/format.h"
#include "lib/cli/completion.h"
#include "lib/cli/help.h"

namespace quarx::cli {
namespace {

void AddHelpCommand(Command& root, const term::Streams& streams) {
  Command& help =
      root.Add(NewCommand({.use = "help [command]", .summary = "Help about any command", .hidden = true}));
  help.OnRun([&root, streams](Strings words) {
    const Command& topic = root.Resolve(words);
    if (&topic != &root || words.empty()) return PrintHelp(topic, streams.out);
    Print(streams.err, "Unknown help topic [`{}`]\n\n", Join(words, "` `"));
    PrintUsage(root, streams.err);
  });
  help.CompleteArgs([&root](const CompletionRequest& request) {
    Strings words = request.args;
    const Command& topic = root.Resolve(words);
    return words.empty() ? CompleteSubcommands(topic, request.typed) : Strings();
  });
}

}  // namespace

void AddStandardCommands(Command& root, const term::Streams& streams) {
  root.Add(NewCompletionCmd(root.name(), streams));
  AddHelpCommand(root, streams);
  AddCompleteCommands(root, streams);
}

void Execute(Command& root, Strings words, const term::Streams& streams) {
  Command& command = root.Resolve(words);
  try {
    command.Run(words);
  } catch (const Error& error) {
    if (error.Is<HelpRequested>()) return PrintHelp(command, streams.out);
    if (!error.Is<BadFlags>()) throw;
    if (&command == &root) PrintUsage(root, streams.err);
    throw Error("{}\nSee '{} --help' for usage.", error, command.path());
  }
}

}  // namespace quarx::cli
