#include "lib/base/files.h"
#include "lib/base/regex.h"
#include "lib/net/url.h"
#include "src/cmd/addon/commands.h"
#include "src/cmd/addon/indexes.h"
#include "src/printer/printer.h"
#include "src/util/addresses.h"
#include "src/util/errors.h"
#include "src/util/git.h"
#include "src/util/home.h"

namespace quarx::cmd::addon {
namespace {

bool IsValidIndexName(std::string_view name) { return Regex("[A-Za-z0-9_-]{1,16}").FullMatch(name); }

std::string CheckedIndexPath(const std::string& name) {
  if (!IsValidIndexName(name)) throw Error("invalid index name");
  return JoinPath(util::GetCliAddonDir(), name);
}

Strings IndexNames() {
  Strings names;
  for (const util::Clone& index : util::ListClones(util::GetCliAddonDir())) names.push_back(index.name);
  return names;
}

cli::Completions IndexCompletion(const cli::CompletionRequest& request) {
  Strings names = request.Matching(IndexNames());
  std::erase_if(names, [&](const std::string& name) { return Contains(request.args, name); });
  return names;
}

void AddIndex(const std::string& name, const std::string& url, std::ostream& out) {
  const std::string path = CheckedIndexPath(name);
  if (util::IsTaken(path)) throw Error("index {}:{} already exists", name, net::RedactedUrl(url));
  util::EnsureCloned(url, path);
  Print(out, "You have added a new index from {}\n", Quote(net::RedactedUrl(url)));
}

void DeleteIndex(const std::string& name, std::ostream& out) {
  const std::string path = CheckedIndexPath(name);
  if (!WithContext("error while removing the addon index", [&] { return FileExists(path); })) {
    throw Error("index {} does not exist", name);
  }
  RemoveAll(path);
  Print(out, "Index \"{}\" have been deleted\n", name);
}

void ListIndexes(std::ostream& out) {
  printer::TablePrinter table(out, {"INDEX", "URL"});
  for (const util::Clone& index : util::ListClones(util::GetCliAddonDir())) {
    table.AddRow({index.name, net::RedactedUrl(index.url)});
  }
  table.Print();
}

struct UpdateOptions {
  term::Streams streams;

  bool all = false;
  Strings names;

  void Validate(const Strings& args) {
    const Strings known = IndexNames();
    names = all ? known : args;
    if (!all && args.empty()) {
      throw Error(
          "you must specify one index or use --all flag update all indexes.\n"
          "use `quarx addon index list` list all available indexes");
    }
    for (const std::string& name : names) {
      if (!Contains(known, name)) throw Error("index {} don't existed", name);
    }
  }

  void Run() const {
    for (const std::string& name : names) Update(name);
  }

 private:
  void Update(const std::string& name) const {
    const std::string path = JoinPath(util::GetCliAddonDir(), name);
    // Whatever makes the check fail is left to the update to repair or report.
    bool latest = false;
    util::IgnoreFailure([&] { latest = util::IsRepoLatest(path); });
    if (latest) {
      return Print(streams.out, "index \"{}\" is already at the latest and requires no updates.\n", name);
    }
    try {
      util::UpdateAndCleanUntracked(path);
    } catch (const Error& error) {
      throw Error("failed to update index {} due to {}", name, error).CausedBy(error);
    }
    Print(streams.out, "index \"{}\" has been updated.\n", name);
  }
};

cli::CommandPtr NewIndexAddCmd(const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "add NAME URL",
      .summary = "Add a new addon index",
      .description = "Configure a new index to install Dorvane addon from.",
      .example = fmt::format("quarx addon index add {} {}", kDefaultIndexName, util::kIndexRepoUrl.fallback),
  });
  command->ExpectArgs(cli::ExactArgs(2));
  command->OnRun([streams](const Strings& args) { AddIndex(args[0], args[1], streams.out); });
  return command;
}

cli::CommandPtr NewIndexDeleteCmd(const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "delete NAME",
      .summary = "Delete an addon index",
      .description = "Delete a configured addon index.",
  });
  command->ExpectArgs(cli::ExactArgs(1));
  command->CompleteArgs(IndexCompletion);
  command->OnRun([streams](const Strings& args) { DeleteIndex(args.front(), streams.out); });
  return command;
}

cli::CommandPtr NewIndexListCmd(const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "list",
      .summary = "List addon indexes",
      .description = "Print a list of addon indexes.\n\n"
                     "This command prints a list of addon indexes. It shows the name and the remote URL for\n"
                     "each addon index in table format.",
  });
  command->ExpectArgs(cli::kNoArgs);
  command->OnRun([streams](const Strings&) { ListIndexes(streams.out); });
  return command;
}

cli::CommandPtr NewIndexUpdateCmd(const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "update [NAME...]",
      .summary = "update the specified index(es)",
      .description = "Update existed index repository from index origin URL",
      .example = "quarx addon index update Dorvane",
  });
  auto& options = command->Own<UpdateOptions>(streams);
  command->flags().Bool("all", options.all, "Upgrade all addon index");
  command->CompleteArgs(IndexCompletion);
  command->OnRun([&options](const Strings& args) {
    options.Validate(args);
    options.Run();
  });
  return command;
}

}  // namespace

cli::CommandPtr NewIndexCmd(const term::Streams& streams) {
  cli::CommandPtr group = cli::NewCommand({
      .use = "index",
      .summary = "Manage custom addon indexes",
      .description = "Manage which repositories are used to discover and install addon from.",
  });
  group->BeforeRun([streams](const cli::Command&, const Strings&) { AddDefaultIndex(streams.out); });
  group->Add(NewIndexAddCmd(streams));
  group->Add(NewIndexDeleteCmd(streams));
  group->Add(NewIndexListCmd(streams));
  group->Add(NewIndexUpdateCmd(streams));
  return group;
}

}  // namespace quarx::cmd::addon
