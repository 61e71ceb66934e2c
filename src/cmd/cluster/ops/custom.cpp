// The command custom-ops, which has a subcommand for each OpsDefinition on the server. A parameter never
// takes the place of a global flag, so the connection flags say where to list the definitions.

#include <optional>
#include <utility>

#include "lib/base/format.h"
#include "lib/base/log.h"
#include "lib/kube/kubeconfig.h"
#include "src/cmd/cluster/ops/commands.h"
#include "src/cmd/cluster/ops/custom_operation.h"
#include "src/printer/printer.h"
#include "src/util/unknown_subcommand.h"

namespace quarx::cmd::cluster::ops {
namespace {

// What the words say about the connection, before the command line is parsed for good.
kube::ConnectionFlags PeekConnection(kube::Factory& factory, const cli::Command& command,
                                     const Strings& words) {
  kube::ConnectionFlags untouched = factory.flags();
  command.PreParse(words);
  return std::exchange(factory.flags(), std::move(untouched));
}

// A name that the kubeconfig lacks is a mistake that the operation will report, once it has been found.
void DropUnknownNames(kube::ConnectionFlags& connection) {
  if (connection.context.empty() && connection.cluster.empty() && connection.user.empty()) return;
  const kube::Kubeconfig known = kube::LoadKubeconfig(connection.kubeconfig);
  if (!known.contexts.contains(connection.context)) connection.context.clear();
  if (!known.clusters.contains(connection.cluster)) connection.cluster.clear();
  if (!known.users.contains(connection.user)) connection.user.clear();
}

// Keeps why they could not be listed, for the run step to tell when an operation was named.
Array ListOpsDefinitions(const kube::Factory& factory, kube::ConnectionFlags connection,
                         std::optional<Error>& failure) {
  try {
    DropUnknownNames(connection);
    kube::Factory temporary(std::move(connection), factory.user_agent());
    if (factory.impatient()) temporary.MakeImpatient();
    return temporary.client().List(types::kOpsDefinitions, "");
  } catch (const Error& error) {
    if (error.Is<Interrupted>()) throw;
    log::V(1, "failed to list the ops definitions: {}", error);
    failure = error;
    return {};
  }
}

void BuildCustomOpsCmds(cli::Command& parent, kube::Factory& factory, const term::Streams& streams,
                        const Strings& words, std::optional<Error>& failure) {
  const Array definitions = ListOpsDefinitions(factory, PeekConnection(factory, parent, words), failure);
  for (const Value& definition : definitions) {
    try {
      parent.Add(NewCustomOperationCmd(factory, streams, parent,
                                       data::Decode<operations::v1alpha1::OpsDefinition>(definition)));
    } catch (const Error& error) {
      printer::PrintShown(streams.err, "skipping the custom ops {}: {}\n",
                          Quote(data::GetString(definition, {"metadata", "name"})), error);
    }
  }
}

}  // namespace

cli::CommandPtr NewCustomOpsCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "custom-ops OpsDef --cluster <clusterName> <your custom params>",
      .example = R"(
        # list the operations; each OpsDefinition on the server is one, and its parameters are its flags
        quarx cluster custom-ops --help

        # create a Kafka topic
        quarx cluster custom-ops kafka-topic mycluster --type create --topic test --partition 3 --replicas 3

        # let a Kafka user read and write all topics
        quarx cluster custom-ops kafka-user-acl mycluster --type add --operations Read,Write --allow-users client --topic "*"

        # set the quota of a Kafka user
        quarx cluster custom-ops kafka-quota mycluster --user-fork client --producer-byte-rate 1024 --consumer-byte-rate 2048)",
  });
  auto& failure = command->Own<std::optional<Error>>();
  command->OnReached([&self = *command, &factory, streams, &failure](const Strings& words) {
    BuildCustomOpsCmds(self, factory, streams, words, failure);
    util::IgnoreFlagsOfUnknownSubcommand(self, words);
  });
  command->OnRun([streams, &failure](const Strings& args) {
    if (!args.empty() && failure) throw *failure;
    streams.err << "execute \"quarx cluster custom-ops --help\" to list the supported command\n";
    if (!args.empty()) throw SilentExitError();
  });
  return command;
}

}  // namespace quarx::cmd::cluster::ops
