#include "lib/base/utf8.h"
#include "src/cmd/plugin/commands.h"
#include "src/plugin/catalog.h"
#include "src/plugin/fuzzy.h"
#include "src/plugin/index.h"
#include "src/plugin/receipt.h"
#include "src/printer/printer.h"
#include "src/util/git.h"

namespace quarx::cmd::plugin {
namespace {

using quarx::plugin::Paths;
using quarx::plugin::Plugin;

constexpr std::string_view kEllipsis = "...";

struct PluginSearchOptions {
  term::Streams streams;

  int64_t limit = 50;

  void Run(const std::string& keyword) const {
    const Paths paths = quarx::plugin::GetQuarxPluginPath();
    // The names will do, which spares a run of git for each index.
    const Strings indexes =
        WithContext("failed to list indexes", [&] { return util::ListCloneNames(paths.IndexBase()); });
    quarx::plugin::CompleteIndexes(paths, indexes);
    printer::TablePrinter table(streams.out, {"INDEX", "NAME", "DESCRIPTION", "INSTALLED"});
    for (const std::string& index : indexes) {
      const std::vector<Plugin> plugins =
          WithContext("failed to load plugin list from the index " + index,
                      [&] { return quarx::plugin::LoadPluginListFromFS(paths.IndexPluginsPath(index)); });
      for (const Plugin& plugin : plugins) {
        const std::string& description = plugin.spec.shortDescription;
        if (!quarx::plugin::FuzzySearchByNameAndDesc(keyword, plugin.name(), description)) continue;
        table.AddRow(
            {index, plugin.name(), Shorten(description), HasReceipt(paths, plugin.name()) ? "yes" : "no"});
      }
    }
    table.Print();
  }

  std::string Shorten(const std::string& description) const {
    if (limit <= std::ssize(kEllipsis) || std::ssize(description) <= limit) return description;
    // The limit counts bytes, but half a character would be no text.
    std::string_view kept = std::string_view(description).substr(0, limit);
    while (!IsValidUtf8(kept)) kept.remove_suffix(1);
    return std::string(kept).append(kEllipsis);
  }
};

}  // namespace

cli::CommandPtr NewPluginSearchCmd(const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "search",
      .summary = "Search quarx or kubectl plugins",
      .description = "Search quarx or kubectl plugins by keywords",
      .example = R"(
        # search a quarx or kubectl plugin with keywords
        quarx plugin search keyword1 keyword2)",
  });
  auto& options = command->Own<PluginSearchOptions>(streams);
  command->flags().Int("limit", options.limit, "Limit the number of plugin descriptions to output");
  command->ExpectArgs(cli::MinimumArgs(1));
  command->OnRun([&options](const Strings& args) { options.Run(Join(args, "")); });
  return command;
}

}  // namespace quarx::cmd::plugin
