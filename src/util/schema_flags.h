// Flags that are known only at run time, from a JSON schema. Declare them in Command::OnReached, where
// Command::PreParse gives a first look at the command line.
//
// Every leaf becomes a flag, named by the path to it in kebab case: --resources.cpu. Leaves below an array
// become list flags. Flag::type() is string, bool, int or float64, and for lists stringArray, boolSlice,
// intSlice or float64Slice.
#pragma once

#include <functional>

#include "lib/cli/command.h"
#include "lib/data/value.h"

namespace quarx::util {

// The command owns the flags' variables. A property whose name the command knows already as a flag, its own
// or one that it inherits, such as a global flag of the root, gets no flag, and the flag keeps its meaning.
// A null schema adds nothing. Gives, by the name of each new flag, the names of the properties that lead to
// its leaf.
Map<Strings> BuildFlagsBySchema(cli::Command& command, const Value& schema);
// The same for a command that is yet to be added to `parent`, from which it is to inherit.
Map<Strings> BuildFlagsBySchema(cli::Command& command, const cli::Command& parent, const Value& schema);

// The same for the schema that `fetch` gives, whose failure it wraps.
void BuildFlagsWithOpenAPISchema(cli::Command& command, const std::function<Value()>& fetch);

enum class WhichFlags { kAll, kGiven };

// By name, and without "help".
Map<const cli::Flag*> FlagsToValues(const cli::FlagSet& flags, WhichFlags which);

// The value with the type that a schema gave the flag; the empty text for a flag of any other type.
Value ReadFlag(const cli::Flag& flag);

}  // namespace quarx::util
