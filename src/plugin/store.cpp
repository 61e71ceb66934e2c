/*
 * Installs, upgrades and uninstalls plug-ins, with the receipt deciding what counts as installed.
 * Install and Upgrade share InstallBuild, which unpacks into a staging folder, moves the files
 * into a folder for the version and then sets the link. They write the receipt only once that has
 * succeeded, and Upgrade deletes the old version after that. Uninstall removes the receipt last,
 * so it can be repeated after a failure. PluginFailures serves commands that work through several
 * plug-ins.
 */
#include "src/plugin/store.h"

#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/log.h"
#include "lib/base/signals.h"
#include "src/plugin/download.h"
#include "src/plugin/link.h"
#include "src/plugin/move.h"
#include "src/plugin/platform.h"
#include "src/plugin/receipt.h"
#include "src/plugin/tree.h"
#include "src/plugin/validation.h"

namespace quarx::plugin {
namespace {

// Where an archive is unpacked. It is gone at the end of the scope.
class StagingDirectory {
 public:
  StagingDirectory() : folder_(Create()) {
    log::V(3, "Successfully created download staging directory {}", Quote(path()));
  }

  ~StagingDirectory() {
    log::V(3, "Deleting the download staging directory {}", path());
    // An exception that left a destructor would end the program, so a failed cleanup becomes a
    // warning.
    try {
      RemoveAll(path());
    } catch (const Error& error) {
      log::Warning("failed to clean up download staging directory: {}", error);
    }
  }

  const std::string& path() const { return folder_.path(); }

 private:
  // Static, because it runs while the object is still being built. If it throws, the destructor
  // does not run.
  static TempDirectory Create() {
    constexpr std::string_view kPrefix = "quarx-downloads";
    log::V(3, "Creating download staging directory");
    return WithContext("could not create staging dir " + Quote(kPrefix),
                       [&] { return TempDirectory(kPrefix); });
  }

  TempDirectory folder_;
};

// Downloads a build, places its files in the store and links its executable.
void InstallBuild(const Paths& paths, const Plugin& plugin, Platform platform,
                  const std::string& archive_override) {
  // A signal must not end the program at once, or the temporary folders would stay.
  const SignalGuard guard(OnSignal::kCancel);
  // Declared after the guard and so destroyed before it: the folder is deleted while signals are
  // still held back.
  const StagingDirectory staging;
  WithContext("failed to unpack into staging dir",
              [&] { DownloadAndExtract(staging.path(), platform.uri, platform.sha256, archive_override); });
  // A signal that arrived during the download takes effect here, before the store is touched.
  ThrowIfCancelled();

  // `platform` is a copy, so the default operation does not get into the manifest that the receipt
  // will keep.
  ApplyDefaults(platform);
  const std::string folder = paths.PluginVersionInstallPath(plugin.name(), plugin.spec.version);
  WithContext("failed while moving files to the installation directory",
              [&] { MoveToInstallDir(staging.path(), folder, platform.files); });
  // A cancel at this point leaves the new files in the store, but the link and the receipt are as
  // they were.
  ThrowIfCancelled();

  const std::string executable = JoinPath(folder, platform.bin);
  // `bin` comes from the manifest, and a value such as "../../bar/x" would link to something
  // outside this version's folder.
  if (!IsSubPath(folder, executable)) {
    throw Error("the fullPath {} does not extend the sub-fullPath {}", Quote(executable), Quote(folder));
  }
  WithContext("failed to link installed plugin",
              [&] { CreateOrUpdateLink(paths.BinPath(), executable, plugin.name()); });
}

// Null when no build fits. Otherwise it points into `plugin`, which must outlive the result.
const Platform* FindBuild(const Plugin& plugin) {
  return WithContext("failed trying to find a matching platform in plugin spec",
                     [&] { return GetMatchingPlatform(plugin.spec.platforms); });
}

// Throws when there is a receipt that cannot be read.
bool IsInstalled(const Paths& paths, const std::string& name) {
  try {
    // Read in full and then dropped: HasReceipt would see only that a file is there, not that it
    // is damaged.
    ReadReceipt(paths, name);
    return true;
  } catch (const Error& error) {
    if (!IsNotExist(error)) throw;
    return false;
  }
}

void WriteReceipt(const Paths& paths, const PluginEntry& entry, kube::Timestamp first_installed) {
  Receipt receipt{entry.plugin, {.source = {entry.index}}};
  // Replaces the timestamp that came with the manifest. Install passes the present time and
  // Upgrade that of the old receipt, so the first date outlasts upgrades.
  receipt.metadata.creationTimestamp = first_installed;
  WithContext("installation receipt could not be stored, uninstall may fail",
              [&] { StoreReceipt(paths.PluginInstallReceiptPath(receipt.name()), receipt); });
}

// `old_version` must be a real version: an empty one or ".." would make this delete far more than
// one folder. Upgrade has parsed it by then.
void CleanupInstallation(const Paths& paths, const std::string& name, const std::string& old_version) {
  const std::string folder = paths.PluginVersionInstallPath(name, old_version);
  log::V(1, "Remove old plugin installation under {}", Quote(folder));
  RemoveAll(folder);
}

}  // namespace

void Install(const Paths& paths, const PluginEntry& entry, const std::string& archive_override) {
  const Plugin& plugin = entry.plugin;
  log::V(2, "Looking for installed versions");
  // Refuses even when the manifest offers a newer version, since replacing one is left to Upgrade.
  if (WithContext("failed to look up plugin receipt", [&] { return IsInstalled(paths, plugin.name()); })) {
    throw Error("can't install, the newest version is already installed").With(ErrPluginNewestInstalled{});
  }
  const Platform* build = FindBuild(plugin);
  if (build == nullptr) {
    throw Error("plugin {} does not offer installation for this platform", Quote(plugin.name()));
  }

  log::V(3, "Install plugin {} at version={}", plugin.name(), plugin.spec.version);
  WithContext("install failed", [&] { InstallBuild(paths, plugin, *build, archive_override); });
  log::V(3, "Storing install receipt for plugin {}", plugin.name());
  // Until this is written the plug-in does not count as installed, so after an earlier failure the
  // check above lets a second attempt through.
  WriteReceipt(paths, entry, {Now()});
}

void Upgrade(const Paths& paths, const PluginEntry& entry) {
  const Plugin& plugin = entry.plugin;
  const Receipt receipt = WithContext("failed to load install receipt for plugin " + Quote(plugin.name()),
                                      [&] { return ReadReceipt(paths, plugin.name()); });
  const SemVer current =
      WithContext(fmt::format("failed to parse installed plugin version ({}) as a semver value",
                              Quote(receipt.spec.version)),
                  [&] { return ParseVersion(receipt.spec.version); });
  const Platform* build = FindBuild(plugin);
  if (build == nullptr) {
    throw Error("plugin {} does not offer installation for this platform ({})", Quote(plugin.name()),
                OSArch().String());
  }
  const SemVer target =
      WithContext(fmt::format("failed to parse candidate version spec ({})", Quote(plugin.spec.version)),
                  [&] { return ParseVersion(plugin.spec.version); });

  log::V(2, "Comparing versions: current={} target={}", current.String(), target.String());
  // An older candidate is refused like an equal one: with v1.3.0 installed, an index offering
  // v1.2.0 causes no downgrade.
  if (current >= target) {
    log::V(3, "Plugin does not need upgrade ({} ≥ {})", current.String(), target.String());
    throw Error("can't upgrade, the newest version is already installed").With(ErrPluginNewestUpgraded{});
  }
  log::V(1, "Plugin needs upgrade ({} < {})", current.String(), target.String());
  log::V(1, "Installing new version {}", target.String());
  WithContext("failed to install new version", [&] { InstallBuild(paths, plugin, *build, ""); });
  log::V(2, "Upgrading install receipt for plugin {}", plugin.name());
  WriteReceipt(paths, entry, receipt.metadata.creationTimestamp);
  log::V(2, "Starting old version cleanup");
  // Uses the receipt read at the start, as the stored one now names the new version. The target is
  // strictly greater than the current version, so this is not the folder just filled.
  CleanupInstallation(paths, plugin.name(), receipt.spec.version);
}

void Uninstall(const Paths& paths, const std::string& name) {
  // Also keeps names that lead out of the folders from reaching the deletions below, since they
  // have no receipt.
  if (!WithContext("failed to look up install receipt for plugin " + Quote(name),
                   [&] { return IsInstalled(paths, name); })) {
    throw Error("plugin is not installed").With(ErrPluginNotInstalled{});
  }
  log::V(1, "Deleting plugin {}", name);

  const std::string link = JoinPath(paths.BinPath(), PluginNameToBin(name));
  log::V(3, "Unlink {}", Quote(link));
  // A link that is already gone is no error, so a repeated run gets past this step.
  WithContext("could not uninstall symlink of plugin", [&] { RemoveLink(link); });

  const std::string folder = paths.PluginInstallPath(name);
  log::V(3, "Deleting path {}", Quote(folder));
  // Takes the folder above the versions, and with it whatever an unfinished upgrade left there.
  WithContext("could not remove plugin directory " + Quote(folder), [&] { RemoveAll(folder); });

  const std::string receipt = paths.PluginInstallReceiptPath(name);
  log::V(3, "Deleting plugin receipt {}", Quote(receipt));
  // Without a receipt the check at the top would refuse to run, and leftovers could not be removed
  // by trying again.
  WithContext("could not remove plugin receipt " + Quote(receipt), [&] { RemoveAll(receipt); });
}

void PluginFailures::Add(const std::string& name, const Error& error) {
  // An interruption is meant for the whole command, so it is passed on at once and the next
  // plug-in is not tried.
  if (error.Is<Interrupted>()) throw error;
  log::Warning("failed to {} plugin {}: {}", verb_, Quote(name), error);
  names_.push_back(name);
  // When "a" and then "b" fail, the final exception wraps the error of "a" and names both; the
  // error of "b" is only in the log.
  if (!first_) first_ = error;
}

void PluginFailures::ThrowIfAny() const {
  if (first_) throw first_->Wrap("failed to {} some plugins: {}", verb_, FormatList(names_));
}

}  // namespace quarx::plugin
