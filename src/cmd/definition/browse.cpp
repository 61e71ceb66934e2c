/*
 * Builds the list and describe subcommands of a group from a spec, and prints the parts that
 * descriptions share. Each command owns the options object that its run callback refers to, so the
 * object lives as long as the command does. For describe, the callback passes the arguments to
 * DescribeOptions::Run, which calls the spec's describe function once for each name.
 */
#include "src/cmd/definition/browse.h"

#include <algorithm>

#include "lib/kube/rest.h"
#include "src/util/completion.h"
#include "src/util/names.h"

namespace quarx::cmd::definition {
namespace {

struct DescribeOptions {
  kube::Factory& factory;
  term::Streams streams;
  DescribeCommand spec;

  void Run(const Strings& names) const {
    if (names.empty()) throw Error("{} name should be specified", spec.noun);
    kube::RequireNames(names);
    const kube::Client& client = factory.client();
    for (const std::string& name : names) {
      WithContext(fmt::format("error describing {} '{}'", spec.error_noun, name),
                  [&] { spec.describe(client, name, streams.out); });
    }
  }
};

}  // namespace

cli::CommandPtr NewListCmd(kube::Factory& factory, const term::Streams& streams, ListCommand spec) {
  cli::CommandPtr command =
      cli::NewCommand({.use = "list", .aliases = {"ls"}, .summary = spec.summary, .example = spec.example});
  auto& list = command->Own<action::ListOptions>(factory, streams, spec.resource);
  list.AddFlags(*command, spec.flags);
  command->CompleteArgs(util::ResourceNameCompletionFunc(factory, spec.resource));
  // Without arguments the names are empty. Only run is moved out of the spec, after the other
  // fields have been read.
  command->OnRun([&list, run = std::move(spec.run)](const Strings& args) {
    list.names = args;
    run(list);
  });
  return command;
}

cli::CommandPtr NewDescribeCmd(kube::Factory& factory, const term::Streams& streams, DescribeCommand spec) {
  cli::CommandPtr command = cli::NewCommand(
      {.use = "describe", .aliases = {"desc"}, .summary = spec.summary, .example = spec.example});
  command->CompleteArgs(util::ResourceNameCompletionFunc(factory, spec.resource));
  // This moves the spec away, so whatever else needs a field of it must come before this line.
  auto& options = command->Own<DescribeOptions>(factory, streams, std::move(spec));
  command->OnRun([&options](const Strings& args) { options.Run(args); });
  return command;
}

void ShowStatus(std::ostream& out, std::string_view phase, std::string_view message, size_t indent) {
  printer::PrintPairStringToLine(out, "Status", phase, indent);
  if (!message.empty()) printer::PrintPairStringToLine(out, "Message", message, indent);
}

// A table shows a tab as four blanks.
IndentedTable::IndentedTable(Strings header) {
  // The tab in the first cell shifts the whole column, so the header needs at least one entry.
  header.front().insert(0, "\t");
  table_.SetHeader(header);
}

void IndentedTable::AddRow(term::Row row) {
  // The same shift as in the header keeps the first column aligned.
  row.front().text.insert(0, "\t");
  table_.AddRow(std::move(row));
}

void IndentedTable::PrintSection(std::ostream& out, std::string_view title) const {
  Print(out, "{}:\n{}\n", title, Render());
}

// An empty list of patterns selects nothing.
bool MatchesAny(std::string_view name, const Strings& patterns) {
  return std::ranges::any_of(
      patterns, [&](const std::string& pattern) { return util::PrefixOrRegexMatched(name, pattern); });
}

}  // namespace quarx::cmd::definition
