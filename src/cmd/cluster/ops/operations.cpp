/*
 * Carries a cluster operation from its flags to a created OpsRequest. Complete settles the
 * cluster's name and checks the common flags, Validate checks the components and the command's own
 * rules, and Run renders, asks and creates. They have to be called in that order, since the
 * cluster is looked up by the name that Complete stores and the question Run asks is set up by
 * Validate. The cluster is read once and shared by all the checks.
 */
#include "src/cmd/cluster/ops/operations.h"

#include <limits>
#include <utility>

#include "lib/base/format.h"
#include "lib/kube/validation.h"
#include "src/cluster/lookup.h"
#include "src/printer/printer.h"
#include "src/types/labels.h"
#include "src/util/cluster_flags.h"
#include "src/util/completion.h"
#include "src/util/prompt.h"

namespace quarx::cmd::cluster::ops {

OperationsOptions::OperationsOptions(kube::Factory& factory, const term::Streams& streams,
                                     std::string_view ops_type, ComponentsFlag components_flag)
    : create{factory, streams, types::kOpsRequests, "cluster_operations_template.cue"},
      ops_type_(ops_type),
      components_flag_(components_flag) {}

void OperationsOptions::AddCommonFlags(cli::Command& command) {
  command.CompleteArgs(util::ResourceNameCompletionFunc(create.factory, types::kClusters));
  create.AddCommonFlags(command);
  cli::FlagSet& flags = command.flags();
  flags.Bool("force", force, " skip the pre-checks of the opsRequest to run the opsRequest forcibly");
  // A parameter of a custom operation named "name" is sent with the request's name, as its definitions
  // expect, so this flag stands for one that takes any text, though it takes only an object's name.
  flags.String("name", ops_request_name, "OpsRequest name. if not specified, it will be randomly generated");
  // It takes fewer numbers than its kind does: a number of seconds of 32 bits, not negative.
  flags.Int("ttlSecondsAfterSucceed", ttl_seconds_after_succeed, "Time to live after the OpsRequest succeed")
      .Restricted();
  // From here on only --components is left to add, and this command does not have it.
  if (components_flag_ == ComponentsFlag::kAbsent) return;
  cli::Flag& components =
      util::AddComponentsFlag(create.factory, command, component_names, "Component names to this operations");
  if (components_flag_ == ComponentsFlag::kRequired) components.Required();
}

void OperationsOptions::Complete(const Strings& args, ErrorColour colour) {
  // Comes first so that the errors thrown below are already printed in red.
  if (colour == ErrorColour::kRed) printer::FatalWithRedColor();
  create.Complete(args);
  if (cluster_name().empty()) throw Error("cluster name should be specified, using --help.");
  // The flag is held in 64 bits, so that a number too large for the request is still seen whole
  // here: 2147483647 passes and 2147483648 is refused.
  if (ttl_seconds_after_succeed < 0) {
    throw Error("--ttlSecondsAfterSucceed must not be negative, not {}", ttl_seconds_after_succeed);
  }
  // The request's field has 32 bits.
  if (!std::in_range<int32_t>(ttl_seconds_after_succeed)) {
    throw Error("--ttlSecondsAfterSucceed must not be greater than {}, not {}",
                std::numeric_limits<int32_t>::max(), ttl_seconds_after_succeed);
  }
  // As the API server checks it, so that a name it refuses is not asked about first.
  if (const Strings problems = kube::CheckDns1123Subdomain(ops_request_name);
      !ops_request_name.empty() && !problems.empty()) {
    // An empty name breaks the DNS rules too, but the condition lets it through because it means a
    // generated name.
    throw Error("invalid value {} for \"--name\": {}", Quote(ops_request_name), Join(problems, "; "));
  }
}

// Call it between Complete and Validate. Shardings are not counted. With two components the
// selection stays empty, and Validate then throws if the command needs one.
void OperationsOptions::CompleteComponentsFlag() {
  if (!component_names.empty()) return;
  const auto& specs = cluster().spec.componentSpecs;
  if (specs.size() == 1) component_names = {specs.front().name};
}

void OperationsOptions::Validate(const std::function<void()>& check_type) {
  // A cluster that does not exist is reported before any other mistake.
  cluster();
  // Runs before check_type, so a type's own check can rely on each selected name being in the
  // cluster.
  ValidateComponents();
  if (check_type) check_type();
  // Read only after check_type, which may still set auto_approve.
  if (!auto_approve && create.GetDryRunStrategy() == action::DryRunStrategy::kNone) {
    confirmation = [this] {
      util::Confirm({cluster_name()}, create.streams);
      // The answer is always yes here, so only an exception from Confirm keeps Run from creating
      // the request.
      return true;
    };
  }
}

void OperationsOptions::ValidateComponents() {
  const bool needed =
      components_flag_ == ComponentsFlag::kNeeded || components_flag_ == ComponentsFlag::kRequired;
  if (needed && component_names.empty()) {
    throw Error("missing components, please specify the \"--components\" flag for the cluster");
  }
  // Names are checked even where the flag is optional; an empty selection passes this loop
  // untouched.
  for (const std::string& name : component_names) {
    if (FindComponentSpec(name) == nullptr) {
      throw Error("can not found the component \"{}\" in cluster \"{}\"", name, cluster_name());
    }
  }
}

// The common inputs are written over `input`, so a command cannot use these six keys for values of
// its own.
void OperationsOptions::Run(Object input) {
  input["type"] = ops_type_;
  input["typeLower"] = ToLower(ops_type_);
  input["componentNames"] = data::ToArray(component_names);
  input["opsRequestName"] = ops_request_name;
  input["ttlSecondsAfterSucceed"] = ttl_seconds_after_succeed;
  input["force"] = force;
  // Has to be set before Create. The callback reads the name and namespace when it is called, not
  // at this point.
  create.custom_output = [this] {
    Print(create.streams.out,
          "OpsRequest {0} created successfully, you can view the progress:\n"
          "\tquarx cluster describe-ops {0} -n {1}\n",
          create.name, create.namespace_);
  };
  Value request = create.Render(std::move(input));
  if (confirmation && !confirmation()) return;
  create.Create(std::move(request));
}

// A selected name that the cluster lacks is skipped without an error, which is why
// ValidateComponents has to come first. A sharding is checked once, by its template, however many
// shards it has.
void OperationsOptions::HandleComponentOps(const ComponentCheck& check) {
  for (const apps::v1::ClusterComponentSpec& spec : cluster().spec.componentSpecs) {
    if (Contains(component_names, spec.name)) check(spec.name, spec);
  }
  for (const apps::v1::ClusterSharding& sharding : cluster().spec.shardings) {
    if (Contains(component_names, sharding.name)) check(sharding.name, sharding.template_);
  }
}

const apps::v1::ClusterComponentSpec* OperationsOptions::FindComponentSpec(std::string_view name) {
  const apps::v1::ClusterSharding* sharding = cluster().spec.GetShardingByName(name);
  return sharding != nullptr ? &sharding->template_ : cluster().GetComponentByName(name);
}

// The first call fixes the result: a later change of the name or of the cluster on the server is
// not seen. The reference is good for as long as these options live.
const apps::v1::Cluster& OperationsOptions::cluster() {
  if (!cluster_) cluster_ = quarx::cluster::GetClusterByName(client(), cluster_name(), namespace_name());
  return *cluster_;
}

// A shard's pod counts under its sharding, because the cluster's spec lists the sharding and not
// the single shard. The result may refer into `pod`, so the caller must keep that alive.
const std::string& ComponentOrShardingOf(const kube::ObjectMeta& pod) {
  const bool is_shard = pod.labels.contains(types::kShardingNameLabel);
  return ValueOf(pod.labels, is_shard ? types::kShardingNameLabel : types::kComponentNameLabel);
}

kube::Quantity ParseQuantity(std::string_view text) {
  try {
    return kube::Quantity::Parse(text);
  } catch (const Error& error) {
    throw Error("cannot parse '{}', {}", text, error);
  }
}

// "500m" passes, being a half, while "0" and "-1Gi" parse correctly and are refused here.
kube::Quantity ParsePositiveQuantity(std::string_view flag, std::string_view text) {
  kube::Quantity quantity = ParseQuantity(text);
  if (quantity <= kube::Quantity()) throw Error("--{} must be greater than 0, not {}", flag, text);
  return quantity;
}

}  // namespace quarx::cmd::cluster::ops
