/*
 * Builds the help of a command as text and writes it to a stream. PrintHelp puts the description
 * before what Usage assembles, and Usage gathers subcommands from CommandList, options from
 * FlagList and the closing line from UsageLine. The builders also receive the stream, but only so
 * that Wrapped can ask how wide its terminal is. Aliases, examples, subcommands and options are
 * left out together with their headings when there are none.
 */
#include "lib/cli/help.h"

#include <algorithm>

#include "lib/base/format.h"
#include "lib/term/streams.h"
#include "lib/term/width.h"

namespace quarx::cli {
namespace {

// Wrapped for a terminal of at least 80 columns, less `indent`.
std::string Wrapped(std::string_view text, const std::ostream& out, size_t indent = 0) {
  const size_t columns = term::TerminalSize(out).value_or(term::Size{}).columns;
  // The widest of the three that fits is taken, so 110 columns wrap at 100, or at 92 for a flag's
  // usage with its indent of 8. Below 80 columns the text stays as it is.
  for (const size_t width : {120, 100, 80}) {
    if (columns >= width) return term::WrapWords(text, width - indent);
  }
  return std::string(text);
}

std::string FlagList(const std::vector<Flag*>& flags, const std::ostream& out) {
  constexpr size_t kTabWidth = 8;
  std::string list;
  for (const Flag* flag : flags) {
    if (flag->hidden()) continue;
    const std::string letter = flag->shorthand() != 0 ? fmt::format("-{}, ", flag->shorthand()) : "";
    // Only the type "string" is quoted, so that an empty default shows as --selector='' and not as
    // a bare "=".
    const std::string_view quote = flag->type() == "string" ? "'" : "";
    list += fmt::format("    {}--{}={}{}{}:\n\t{}\n\n", letter, flag->name(), quote, flag->default_text(),
                        quote, ReplaceAll(Wrapped(flag->usage(), out, kTabWidth), "\n", "\n\t"));
  }
  return list;
}

std::string CommandList(const Command& command) {
  const std::vector<Command*> children = command.VisibleChildren();
  // A copy, so the group added below does not end up in the command.
  std::vector<Command::Group> groups = command.groups();
  Command::Group others{groups.empty() ? "Available Commands:" : "Other Commands:", {}};
  // Names of up to 11 characters share one column width, and a longer one widens it for all
  // groups.
  size_t width = 11;
  for (const Command* child : children) {
    width = std::max(width, child->name().size());
    const auto holds_child = [&](const Command::Group& group) { return Contains(group.commands, child); };
    if (std::ranges::none_of(groups, holds_child)) others.commands.push_back(child);
  }
  groups.push_back(std::move(others));

  std::string list;
  for (const Command::Group& group : groups) {
    if (group.commands.empty()) continue;
    list += group.heading + "\n";
    for (const Command* child : group.commands) {
      // A group may name a hidden command, since only the children looked at above were filtered.
      if (!child->info().hidden) {
        list += fmt::format("  {:{}}   {}\n", child->name(), width, child->info().summary);
      }
    }
    list += "\n";
  }
  return list;
}

std::string Usage(const Command& command, const std::ostream& out) {
  const CommandInfo& info = command.info();
  const std::string commands = CommandList(command);
  const std::string flags = FlagList(ListedFlags(command), out);

  std::string usage;
  if (!info.aliases.empty()) {
    usage += fmt::format("Aliases:\n{}, {}\n\n", command.name(), Join(info.aliases, ", "));
  }
  if (!info.example.empty()) usage += fmt::format("Examples:\n{}\n\n", FormatExample(info.example));
  usage += commands;
  if (!flags.empty()) usage += "Options:\n" + flags;
  if (command.runnable() || command.parent() == nullptr) {
    usage += fmt::format("Usage:\n  {}\n\n", UsageLine(command));
  }
  if (!commands.empty()) {
    usage += fmt::format("Use \"{} <command> --help\" for more information about a given command.\n",
                         command.path());
  }
  if (const Command* options = command.root().FindChild("options")) {
    usage += fmt::format("Use \"{}\" for a list of global command-line options (applies to all commands).\n",
                         options->path());
  }
  return usage;
}

}  // namespace

void PrintHelp(const Command& command, std::ostream& out) {
  const CommandInfo& info = command.info();
  Print(out, "{}\n\n{}", Wrapped(Trim(info.description.empty() ? info.summary : info.description), out),
        Usage(command, out));
}

void PrintUsage(const Command& command, std::ostream& out) { out << Usage(command, out); }

void PrintFlags(const std::vector<Flag*>& flags, std::ostream& out) { out << FlagList(flags, out); }

std::vector<Flag*> ListedFlags(const Command& command) {
  std::vector<Flag*> flags = command.AllFlags();
  // The comparison is of pointers, so a command's own flag stays listed even if the root has
  // another of the same name.
  std::erase_if(flags, [&](const Flag* flag) {
    return flag->hidden() || flag->name() == "help" ||
           flag == command.root().persistent_flags().Find(flag->name());
  });
  return flags;
}

std::string FormatExample(std::string_view example) {
  // Trimming the whole first keeps blank lines at either end from becoming indented lines.
  Strings lines = SplitLines(Trim(example));
  for (std::string& line : lines) line = fmt::format("  {}", Trim(line));
  return Join(lines, "\n");
}

std::string UsageLine(const Command& command) {
  const CommandInfo& info = command.info();
  std::string line = command.parent() != nullptr ? command.parent()->path() + " " + info.use : info.use;
  // "[flags]" is not added twice when the use text already holds it, while "[options]" is appended
  // in every case.
  if (!info.use_names_flags && !Contains(line, "[flags]")) line += " [flags]";
  return line + " [options]";
}

}  // namespace quarx::cli
