#include "src/action/list.h"

#include <algorithm>
#include <tuple>

#include "src/cmd/addon/commands.h"
#include "src/cmd/addon/labels.h"
#include "src/util/completion.h"

namespace quarx::cmd::addon {
namespace {

bool MatchStatus(const Addon& addon, const Strings& statuses) {
  return statuses.empty() || std::ranges::any_of(statuses, [&](const std::string& status) {
           return EqualFold(addon.status.phase, status);
         });
}

struct AddonListOptions {
  action::ListOptions list;

  Strings status;
  bool list_engines = false;

  void Run() {
    if (!IsHumanReadable(list.format)) return list.Run();

    std::vector<Addon> addons;
    list.Visit([&](const Value& object) { addons.push_back(data::Decode<Addon>(object, data::kShown)); });
    if (addons.empty()) return Print(list.streams.out, "No addon found\n");

    std::ranges::sort(addons, {},
                      [](const Addon& addon) { return std::tie(addon.status.phase, addon.metadata.name); });
    printer::TablePrinter table(list.streams.out, Header());
    for (const Addon& addon : addons) {
      if (MatchStatus(addon, status) && (!list_engines || IsEngine(addon))) table.AddRow(RowOf(addon));
    }
    table.Print();
  }

 private:
  bool wide() const { return list.format == printer::Format::kWide; }

  Strings Header() const {
    Strings header = {"NAME", "VERSION", "PROVIDER", "STATUS", "AUTO-INSTALL"};
    if (wide()) header.insert(header.end(), {"AUTO-INSTALLABLE-SELECTOR", "EXTRAS"});
    return header;
  }

  term::Row RowOf(const Addon& addon) const {
    const ext::InstallableSpec installable = addon.spec.installable.value_or(ext::InstallableSpec());
    term::Row row = {addon.metadata.name, GetAddonVersion(addon), GetAddonProvider(addon), addon.status.phase,
                     installable.autoInstall};
    if (wide()) {
      row.insert(row.end(), {Join(installable.GetSelectorsStrings(), ";"), Join(addon.GetExtraNames(), ",")});
    }
    return row;
  }
};

}  // namespace

cli::CommandPtr NewListCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({.use = "list", .aliases = {"ls"}, .summary = "List addons."});
  auto& options = command->Own<AddonListOptions>(action::ListOptions{factory, streams, types::kAddons});
  options.list.AddFlags(*command);
  command->flags().StringArray("status", options.status, "Filter addons by status");
  command->flags().Bool("engines", options.list_engines, "List engine addons only");
  command->CompleteArgs(util::ResourceNameCompletionFunc(factory, types::kAddons));
  command->OnRun([&options](const Strings& args) {
    options.list.names = args;
    options.Run();
  });
  return command;
}

}  // namespace quarx::cmd::addon
