/*
 * Works in two passes: Complete resolves the user's references into `plugins`, and Install then
 * hands each entry to the store. A reference that cannot be resolved throws in the first pass,
 * before anything is downloaded. In the second pass failures are collected, so the remaining
 * entries still get their turn.
 */
#include "src/plugin/install.h"

#include "lib/base/files.h"
#include "lib/base/format.h"
#include "src/plugin/catalog.h"
#include "src/plugin/index.h"
#include "src/plugin/receipt.h"
#include "src/plugin/store.h"

namespace quarx::plugin {
namespace {

std::string Usage(const Plugin& plugin) {
  std::string text = fmt::format("Use this plugin:\n\tkubectl {}\n", plugin.name());
  if (!plugin.spec.homepage.empty()) text += fmt::format("Documentation:\n\t{}\n", plugin.spec.homepage);
  if (!plugin.spec.caveats.empty()) text += fmt::format("Caveats:\n{}\n", Indent(plugin.spec.caveats));
  return Indent(text);
}

}  // namespace

void PluginInstallOption::Complete(const Strings& references) {
  const Paths paths = GetQuarxPluginPath();
  for (const std::string& reference : references) {
    const auto [index, name] = CanonicalPluginName(reference);
    // The receipt is found by the plug-in's name alone, so one installed from another index counts
    // as installed too.
    if (HasReceipt(paths, name)) {
      Print(streams.out, "plugin {} is already installed\n", Quote(reference));
      continue;
    }
    try {
      Plugin plugin = LoadIndexedPlugin(paths, {index, name});
      plugins.push_back({index, std::move(plugin)});
    } catch (const Error& error) {
      if (IsNotExist(error)) {
        throw Error("plugin {} does not exist in the {} plugin index", Quote(reference), index);
      }
      throw error.Wrap("failed to load plugin {} from the {} plugin index", Quote(reference), index);
    }
  }
}

void PluginInstallOption::Install() const {
  const Paths paths = GetQuarxPluginPath();
  PluginFailures failures("install");
  for (const PluginEntry& entry : plugins) {
    const std::string& name = entry.plugin.name();
    Print(streams.out, "Installing plugin: {}\n", name);
    try {
      // Qualified, because plain Install would find this member function instead of the store's.
      plugin::Install(paths, entry);
      Print(streams.out, "Installed plugin: {}\n{}\n", name, Usage(entry.plugin));
    } catch (const Error& error) {
      // A plug-in named twice passes Complete twice, as it has no receipt yet; its second turn
      // ends here without counting as a failure.
      if (!error.Is<ErrPluginNewestInstalled>()) failures.Add(name, error);
    }
  }
  failures.ThrowIfAny();
}

}  // namespace quarx::plugin
