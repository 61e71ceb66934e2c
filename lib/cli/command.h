// The tree of commands. Declaring a command must be cheap and do no I/O, since the whole tree is built on
// every run; what costs more is declared in OnReached.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/error.h"
#include "lib/cli/flags.h"

namespace quarx::cli {

struct CommandInfo {
  // The name, then what may follow it: "describe NAME".
  std::string use;
  Strings aliases = {};
  // One line, for the list of commands.
  std::string summary = {};
  // Replaces the summary in the command's own help.
  std::string description = {};
  // Every line is trimmed and indented when shown, so a raw string may be indented like the code.
  std::string example = {};
  // Left out of lists and completions, but it runs.
  bool hidden = false;
  // Leaves "[flags]" out of the usage line.
  bool use_names_flags = false;
};

// How many arguments a command takes.
struct ArgCount {
  size_t min = 0;
  size_t max = SIZE_MAX;
};

inline constexpr ArgCount kNoArgs{0, 0};
constexpr ArgCount ExactArgs(size_t count) { return {count, count}; }
constexpr ArgCount MinimumArgs(size_t count) { return {.min = count}; }
constexpr ArgCount MaximumArgs(size_t count) { return {.max = count}; }

// The kind of error by which a run step has its command's help shown, with status 0.
struct HelpRequested {};

using CommandPtr = std::unique_ptr<Command>;
using Action = std::function<void(const Strings& args)>;

class Command {
 public:
  struct Group {
    std::string heading;
    std::vector<const Command*> commands;
  };

  explicit Command(CommandInfo info);
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  // Declaring.

  // Makes an object that lives as long as the command: its options, or a variable for a flag.
  template <class T, class... Args>
  T& Own(Args&&... args) {
    auto owned = std::shared_ptr<T>(new T{std::forward<Args>(args)...});
    owned_.push_back(owned);
    return *owned;
  }

  // From the start they hold "help", with "-h", which always asks for the command's help: a flag of that
  // name cannot be added, and no other flag answers to "-h".
  FlagSet& flags() { return flags_; }
  const FlagSet& flags() const { return flags_; }
  // Also valid for the commands below, unless one has a flag of the same name.
  FlagSet& persistent_flags() { return persistent_flags_; }
  const FlagSet& persistent_flags() const { return persistent_flags_; }

  Command& Add(CommandPtr command);
  // The commands that are added from now on are listed under this heading, in the order of adding.
  void BeginGroup(std::string heading) { groups_.push_back({std::move(heading), {}}); }

  void ExpectArgs(ArgCount count) { arg_count_ = count; }
  void CompleteArgs(Completer completer) { completer_ = std::move(completer); }

  // Without a run step, a command shows its help, and takes any argument for a mistyped subcommand.
  void OnRun(Action run) { run_ = std::move(run); }
  // Before the run step of this command, and of those below that have no such hook of their own.
  void BeforeRun(std::function<void(Command& running, const Strings& args)> hook) {
    before_run_ = std::move(hook);
  }
  // Called once, when the command line reaches this command to run it, to show its help or to complete
  // it, and before the line is parsed: the place to add the subcommands and flags that take work to find.
  // It gets all words but those that name the commands, and can look at them with PreParse.
  void OnReached(Action declare) { on_reached_ = std::move(declare); }
  // The run step then gets the flags among its arguments, and may call Parse itself.
  void DisableFlagParsing() { parses_flags_ = false; }

  // Looking.

  CommandInfo& info() { return info_; }
  const CommandInfo& info() const { return info_; }
  std::string_view name() const { return std::string_view(info_.use).substr(0, info_.use.find(' ')); }
  // The names from the root down: "quarx cluster list".
  std::string path() const;
  const Command* parent() const { return parent_; }
  const Command& root() const { return parent_ != nullptr ? parent_->root() : *this; }
  const std::vector<Group>& groups() const { return groups_; }
  const Completer& completer() const { return completer_; }
  bool runnable() const { return static_cast<bool>(run_); }
  bool parses_flags() const { return parses_flags_; }

  // Those that are not hidden, in the order of their names.
  std::vector<Command*> VisibleChildren() const;
  Command* FindChild(std::string_view name_or_alias) const;

  // Among the command's own flags, then the inherited ones.
  Flag* FindFlag(std::string_view name) const;
  Flag* FindShorthand(char letter) const;
  // Own and inherited, in the order of their names.
  std::vector<Flag*> AllFlags() const;
  bool FlagGiven(std::string_view name) const;

  // Parsing and running.

  // The position of the first word that is neither a flag nor a flag's value.
  std::optional<size_t> FirstArgument(const Strings& words) const;
  // Follows the words down the tree and takes those that name commands out of them.
  Command& Resolve(Strings& words);

  // Sets the flags and gives the other words. Throws on a flag that is unknown or has a bad value.
  Strings Parse(const Strings& words) const;
  // A first pass, for finding out what else to declare. It skips what it does not understand (an unknown
  // flag together with its value), and leaves no flag marked as given.
  Strings PreParse(const Strings& words) const;
  void CheckRequiredFlags() const;

  // Parses the words and, unless they ask for help, checks them and calls the run step. Throws an error
  // of kind HelpRequested when help is what should follow.
  void Run(const Strings& words);

 private:
  void CheckArgs(const Strings& args) const;

  CommandInfo info_;
  std::vector<std::shared_ptr<void>> owned_;
  FlagSet flags_;
  FlagSet persistent_flags_;
  bool help_ = false;
  bool parses_flags_ = true;
  ArgCount arg_count_;
  Completer completer_;
  Action run_;
  Action on_reached_;
  std::function<void(Command&, const Strings&)> before_run_;
  Command* parent_ = nullptr;
  std::vector<CommandPtr> children_;
  std::vector<Group> groups_;
};

inline CommandPtr NewCommand(CommandInfo info) { return std::make_unique<Command>(std::move(info)); }

// The kind of an error in the flags of a command line.
struct BadFlags {};

Error HelpRequest();

// "<message>\nSee '<command> -h' for help and examples".
Error UsageError(const Command& command, std::string_view message);

// `unknown command "x" for "<command>"`, with the subcommands that may have been meant.
Error UnknownCommandError(const Command& command, std::string_view word);

}  // namespace quarx::cli
