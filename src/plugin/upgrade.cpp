#include "src/plugin/upgrade.h"

#include "lib/base/error.h"
#include "lib/base/format.h"
#include "src/plugin/catalog.h"
#include "src/plugin/index.h"
#include "src/plugin/store.h"

namespace quarx::plugin {
namespace {

void UpgradeOne(const Paths& paths, const std::string& reference, std::ostream& out) {
  const auto [index, name] = CanonicalPluginName(reference);
  Plugin plugin = LoadIndexedPlugin(paths, {index, name});
  Print(out, "Upgrading plugin: {}\n", reference);
  try {
    Upgrade(paths, {index, std::move(plugin)});
  } catch (const Error& error) {
    if (!error.Is<ErrPluginNewestUpgraded>()) throw;
    Print(out, "Plugin {} is already upgraded\n", Quote(reference));
  }
}

}  // namespace

void UpgradeOptions::Complete(const Strings& names) {
  const Paths paths = GetQuarxPluginPath();
  const auto add = [this](const Receipt& receipt) {
    plugin_names.push_back(fmt::format("{}/{}", receipt.status.source.name, receipt.name()));
  };
  if (all) {
    InstalledReceipts installed = GetInstalledPluginReceipts(paths.InstallReceiptsPath());
    for (const Receipt& receipt : installed.receipts) add(receipt);
    unreadable_receipts = std::move(installed.unreadable);
    return;
  }
  if (names.empty()) throw Error("no plugin name specified");
  for (const std::string& name : names) add(ReadReceipt(paths, name));
}

void UpgradeOptions::Run() const {
  const Paths paths = GetQuarxPluginPath();
  PluginFailures failures("upgrade");
  for (const UnreadableReceipt& receipt : unreadable_receipts) failures.Add(receipt.name, receipt.error);
  for (const std::string& reference : plugin_names) {
    try {
      UpgradeOne(paths, reference, streams.out);
    } catch (const Error& error) {
      if (!all) throw;
      failures.Add(reference, error);
    }
  }
  failures.ThrowIfAny();
}

}  // namespace quarx::plugin
