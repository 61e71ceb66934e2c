#include "src/cmd/cluster/create/create.h"

#include "lib/base/format.h"
#include "lib/base/log.h"
#include "src/cluster/registry.h"
#include "src/cmd/cluster/create/options.h"
#include "src/util/unknown_subcommand.h"

namespace quarx::cmd::cluster::create {
namespace {

using quarx::cluster::BuildChartInfo;
using quarx::cluster::ClusterType;
using quarx::cluster::Registry;

cli::CommandPtr NewTypeCmd(const ClusterType& type) {
  return cli::NewCommand({
      .use = type.name + " NAME",
      .aliases = type.alias.empty() ? Strings() : Strings{type.alias},
      .summary = fmt::format("Create a {} cluster.", type.name),
      .example = fmt::format(R"(
          # Create a cluster with the default values
          quarx cluster create {0}

          # Create a cluster with the specified cpu, memory and storage
          quarx cluster create {0} --cpu 1 --memory 2 --storage 10)",
                             type.name),
  });
}

// What is wrong with the registered types is logged before the command line is parsed. The other global flags
// must wait, since a chart may have flags of their names.
void ReadVerbosity(const Strings& words) {
  cli::Command scratch({});
  scratch.flags().Int32("v", log::settings().verbosity, "").Short('v');
  scratch.PreParse(words);
}

struct TypeCommands {
  kube::Factory& factory;
  term::Streams streams;

  // When the command line names a type, that is the only one to be added, and so the only chart to be opened.
  void AddTo(cli::Command& create, const Strings& words) const {
    ReadVerbosity(words);
    const Registry registry(streams.out);
    const std::optional<size_t> first = create.FirstArgument(words);
    const std::optional<ClusterType> named = first ? registry.Find(words[*first]) : std::nullopt;
    for (const ClusterType& type : named ? std::vector{*named} : registry.SupportedTypes()) {
      try {
        create.Add(type.IsBuiltIn() ? NewBuiltInCmd(create, type) : NewRegisteredCmd(create, type, registry));
      } catch (const Error& error) {
        Print(streams.out, "Failed add '{}' to 'create' sub command due to {}\n", type.name, error);
      }
    }
  }

  // A built-in chart is known to be sound, so it can be listed unopened.
  cli::CommandPtr NewBuiltInCmd(const cli::Command& create, const ClusterType& type) const {
    cli::CommandPtr command = NewTypeCmd(type);
    command->OnReached([this, &create, type, &self = *command](const Strings&) {
      Declare(self, create, type, BuildChartInfo(type.LoadChart()));
    });
    return command;
  }

  // A chart that is no longer sound drops its command before it is added.
  cli::CommandPtr NewRegisteredCmd(const cli::Command& create, const ClusterType& type,
                                   const Registry& registry) const {
    ChartInfo chart;
    try {
      chart = BuildChartInfo(type.LoadChart());
    } catch (const Error&) {
      registry.ClearBroken(type);
      throw;
    }
    cli::CommandPtr command = NewTypeCmd(type);
    Declare(*command, create, type, std::move(chart));
    return command;
  }

  void Declare(cli::Command& command, const cli::Command& create, const ClusterType& type,
               ChartInfo chart) const {
    auto& options = command.Own<CreateSubCmdsOptions>(factory, streams, type.name, std::move(chart));
    options.AddFlags(command, create);
    command.OnRun([&options, &command](const Strings& args) {
      options.Complete(command, args);
      options.Validate();
      options.Run();
    });
  }
};

}  // namespace

cli::CommandPtr NewCreateCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "create [ClusterType]",
      .summary = "Create a cluster.",
      .example = R"(
          # Create a postgresql
          quarx cluster create postgresql my-cluster

          # Get the cluster yaml by dry-run
          quarx cluster create postgresql my-cluster --dry-run

          # Edit cluster yaml before creation.
          quarx cluster create postgresql my-cluster --edit)",
  });
  const auto& types = command->Own<TypeCommands>(factory, streams);
  command->OnReached([&types, &self = *command](const Strings& words) {
    types.AddTo(self, words);
    util::IgnoreFlagsOfUnknownSubcommand(self, words);
  });
  command->OnRun([streams](const Strings& args) {
    streams.out << (args.empty() ? "A ClusterType shoule be specified to "
                                 : "The engine type you specified is not implemented.");
    throw args.empty() ? cli::HelpRequest() : SilentExitError();
  });
  return command;
}

}  // namespace quarx::cmd::cluster::create
