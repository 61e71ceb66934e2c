#include "src/plugin/index.h"

#include "lib/base/log.h"
#include "lib/net/url.h"
#include "src/cmd/plugin/commands.h"
#include "src/printer/printer.h"
#include "src/util/addresses.h"

namespace quarx::cmd::plugin {
namespace {

using quarx::plugin::GetQuarxPluginPath;
using quarx::plugin::Index;
using quarx::plugin::Paths;

std::vector<Index> ConfiguredIndexes(const Paths& paths) {
  return WithContext("failed to list indexes", [&] { return ListIndexes(paths); });
}

void ListIndex(std::ostream& out) {
  printer::TablePrinter table(out, {"INDEX", "URL"});
  for (const Index& index : ConfiguredIndexes(GetQuarxPluginPath())) {
    table.AddRow({index.name, net::RedactedUrl(index.url)});
  }
  table.Print();
}

// An index that cannot be updated holds up no other, and does not fail the command.
void UpdateIndex(std::ostream& out) {
  const Paths paths = GetQuarxPluginPath();
  for (const Index& index : ConfiguredIndexes(paths)) {
    const std::string folder = paths.IndexPath(index.name);
    log::V(1, "Updating the local copy of plugin index ({})", folder);
    try {
      util::EnsureUpdated(index.url, folder);
      Print(out, "Updated the local copy of plugin index {}\n", Quote(index.name));
    } catch (const Error& error) {
      log::Warning("failed to update index {}: {}", Quote(index.name), error);
    }
  }
}

cli::CommandPtr NewListCmd(const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "list",
      .summary = "List configured indexes",
      .example = R"(
        # List all configured plugin indexes
        quarx plugin index list)",
  });
  command->OnRun([streams](const Strings&) { ListIndex(streams.out); });
  return command;
}

cli::CommandPtr NewAddCmd() {
  static constexpr char kExample[] = R"(
    # Add a new plugin index
    quarx plugin index add default {}

    quarx plugin index add krew {})";
  cli::CommandPtr command = cli::NewCommand({
      .use = "add",
      .summary = "Add a new index",
      .example = fmt::format(kExample, util::kIndexRepoUrl.fallback, util::kKrewIndexUrl.fallback),
  });
  command->ExpectArgs(cli::ExactArgs(2));
  command->OnRun([](const Strings& args) { AddIndex(GetQuarxPluginPath(), args[0], args[1]); });
  return command;
}

cli::CommandPtr NewDeleteCmd() {
  cli::CommandPtr command = cli::NewCommand({
      .use = "delete",
      .summary = "Remove a configured index",
      .example = R"(
        # Delete a plugin index
        quarx plugin index delete myIndex)",
  });
  command->ExpectArgs(cli::ExactArgs(1));
  command->OnRun([](const Strings& args) { DeleteIndex(GetQuarxPluginPath(), args[0]); });
  return command;
}

cli::CommandPtr NewUpdateCmd(const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({.use = "update", .summary = "update all configured indexes"});
  command->OnRun([streams](const Strings&) { UpdateIndex(streams.out); });
  return command;
}

}  // namespace

cli::CommandPtr NewPluginIndexCmd(const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "index",
      .summary = "Manage custom plugin indexes",
      .description = "Manage which repositories are used to discover plugins and install plugins from",
  });
  command->Add(NewListCmd(streams));
  command->Add(NewAddCmd());
  command->Add(NewDeleteCmd());
  command->Add(NewUpdateCmd(streams));
  return command;
}

}  // namespace quarx::cmd::plugin
