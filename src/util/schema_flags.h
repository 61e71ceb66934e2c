// Flags that are known only at run time, from a JSON schema. Declare them in Command::OnReached, where
// Command::PreParse gives a first look at the command line.
//
// Every leaf becomes a flag, named by the path to it in kebab case: --resources.cpu. Leaves below an array
// become list flags. Flag::type() is string, bool, int or float64, and for lists stringArray, boolSlice,
// intSlice or float64Slice.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/cli/command.h"
#include "lib/data/value.h"

namespace quarx::util {

// By the name of each flag that stands for properties, the names that lead to each of their leaves.
using PropertyPaths = Map<std::vector<Strings>>;

// What a property gets whose flag name is that of a flag that the command inherits, such as a global flag of
// the root, which keeps its meaning: no flag, or the flag "<name>-fork". "help", which every command has,
// counts as inherited.
enum class InheritedNames { kNoFlag, kFork };

// What a property gets whose flag name is that of another property's flag: no flag, that flag, which then
// fills both, or the flag "<name>-fork". Properties that keep their own names come first, so that one called
// "user-fork" has --user-fork whatever becomes of one called "user". A flag is shared only where it can fill
// each of its properties: all take the same values (type, enum, bounds, pattern, format, items, whatever
// their descriptions and defaults), and all are at the top or all fields of objects; otherwise the later
// property forks. An object or a list of objects, which no one flag fills, gets no flags beside
// another's.
enum class SharedNames { kNoFlag, kShare, kFork };

struct FlagNaming {
  InheritedNames inherited = InheritedNames::kNoFlag;
  // Flags of the command's own that a property of the same name gets "<name>-fork" for, as it would for an
  // inherited one. Any other flag of the command's own stands for a property of its name only where it takes
  // exactly the property's values, as its declaration says them (its type, its choices, and none when it is
  // restricted otherwise), and where the property is not apart; past it, the property goes by "<name>-fork",
  // an object with its fields.
  Strings forked = {};
  SharedNames shared = SharedNames::kNoFlag;
  // Properties at the top that, with their fields, stand for no flag of the command's own and share none of
  // another property's: past each they go by "<name>-fork".
  Strings apart = {};
  // Flags taken as if they were the command's own, for a command that is to name the properties as one with
  // those flags does.
  const cli::FlagSet* own_like = nullptr;
  // Flags of the command's own that stand for properties of another schema: a property of one of their names
  // gets no flag, as beside another property's with SharedNames::kNoFlag.
  Strings of_other_schema = {};
  // Properties at the top that get no flag and are not required, but are named, fields and all, as if they
  // had flags, so that the others are named as they are beside them.
  Strings without_flags = {};
};

// The command owns the flags' variables. A null schema adds nothing. A property whose name the command knows
// already as a flag, its own or one that it inherits, gets no new flag: see FlagNaming. The paths hold the
// flags that were added, and those of the command's own that stand for a property.
PropertyPaths BuildFlagsBySchema(cli::Command& command, const Value& schema, const FlagNaming& naming = {});
// The same for a command that is yet to be added to `parent`, from which it is to inherit.
PropertyPaths BuildFlagsBySchema(cli::Command& command, const cli::Command& parent, const Value& schema,
                                 const FlagNaming& naming = {});

// The name of the flag that stands for a property at the top of the schema.
std::optional<std::string> FlagOf(const PropertyPaths& paths, std::string_view property);

enum class WhichFlags { kAll, kGiven };

// By name, and without "help".
Map<const cli::Flag*> FlagsToValues(const cli::FlagSet& flags, WhichFlags which);

// Throws for a flag that was given and fills a field of an object property, since a request that holds a text
// for each property has no place for it.
void RefuseGivenFieldFlags(const cli::FlagSet& flags, const PropertyPaths& paths);

// The value with the type that a schema gave the flag; the empty text for a flag of any other type.
Value ReadFlag(const cli::Flag& flag);

}  // namespace quarx::util
