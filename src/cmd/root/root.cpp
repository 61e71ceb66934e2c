#include "src/cmd/root/root.h"

#include "lib/cli/completion.h"
#include "lib/cli/execute.h"
#include "src/cmd/addon/addon.h"
#include "src/cmd/backuprepo/backuprepo.h"
#include "src/cmd/cluster/cluster.h"
#include "src/cmd/dataprotection/dataprotection.h"
#include "src/cmd/definition/definition.h"
#include "src/cmd/dorvane/dorvane.h"
#include "src/cmd/plugin/plugin.h"
#include "src/cmd/root/commands.h"
#include "src/cmd/root/global_flags.h"
#include "src/cmd/root/plugins.h"
#include "src/util/logging.h"
#include "src/util/settings.h"
#include "src/util/version.h"

namespace quarx::cmd::root {
namespace {

constexpr char kBanner[] = R"(
=============================================
  ____    __  __    ____    _____    __  __
 /▓▓▓▓\  |▓▓||▓▓|  /▓▓▓▓\  |▓▓▓▓▓\  |▓▓  ▓▓|
|▓▓  ▓▓| |▓▓||▓▓| |▓▓  ▓▓| |▓▓  ▓▓| |▓▓  ▓▓|
|▓▓  ▓▓| |▓▓||▓▓| |▓▓__▓▓| |▓▓__▓▓|  \▓▓▓▓/
|▓▓  ▓▓| |▓▓||▓▓| |▓▓▓▓▓▓| |▓▓▓▓▓/    |▓▓|
|▓▓  ▓▓| |▓▓||▓▓| |▓▓  ▓▓| |▓▓ ▓▓\   /▓▓▓▓\
|▓▓_▓▓▓| |▓▓\/▓▓| |▓▓  ▓▓| |▓▓  ▓▓| |▓▓  ▓▓|
 \▓▓▓▓▓   \▓▓▓▓/  |▓▓  ▓▓| |▓▓  ▓▓| |▓▓  ▓▓|
     \▓▓

=============================================
A Command Line Interface for Dorvane)";

void AddCommands(cli::Command& root, kube::Factory& factory, const term::Streams& streams) {
  root.Add(NewPlaygroundCmd());
  root.Add(dorvane::NewDorvaneCmd(factory, streams));
  root.Add(NewCmdOptions(streams));
  root.Add(NewVersionCmd(factory, streams));
  root.Add(definition::NewClusterDefinitionCmd(factory, streams));
  root.Add(definition::NewComponentDefinitionCmd(factory, streams));
  root.Add(definition::NewComponentVersionCmd(factory, streams));
  root.Add(definition::NewOpsDefinitionCmd(factory, streams));
  root.Add(addon::NewAddonCmd(factory, streams));
  root.Add(plugin::NewPluginCmd(streams));
  root.Add(NewReportCmd());
  root.Add(backuprepo::NewBackupRepoCmd(factory, streams));
  root.Add(dataprotection::NewDataProtectionCmd(factory, streams));
  root.Add(NewTraceCmd());
  root.Add(cluster::NewClusterCmd(factory, streams));
  cli::AddStandardCommands(root, streams);
}

}  // namespace

cli::CommandPtr NewCliCmd(const term::Streams& streams) {
  cli::CommandPtr root = cli::NewCommand({.use = "quarx", .summary = "Dorvane CLI.", .description = kBanner});
  auto& factory = root->Own<kube::Factory>(kube::ConnectionFlags(), util::UserAgent());
  AddConnectionFlags(root->persistent_flags(), factory);
  util::AddLoggerFlags(root->persistent_flags());
  AddCommands(*root, factory, streams);

  root->BeforeRun([&self = *root, &factory](const cli::Command& running, const Strings& args) {
    util::settings();
    if (running.name() != cli::kCompleteCommand && running.name() != cli::kCompleteNoDescCommand) return;
    factory.MakeImpatient();
    SetUpPluginCompletion(self, args);
  });
  return root;
}

}  // namespace quarx::cmd::root
