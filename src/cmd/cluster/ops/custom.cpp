// The command custom-ops, which has a subcommand for each OpsDefinition on the server.

#include <utility>

#include "lib/base/format.h"
#include "lib/base/log.h"
#include "src/cmd/cluster/ops/commands.h"
#include "src/cmd/cluster/ops/custom_operation.h"

namespace quarx::cmd::cluster::ops {
namespace {

// What the words say about the connection. The factory is left as it is, since some of those flags may yet
// turn out to be an operation's parameters.
kube::ConnectionFlags PeekConnection(kube::Factory& factory, const cli::Command& command,
                                     const Strings& words) {
  kube::ConnectionFlags untouched = factory.flags();
  command.PreParse(words);
  return std::exchange(factory.flags(), std::move(untouched));
}

// Empty when they cannot be listed.
Array ListOpsDefinitions(const kube::Factory& factory, kube::ConnectionFlags connection) {
  kube::Factory temporary(connection, factory.user_agent());
  if (factory.impatient()) temporary.MakeImpatient();
  try {
    return temporary.client().List(types::kOpsDefinitions, "");
  } catch (const Error& error) {
    if (error.Is<Interrupted>()) throw;
    log::V(1, "failed to list the ops definitions: {}", error);
  }

  // --user and --token are likely names of parameters, and then say nothing about who connects.
  if (connection.user.empty() && connection.token.empty()) return {};
  connection.user.clear();
  connection.token.clear();
  return ListOpsDefinitions(factory, std::move(connection));
}

void BuildCustomOpsCmds(cli::Command& parent, kube::Factory& factory, const term::Streams& streams,
                        const Strings& words) {
  for (const Value& definition : ListOpsDefinitions(factory, PeekConnection(factory, parent, words))) {
    try {
      parent.Add(NewCustomOperationCmd(factory, streams,
                                       data::Decode<operations::v1alpha1::OpsDefinition>(definition)));
    } catch (const Error& error) {
      Print(streams.err, "skipping the custom ops {}: {}\n",
            Quote(data::GetString(definition, {"metadata", "name"})), error);
    }
  }
}

}  // namespace

cli::CommandPtr NewCustomOpsCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "custom-ops OpsDef --cluster <clusterName> <your custom params>",
      .example = R"(
        # the general form; every OpsDefinition on the server is a subcommand
        quarx cluster custom-ops <opsDefName> <clusterName> <flags of its parameters>

        # create a Kafka topic
        quarx cluster custom-ops kafka-topic mycluster --type create --topic test --partition 3 --replicas 3

        # let a Kafka user read and write all topics
        quarx cluster custom-ops kafka-user-acl mycluster --type add --operations Read,Write --allow-users client --topic "*"

        # set the quota of a Kafka user
        quarx cluster custom-ops kafka-quota mycluster --user client --producer-byte-rate 1024 --consumer-byte-rate 2048)",
  });
  command->OnReached([&self = *command, &factory, streams](const Strings& words) {
    BuildCustomOpsCmds(self, factory, streams, words);
  });
  command->OnRun([streams](const Strings& args) {
    streams.err << "execute \"quarx cluster custom-ops --help\" to list the supported command\n";
    if (!args.empty()) throw SilentExitError();
  });
  return command;
}

}  // namespace quarx::cmd::cluster::ops
