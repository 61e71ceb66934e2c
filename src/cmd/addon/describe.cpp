#include "src/cmd/addon/commands.h"
#include "src/cmd/addon/labels.h"
#include "src/printer/printer.h"
#include "src/printer/times.h"
#include "src/util/completion.h"

namespace quarx::cmd::addon {
namespace {

constexpr size_t kMaxMessageWidth = 120;

std::string PlatformLabels(const Addon& addon) {
  Strings items;
  for (const auto& [key, value] : addon.metadata.labels) {
    if (Contains(key, "dorvane.io")) items.push_back(fmt::format("{}={}", key, value));
  }
  return Join(items, ",");
}

void ShowSummary(const Addon& addon, std::ostream& out) {
  const auto show = [&out](std::string_view name, std::string_view value) {
    printer::PrintPairStringToLine(out, name, value, 0);
  };
  const Strings extras = addon.GetExtraNames();
  const ext::InstallableSpec installable = addon.spec.installable.value_or(ext::InstallableSpec());

  show("Name", addon.metadata.name);
  show("Description", addon.spec.description);
  show("Labels", PlatformLabels(addon));
  show("Type", addon.spec.type);
  if (!extras.empty()) show("Extras", Join(extras, ","));
  show("Status", addon.status.phase);
  show("Auto-install", fmt::format("{}", installable.autoInstall));
  if (!installable.selectors.empty()) {
    show("Auto-install selector", Join(installable.GetSelectorsStrings(), ","));
  }
}

template <class T>
std::string OrEmpty(const std::optional<T>& value) {
  return value ? fmt::format("{}", *value) : "";
}

std::string AmountOf(const kube::ResourceList& amounts, std::string_view resource) {
  const auto found = amounts.find(resource);
  return found == amounts.end() ? "" : found->second.String();
}

term::Row SettingsRow(std::string_view name, const ext::AddonInstallSpecItem& item) {
  const auto request_and_limit = [&item](std::string_view resource) {
    return AmountOf(item.resources.requests, resource) + "/" + AmountOf(item.resources.limits, resource);
  };
  return {name,
          OrEmpty(item.replicas),
          AmountOf(item.resources.requests, kube::kResourceStorage),
          request_and_limit(kube::kResourceCpu),
          request_and_limit(kube::kResourceMemory),
          item.storageClass,
          item.tolerations,
          OrEmpty(item.persistentVolumeEnabled)};
}

void ShowSettings(const ext::AddonInstallSpec& install, std::ostream& out) {
  printer::TablePrinter table(out, {"NAME", "REPLICAS", "STORAGE", "CPU (REQ/LIMIT)", "MEMORY (REQ/LIMIT)",
                                    "STORAGE-CLASS", "TOLERATIONS", "PV-ENABLED"});
  table.AddRow(SettingsRow("main", install));
  for (const ext::AddonInstallExtraItem& extra : install.extras) table.AddRow(SettingsRow(extra.name, extra));
  table.Print();
}

void ShowInstalled(const Addon& addon, std::ostream& out) {
  printer::PrintTitle(out, "Installed Info");
  out << '\n';
  ShowSettings(addon.spec.install.value_or(ext::AddonInstallSpec()), out);
}

void ShowDefaults(const Addon& addon, std::ostream& out) {
  out << '\n';
  for (const ext::AddonDefaultInstallSpecItem& defaults : addon.spec.GetSortedDefaultInstallValues()) {
    const std::string selectors =
        defaults.selectors.empty() ? "NONE" : Join(defaults.GetSelectorsStrings(), ",");
    printer::PrintLineWithTabSeparator(out, {"Default install selector: " + selectors});
    ShowSettings(defaults, out);
    out << '\n';
  }
}

void ShowFailures(const Addon& addon, std::ostream& out) {
  printer::TablePrinter table(out, {"TIME", "REASON", "MESSAGE"});
  table.SetMaxWidth(table.Column("MESSAGE"), kMaxMessageWidth);
  for (const kube::Condition& condition : addon.status.conditions) {
    if (condition.status == kube::kConditionTrue) continue;
    table.AddRow({printer::TimeFormat(condition.lastTransitionTime), condition.reason,
                  term::Cell::Whole(condition.message)});
  }
  if (table.row_count() == 0) return;
  Print(out, "Failed Message\n");
  table.Print();
}

void Describe(const Addon& addon, std::ostream& out) {
  ShowSummary(addon, out);
  if (addon.status.phase == ext::kAddonPhaseEnabled) {
    ShowInstalled(addon, out);
  } else {
    ShowDefaults(addon, out);
  }
  if (addon.status.phase == ext::kAddonPhaseFailed) ShowFailures(addon, out);
}

}  // namespace

cli::CommandPtr NewDescribeCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand(
      {.use = "describe ADDON_NAME", .aliases = {"desc"}, .summary = "Describe an addon specification."});
  command->ExpectArgs(cli::ExactArgs(1));
  command->CompleteArgs(util::ResourceNameCompletionFunc(factory, types::kAddons));
  command->OnRun([&factory, streams](const Strings& args) {
    Describe(factory.client().Get<Addon>("", args.front(), data::kShown), streams.out);
  });
  return command;
}

}  // namespace quarx::cmd::addon
