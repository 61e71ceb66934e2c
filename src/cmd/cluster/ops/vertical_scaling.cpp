/*
 * Builds the vscale command, which checks new cpu and memory sizes for a cluster's components and
 * submits them as a vertical scaling request. The flags fill one options object that belongs to
 * the command. A run completes the shared operation state, validates and then sends, in that
 * order, and the checks report a bad value by throwing.
 */
#include "src/apis/operations/v1alpha1/ops_request_spec.h"
#include "src/cmd/cluster/ops/commands.h"
#include "src/cmd/cluster/ops/operations.h"
#include "src/util/cluster_flags.h"

namespace quarx::cmd::cluster::ops {
namespace {

struct VerticalScalingOptions {
  OperationsOptions ops;

  Strings instance_tpl_names;
  // The request carries these as typed.
  std::string cpu;
  std::string memory;

  // Throws at the first name that the component lacks. With no names there is nothing to check,
  // and the request carries an empty list.
  void ValidateInstanceTemplates(const std::string& component,
                                 const apps::v1::ClusterComponentSpec& spec) const {
    for (const std::string& name : instance_tpl_names) {
      if (FindByName(spec.instances, name) == nullptr) {
        throw Error("can not found the instance template \"{}\" in the component \"{}\"", name, component);
      }
    }
  }

  void ValidateVScale() {
    ops.HandleComponentOps(std::bind_front(&VerticalScalingOptions::ValidateInstanceTemplates, this));
    // Either one is enough; the one left out travels in the request as an empty string.
    if (cpu.empty() && memory.empty()) throw Error("cpu or memory must be specified");
    // Parsed for its error alone: the result is dropped, so 500m goes out as 500m.
    if (!cpu.empty()) ParsePositiveQuantity("cpu", cpu);
    if (!memory.empty()) ParsePositiveQuantity("memory", memory);
  }

  void Run(const Strings& args) {
    ops.Complete(args);
    ops.CompleteComponentsFlag();
    ops.Validate([this] { ValidateVScale(); });
    ops.Run({{"instanceTPLNames", data::ToArray(instance_tpl_names)}, {"cpu", cpu}, {"memory", memory}});
  }
};

}  // namespace

cli::CommandPtr NewVerticalScalingCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "vscale NAME",
      .summary = "Vertically scale the specified components in the cluster.",
      .example = R"(
        # scale the computing resources of a component; separate several with commas
        quarx cluster vscale mycluster --components=mysql --cpu=500m --memory=500Mi

        # scale only those of its instance template "default"
        quarx cluster vscale mycluster --components=mysql --cpu=500m --memory=500Mi --instance-tpl=default)",
  });
  // The handler below keeps a reference to these options, so they have to live as long as the
  // command and not on this function's stack.
  auto& options = command->Own<VerticalScalingOptions>(OperationsOptions(
      factory, streams, operations::v1alpha1::kOpsTypeVerticalScaling, ComponentsFlag::kRequired));
  options.ops.AddCommonFlags(*command);
  cli::FlagSet& flags = command->flags();
  flags
      .StringSlice("instance-tpl", options.instance_tpl_names,
                   "vertically scaling the specified instance template in the specified component")
      .Completion(util::CompleteInstanceTemplates(factory));
  flags.String("cpu", options.cpu, "Request and limit size of component cpu");
  flags.String("memory", options.memory, "Request and limit size of component memory");
  flags.Bool("auto-approve", options.ops.auto_approve,
             "Skip interactive approval before vertically scaling the cluster");
  command->OnRun([&options](const Strings& args) { options.Run(args); });
  return command;
}

}  // namespace quarx::cmd::cluster::ops
