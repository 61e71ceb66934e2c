// The commands stop, start and restart.

#include "src/apis/operations/v1alpha1/ops_request_spec.h"
#include "src/cmd/cluster/ops/commands.h"
#include "src/cmd/cluster/ops/operations.h"
#include "src/util/components.h"

namespace quarx::cmd::cluster::ops {
namespace {

namespace api = operations::v1alpha1;

// Without components, the request is about the whole cluster.
OperationsOptions& DeclareStopOrStart(cli::Command& command, kube::Factory& factory,
                                      const term::Streams& streams, std::string_view ops_type) {
  // The options belong to the command, so the reference returned to the caller and the one held by
  // the handler stay valid as long as it does.
  auto& ops = command.Own<OperationsOptions>(factory, streams, ops_type, ComponentsFlag::kOptional);
  ops.AddCommonFlags(command);
  // Reads the options at run time, which lets the caller set auto_approve or bind a flag to it
  // after this function has returned.
  command.OnRun([&ops](const Strings& args) {
    ops.Complete(args);
    ops.Validate();
    ops.Run();
  });
  return ops;
}

// Fills in the names of all components and shardings when none were given, so the restart request
// lists them explicitly: for a cluster with a and b, no --components is the same as naming both.
// Needs the cluster, so it can only follow Complete.
void CompleteRestartOps(OperationsOptions& ops) {
  if (ops.component_names.empty()) ops.component_names = util::GetComponentsOrShards(ops.cluster());
}

}  // namespace

cli::CommandPtr NewStopCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "stop NAME",
      .summary = "Stop the cluster and release all the pods of the cluster.",
      .example = R"(
        # stop the whole cluster and release its pods
        quarx cluster stop mycluster

        # stop one component and release its pods
        quarx cluster stop mycluster --components=mysql)",
  });
  OperationsOptions& ops = DeclareStopOrStart(*command, factory, streams, api::kOpsTypeStop);
  // Declared here and not in the shared function because start uses that function too and offers
  // no such flag.
  command->flags().Bool("auto-approve", ops.auto_approve,
                        "Skip interactive approval before stopping the cluster");
  return command;
}

cli::CommandPtr NewStartCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "start NAME",
      .summary = "Start the cluster if cluster is stopped.",
      .example = R"(
        # start a cluster that is stopped
        quarx cluster start mycluster

        # start one component that is stopped
        quarx cluster start mycluster --components=mysql)",
  });
  // Starting never asks for approval, and as no flag is bound to this field, the user cannot
  // change that.
  DeclareStopOrStart(*command, factory, streams, api::kOpsTypeStart).auto_approve = true;
  return command;
}

cli::CommandPtr NewRestartCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "restart NAME",
      .summary = "Restart the specified components in the cluster.",
      .example = R"(
        # restart all components
        quarx cluster restart mycluster

        # restart one component; separate several with commas
        quarx cluster restart mycluster --components=mysql)",
  });
  // Unlike stop and start, a restart is sent with component names, so they count as needed and the
  // handler supplies them when the user does not.
  auto& ops =
      command->Own<OperationsOptions>(factory, streams, api::kOpsTypeRestart, ComponentsFlag::kNeeded);
  ops.AddCommonFlags(*command);
  command->flags().Bool("auto-approve", ops.auto_approve,
                        "Skip interactive approval before restarting the cluster");
  command->OnRun([&ops](const Strings& args) {
    ops.Complete(args);
    // Between Complete, which makes the cluster available, and Validate, which should see the
    // final list of names and not an empty one.
    CompleteRestartOps(ops);
    ops.Validate();
    ops.Run();
  });
  return command;
}

}  // namespace quarx::cmd::cluster::ops
