#include "src/cmd/addon/commands.h"
#include "src/cmd/addon/indexes.h"
#include "src/printer/printer.h"
#include "src/util/errors.h"
#include "src/util/home.h"
#include "src/util/logging.h"
#include "src/util/string_set.h"

namespace quarx::cmd::addon {
namespace {

struct SearchOptions {
  kube::Factory& factory;
  term::Streams streams;

  std::string name;
  std::string path;

  void Run() const {
    const std::vector<SearchResult> results =
        path.empty() ? SearchIndexes(name, streams.err) : SearchAddon(name, path);
    if (name.empty()) {
      DisplayAllAddons(results);
    } else {
      DisplaySingleAddon(results);
    }
  }

 private:
  // Searching works without a cluster: then nothing is installed.
  util::StringSet InstalledAddons() const {
    util::StringSet names;
    util::IgnoreFailure([&] {
      for (const Value& addon : factory.client().List(types::kAddons, "")) {
        names.insert(data::GetString(addon, {"metadata", "name"}));
      }
      if (names.empty()) Print(streams.out, "No installed addon found\n");
    });
    return names;
  }

  void DisplayAllAddons(const std::vector<SearchResult>& results) const {
    util::StringSet offered;
    for (const SearchResult& result : results) offered.insert(result.addon.metadata.name);
    const util::StringSet installed = InstalledAddons();

    printer::TablePrinter table(streams.out, {"ADDON", "STATUS"});
    for (const std::string& addon : offered) {
      if (!installed.contains(addon)) table.AddRow({addon, "uninstalled"});
    }
    for (const std::string& addon : offered) {
      if (installed.contains(addon)) table.AddRow({addon, "installed"});
    }
    table.Print();
  }

  void DisplaySingleAddon(const std::vector<SearchResult>& results) const {
    if (results.empty()) {
      return Print(streams.out,
                   "{} addon not found. Please update your index or check the addon name.\n"
                   "You can use the command 'quarx addon index update --all=true' to update all indexes,\n"
                   "or specify a local path containing addons with the command 'quarx addon search "
                   "--path=/path/to/local/addons'\n",
                   name);
    }
    printer::TablePrinter table(streams.out, {"ADDON", "VERSION", "INDEX"});
    for (const auto& [index, addon] : results) table.AddRow({name, GetAddonVersion(addon), index});
    table.Print();
  }
};

}  // namespace

cli::CommandPtr NewSearchCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "search [ADDON_NAME]",
      .summary = "Search the addon from index",
      .example = R"(
          # search the addons of all index
          quarx addon search

          # search the addons from a specified local path
          quarx addon search --path /path/to/local/chart

          # search different versions and indexes of an addon
          quarx addon search corvel-mysql)",
  });
  auto& options = command->Own<SearchOptions>(factory, streams);
  command->flags().String("path", options.path, "the local directory contains addon CRs");
  command->ExpectArgs(cli::MaximumArgs(1));
  command->CompleteArgs(AddonNameCompletionFunc);
  command->OnRun([&options](const Strings& args) {
    util::EnableLogToFile();
    // A local path is the way to work offline.
    if (options.path.empty()) AddDefaultIndex(options.streams.out);
    if (!args.empty()) options.name = args.front();
    options.Run();
  });
  return command;
}

}  // namespace quarx::cmd::addon
