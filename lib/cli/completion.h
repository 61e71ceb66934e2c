// Shell completion. The scripts ask the program itself: they run it with "__complete" and the words typed so
// far, and get one candidate a line followed by ":<directive>", the protocol that kubectl speaks.
#pragma once

#include "lib/cli/command.h"
#include "lib/term/streams.h"

namespace quarx::cli {

inline constexpr std::string_view kCompleteCommand = "__complete";
inline constexpr std::string_view kCompleteNoDescCommand = "__completeNoDesc";

// What may stand for the last of `words`, which is the one being typed and may be empty.
Completions Complete(Command& root, Strings words);

// The subcommands that begin with `typed`, each with its summary.
Strings CompleteSubcommands(const Command& command, std::string_view typed);

// Adds the two hidden commands that the scripts call.
void AddCompleteCommands(Command& root, const term::Streams& streams);

// "completion", with a subcommand for each shell that prints its script.
CommandPtr NewCompletionCmd(std::string_view program, const term::Streams& streams);

}  // namespace quarx::cli
