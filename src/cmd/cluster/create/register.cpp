#include "src/cluster/register.h"

#include "src/cmd/cluster/create/create.h"
#include "src/util/addresses.h"

namespace quarx::cmd::cluster::create {
namespace {

void AddFlags(cli::FlagSet& flags, quarx::cluster::Registration& options) {
  options.repo = util::kAddonChartRepoUrl.Get();
  flags
      .String("source", options.source,
              "Specify the cluster type chart source, support a URL or a local file path")
      .Short('S');
  flags.String("alias", options.alias, "Set the cluster type alias");
  flags.String("engine", options.engine, "Specify the cluster chart name in helm repo");
  flags.String("repo", options.repo, "Specify the url of helm repo which contains cluster charts");
  flags.String("version", options.version, "Specify the version of cluster chart to register");
}

}  // namespace

cli::CommandPtr NewRegisterCmd(const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "register [NAME]",
      .summary = "Pull the cluster chart to the local cache and register the type to 'create' sub-command",
      .example = R"(
          # Pull a cluster type to local and register it to "quarx cluster create" sub-cmd from specified URL
          quarx cluster register orioledb --source https://charts.dorvane.example/addons/orioledb-cluster-0.9.0.tgz

          # Register a cluster type from a local path file
          quarx cluster register neon --source pkg/cli/cluster/charts/neon-cluster.tgz

          # Register a cluster type from a Helm repository, specifying the version and engine.
          quarx cluster register mysql --engine mysql --version 0.9.0 --repo https://charts.dorvane.example/addons)",
  });
  auto& options = command->Own<quarx::cluster::Registration>();
  // The default of --repo is a setting, and reading that is left to the runs that come here.
  command->OnReached([&options, &flags = command->flags()](const Strings&) { AddFlags(flags, options); });
  command->ExpectArgs(cli::ExactArgs(1));
  command->OnRun([&options, streams](const Strings& args) {
    options.type = args.front();
    options.Validate();
    options.Run(streams.out);
  });
  return command;
}

}  // namespace quarx::cmd::cluster::create
