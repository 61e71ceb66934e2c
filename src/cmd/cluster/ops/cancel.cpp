#include "lib/kube/status.h"
#include "src/apis/operations/v1alpha1/ops_request.h"
#include "src/cmd/cluster/ops/commands.h"
#include "src/printer/printer.h"
#include "src/types/resources.h"
#include "src/util/completion.h"
#include "src/util/prompt.h"

namespace quarx::cmd::cluster::ops {
namespace {

namespace api = operations::v1alpha1;

void RequireCancellable(const api::OpsRequest& request) {
  const std::string& phase = request.status.phase;
  if (request.IsComplete()) throw Error("can not cancel the opsRequest when phase is {}", phase);
  if (phase == api::kOpsPhaseCancelling) {
    throw Error("opsRequest \"{}\" is cancelling", request.metadata.name);
  }

  const std::string& type = request.spec.type;
  if (type != api::kOpsTypeHorizontalScaling && type != api::kOpsTypeVerticalScaling) {
    throw Error("opsRequest type: {} not support cancel action", type);
  }
}

struct CancelOptions {
  // Of the patch, each after a new reading, while the request keeps changing under it.
  static constexpr int kAttempts = 5;

  kube::Factory& factory;
  term::Streams streams;

  bool auto_approve = false;

  // The version of the request that was found cancellable.
  std::string ReadCancellable(const std::string& ns, const std::string& name) const {
    const Value object = factory.client().Get(types::kOpsRequests, ns, name);
    // The phase and the type decide, so they must be ones that can be read.
    data::RequireString(object, {"status", "phase"});
    data::RequireString(object, {"spec", "type"});
    const auto request = data::Decode<api::OpsRequest>(object, data::kShown);
    RequireCancellable(request);
    return request.metadata.resourceVersion;
  }

  // Only marks the request; the operator does the cancelling.
  void CancelOps(const std::string& name) const {
    const std::string ns = factory.Namespace();
    std::string version = ReadCancellable(ns, name);
    if (!auto_approve) util::Confirm({name}, streams);
    // The operator goes on while the user types, and may finish the request: the mark holds only for the
    // version that was checked, and any other is checked again.
    for (int attempt = 1;; ++attempt) {
      try {
        factory.client().Patch(
            types::kOpsRequests, ns, name, kube::PatchType::kMerge,
            Object{{"metadata", Object{{"resourceVersion", version}}}, {"spec", Object{{"cancel", true}}}});
        break;
      } catch (const Error& error) {
        if (!kube::IsConflict(error) || attempt == kAttempts) throw;
      }
      version = ReadCancellable(ns, name);
    }
    Print(streams.out,
          "start to cancel opsRequest \"{0}\", you can view the progress:\n"
          "\tquarx cluster list-ops --name {0}\n",
          name);
  }
};

}  // namespace

cli::CommandPtr NewCancelCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "cancel-ops NAME",
      .summary = "Cancel the pending/creating/running OpsRequest which type is vscale or hscale.",
      .example = R"(
        # cancel a request that is not completed
        quarx cluster cancel-ops mycluster-verticalscaling-82zxv)",
  });
  auto& options = command->Own<CancelOptions>(factory, streams);
  command->flags().Bool("auto-approve", options.auto_approve,
                        "Skip interactive approval before cancel the opsRequest");
  command->CompleteArgs(util::ResourceNameCompletionFunc(factory, types::kOpsRequests));
  command->OnRun([&options](const Strings& args) {
    printer::FatalWithRedColor();
    options.CancelOps(args.empty() ? "" : args.front());
  });
  return command;
}

}  // namespace quarx::cmd::cluster::ops
