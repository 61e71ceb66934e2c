// The commands that quarx tells the user to run.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "lib/cli/flags.h"
#include "lib/kube/connection_flags.h"

namespace quarx::util {

// A command that acts where the running one does: it carries the flags by which that chose its cluster and
// user. A secret given by flag is not written, and the user is told to add its flag.
struct CommandLine {
  std::string text;
  // Such as "--token".
  Strings withheld;

  // For a sentence: between the marks, followed by what the user must add. Where the text holds the mark, it
  // is in double quotes, or else in single ones, and where it holds both, it is a Line on a line of its own.
  std::string Quoted(std::string_view mark = "\"") const;
  // For a line of its own: what the user must add is a comment of the shell's.
  std::string Line() const;
};

// The flags of a command line, each as often as it was given, as words quoted for a shell; those that may not
// be written are named in `withheld` instead, such as "--set".
struct FlagWords {
  Strings words;
  Strings withheld;
};

// An item of a flag's value as it is to stand on a command line that is run again, perhaps elsewhere: the
// same, or with a file named so that it is found from any folder; none for one that must be withheld, such
// as a secret or what is read from standard input.
using ItemAgain = std::function<std::optional<std::string>(const cli::Flag& flag, const std::string& item)>;

// Those of the set that the command line held, in the order of their names. A sensitive flag, and an item
// for which `again` gives none, is withheld.
FlagWords GivenFlags(const cli::FlagSet& flags, const ItemAgain& again = {});

// `words` begin with the program's name and are quoted for a shell already. The command's own flags come
// before those that choose the cluster.
CommandLine CommandFor(const kube::ConnectionFlags& connection, std::string_view words,
                       const FlagWords& own = {});

}  // namespace quarx::util
