#include "lib/base/semver.h"
#include "src/cmd/addon/commands.h"
#include "src/cmd/addon/hand_over.h"
#include "src/cmd/addon/install.h"
#include "src/printer/printer.h"
#include "src/util/command_line.h"
#include "src/util/completion.h"

namespace quarx::cmd::addon {
namespace {

constexpr char kExample[] = R"(
    # upgrade an addon from default index to latest version
    quarx addon upgrade corvel-mysql

    # upgrade an addon from default index to latest version and skip Dorvane version compatibility check
    quarx addon upgrade corvel-mysql --force

    # upgrade an addon to latest version from a specified index
    quarx addon upgrade corvel-mysql --index my-index

    # upgrade an addon with a specified version default index
    quarx addon upgrade corvel-mysql --version 0.7.0

    # upgrade an addon with a specified version, default index and a different version of cluster chart
    quarx addon upgrade corvel-mysql --version 0.7.0 --cluster-chart-version 0.7.1

    # non-inplace upgrade an addon with a specified version
    quarx addon upgrade corvel-mysql  --inplace=false --version 0.7.0

    # non-inplace upgrade an addon with a specified addon name
    quarx addon upgrade corvel-mysql --inplace=false --name corvel-mysql-0.7.0)";

struct UpgradeOptions {
  InstallOptions install;

  bool inplace = true;
  // Of the second Addon, when the upgrade is not in place.
  std::string rename;
  std::string current_version;

  void Complete() {
    install.Complete();
    const kube::Client& client = install.factory.client();
    try {
      current_version = GetAddonVersion(client.Get<Addon>("", install.name));
    } catch (const Error& error) {
      const util::CommandLine command = util::CommandFor(
          install.factory.flags(), fmt::format("quarx addon install {}", ShellWord(install.name)));
      const std::string advice =
          fmt::format("addon {} not found. please use {} first", install.name, command.Quoted("'"));
      throw kube::IsNotFound(error) ? Error(advice) : error.Wrap(advice);
    }
  }

  void Validate() {
    if (!inplace) ValidateSideBySide();
    if (SemVer::Parse(install.version) <= SemVer::Parse(current_version)) {
      Print(install.streams.out,
            "{} addon {} current version {} is either the latest or newer than the expected version {}.\n",
            printer::BoldYellow("Warn:"), install.name, current_version, install.version);
    }
    install.Validate();
  }

  void Run() {
    const kube::Client& client = install.factory.client();
    Addon& addon = install.addon;
    if (current_version.starts_with("0.9")) Process09ClusterDefAndComponentVersions(client, addon);
    if (inplace) {
      client.Patch(types::kAddons, "", install.name, kube::PatchType::kMerge, data::Encode(addon));
    } else {
      addon.spec.helm->installValues.setValues.push_back("resourceNamePrefix=" + rename);
      addon.metadata.name = rename;
      install.Run();
    }
    Print(install.streams.out, "Addon {}-{} upgrade successed.\n", addon.metadata.name, install.version);
    install.RegisterClusterChart();
  }

 private:
  void ValidateSideBySide() {
    if (!install.addon.spec.helm) {
      throw Error("addon {} has no spec.helm, so it can only be upgraded in place", install.name);
    }
    if (!rename.empty()) return;
    rename = fmt::format("{}-{}", install.name, install.version);
    Print(install.streams.out,
          "--name is not specified by user when upgrade is non-inplace, use \"{}\" by default\n", rename);
  }
};

}  // namespace

cli::CommandPtr NewUpgradeCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "upgrade ADDON_NAME",
      .summary = "Upgrade an existed addon to latest version or a specified version",
      .example = kExample,
  });
  auto& options = command->Own<UpgradeOptions>(InstallOptions{factory, streams});
  cli::FlagSet& flags = command->flags();
  flags.Bool("force", options.install.force, "force upgrade the addon and ignore the version check");
  flags.String("version", options.install.version, "specify the addon version");
  flags.String("index", options.install.index, "specify the addon index index, use 'dorvane' by default");
  flags.Bool("inplace", options.inplace,
             "when inplace is false, it will retain the existing addon and reinstall the new version of the "
             "addon, otherwise the upgrade will be in-place. The default is true.");
  flags.String(
      "name", options.rename,
      "name is the new version addon name need to set by user when inplace is false, it also will be "
      "used as resourceNamePrefix of an addon with multiple version.");
  options.install.AddSourceFlags(*command);
  command->ExpectArgs(cli::ExactArgs(1));
  command->CompleteArgs(util::ResourceNameCompletionFunc(factory, types::kAddons));
  command->OnRun([&options](const Strings& args) {
    options.install.name = args.front();
    options.Complete();
    options.Validate();
    options.Run();
  });
  return command;
}

}  // namespace quarx::cmd::addon
