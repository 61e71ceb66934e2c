/*
 * Creates the request that exposes one component of a cluster through a service, or ends that
 * exposure. A run completes the cluster and the component names, builds the service description
 * from the flags and the cluster's provider, checks the remaining flags and then submits. The
 * service is built before ops.Validate is called, so a failure to find the component or the
 * annotations is reported ahead of a bad --sub-type or --enable.
 */
#include "lib/base/format.h"
#include "src/apis/operations/v1alpha1/ops_request_spec.h"
#include "src/cmd/cluster/ops/commands.h"
#include "src/cmd/cluster/ops/operations.h"
#include "src/util/provider.h"
#include "src/util/version.h"

namespace quarx::cmd::cluster::ops {
namespace {

namespace api = operations::v1alpha1;

struct ExposeOptions {
  OperationsOptions ops;

  // Empty means the internet.
  std::string expose_type;
  // Has an effect for the intranet only; for the internet FillExpose uses a load balancer whatever
  // was given here.
  std::string expose_sub_type = kube::kServiceTypeLoadBalancer;
  // Kept as text so that a value other than true or false can be refused with its own message, and
  // so that case can be ignored.
  std::string expose_enabled;
  std::string role_selector;

  // Expects the names as CompleteComponentsFlag leaves them. Still having none at that point is
  // reported as a cluster with several components, where the user has to choose; two or more names
  // are refused because the request describes a single service.
  void RequireOneComponent() {
    const Strings& names = ops.component_names;
    if (names.empty()) {
      throw Error(
          "there are multiple components in cluster, please use --components to specify the component for "
          "expose");
    }
    if (names.size() > 1) throw Error("only one component can be exposed at a time");
    if (ops.cluster().GetComponentByName(names.front()) == nullptr) {
      throw Error("component {} not found", names.front());
    }
  }

  api::OpsService FillExpose() {
    // The provider decides which annotations the service needs, and finding it out takes the
    // Kubernetes version and the client.
    const util::K8sProvider provider = util::GetK8sProvider(util::GetK8sVersion(ops.client()), ops.client());
    RequireOneComponent();
    const std::string type = expose_type.empty() ? util::kExposeToInternet : expose_type;
    // The service is named after the type, so --enable=false with the same --type refers to the
    // service that --enable=true created. With --type internet --sub-type NodePort the result is
    // still a LoadBalancer.
    return {
        .name = type,
        .annotations = util::GetExposeAnnotations(provider, type),
        .roleSelector = role_selector,
        .serviceType = type == util::kExposeToIntranet ? expose_sub_type : kube::kServiceTypeLoadBalancer,
    };
  }

  // A bad type never gets here: no provider has annotations for it.
  void ValidateExpose() const {
    // The sub type must match in exact case, and is checked even when the type makes no use of it.
    // The enable flag ignores case: "TRUE" passes here and Run sends it as "true".
    if (expose_sub_type != kube::kServiceTypeNodePort && expose_sub_type != kube::kServiceTypeLoadBalancer) {
      throw Error("invalid expose subtype {}", Quote(expose_sub_type));
    }
    if (!EqualFold(expose_enabled, "true") && !EqualFold(expose_enabled, "false")) {
      throw Error("invalid value for enable flag: {}", expose_enabled);
    }
  }

  void Run(const Strings& args) {
    ops.Complete(args);
    ops.CompleteComponentsFlag();
    // A list of one, since the request takes several services. It is sent when disabling too, to
    // tell which exposure is meant.
    const std::vector<api::OpsService> services = {FillExpose()};
    ops.Validate([this] { ValidateExpose(); });
    ops.Run({{"exposeEnabled", ToLower(expose_enabled)}, {"services", data::Encode(services)}});
  }
};

}  // namespace

cli::CommandPtr NewExposeCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "expose NAME --enable=[true|false] --type=[intranet|internet]",
      .summary = "Expose a cluster with a new endpoint, the new endpoint can be found by executing 'quarx "
                 "cluster describe NAME'.",
      .example = R"(
        # expose a cluster to the intranet
        quarx cluster expose mycluster --type intranet --enable=true

        # expose a cluster to the internet
        quarx cluster expose mycluster --type internet --enable=true

        # stop exposing a cluster to the intranet
        quarx cluster expose mycluster --type intranet --enable=false)",
  });
  auto& options = command->Own<ExposeOptions>(
      OperationsOptions(factory, streams, api::kOpsTypeExpose, ComponentsFlag::kNeeded));
  options.ops.AddCommonFlags(*command);
  cli::FlagSet& flags = command->flags();
  flags
      .String("type", options.expose_type,
              "Expose type, currently supported types are 'intranet', 'internet'")
      .Completion(cli::CompleteChoices({util::kExposeToIntranet, util::kExposeToInternet}));
  flags
      .String("sub-type", options.expose_sub_type,
              "Expose sub type, currently supported types are 'NodePort', 'LoadBalancer', only available if "
              "type is intranet")
      .Completion(cli::CompleteChoices({kube::kServiceTypeNodePort, kube::kServiceTypeLoadBalancer}));
  // Required because no default is safe to assume: leaving it out could otherwise either open or
  // close an endpoint.
  flags.String("enable", options.expose_enabled, "Enable or disable the expose, values can be true or false")
      .Completion(cli::CompleteChoices({"true", "false"}))
      .Required();
  flags.Bool("auto-approve", options.ops.auto_approve,
             "Skip interactive approval before exposing the cluster");
  flags.String("role-selector", options.role_selector,
               "The Component's exposed Services may target replicas based on their roles using "
               "`roleSelector`, this flag must be set when the component specified has roles");
  command->OnRun([&options](const Strings& args) { options.Run(args); });
  return command;
}

}  // namespace quarx::cmd::cluster::ops
