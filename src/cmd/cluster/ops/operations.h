// What the commands that submit an OpsRequest have in common. None of them changes a cluster itself: the
// request is rendered from assets/template/cluster_operations_template.cue, and the operator carries it out.
//
// A command keeps the flags of its own type beside these options, and hands their values to Run:
//
//   ops.Complete(args);
//   ops.Validate([&] { CheckStorage(); });
//   ops.Run({{"vctNames", data::ToArray(vct_names)}, {"storage", storage}});
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "src/action/create.h"
#include "src/apis/apps/v1/cluster.h"

namespace quarx::cmd::cluster::ops {

// What a command makes of --components.
enum class ComponentsFlag {
  kAbsent,
  // The request may name no component.
  kOptional,
  // Where the flag is left out, the command may choose the components itself.
  kNeeded,
  // The flag must be on the command line.
  kRequired,
};

// How the error that ends the program is printed.
enum class ErrorColour {
  // As the commands of operations requests print it.
  kRed,
  kPlain,
};

class OperationsOptions {
 public:
  using ComponentCheck =
      std::function<void(const std::string& name, const apps::v1::ClusterComponentSpec& spec)>;

  OperationsOptions(kube::Factory& factory, const term::Streams& streams, std::string_view ops_type,
                    ComponentsFlag components_flag);

  // --dry-run, --edit, -o, --force, --name, --ttlSecondsAfterSucceed and, if the command has it,
  // --components. The first argument completes to the name of a cluster.
  void AddCommonFlags(cli::Command& command);

  // Takes the cluster's name from the first argument, and throws when there is none or the common flags
  // cannot be meant. Every command with these flags passes here first; from here on, the error that ends
  // the program is printed in `colour`.
  void Complete(const Strings& args, ErrorColour colour = ErrorColour::kRed);

  // Selects the cluster's only component, unless the user has named some.
  void CompleteComponentsFlag();

  // Checks the selected components, calls `check_type` and has Run ask the user to type the cluster's name.
  // Nothing is asked in a dry run, nor when `auto_approve` is set after `check_type`.
  void Validate(const std::function<void()>& check_type = {});

  // Renders the request, asks the user by `confirmation`, if set, and creates the request unless the answer
  // is no, and tells how to follow it. `input` has the template's inputs for this type. So whatever the
  // template refuses is refused before the question.
  void Run(Object input = {});

  // For the selected components in the cluster's order, then for the templates of the selected shardings.
  void HandleComponentOps(const ComponentCheck& check);

  // The template of the sharding of that name, else the component, else null.
  const apps::v1::ClusterComponentSpec* FindComponentSpec(std::string_view name);

  // Read from the server once.
  const apps::v1::Cluster& cluster();
  const std::string& cluster_name() const { return create.name; }
  const std::string& namespace_name() const { return create.namespace_; }
  const kube::Client& client() const { return create.factory.client(); }

  action::CreateOptions create;
  // Components or shardings.
  Strings component_names;
  // Empty has the server generate one.
  std::string ops_request_name;
  int64_t ttl_seconds_after_succeed = 0;
  bool force = false;
  bool auto_approve = false;
  // Between rendering the request and creating it; false creates nothing.
  std::function<bool()> confirmation;

 private:
  void ValidateComponents();

  std::string ops_type_;
  ComponentsFlag components_flag_;
  std::optional<apps::v1::Cluster> cluster_;
};

// The name under which the cluster's spec lists what a pod belongs to.
const std::string& ComponentOrShardingOf(const kube::ObjectMeta& pod);

// The value of a flag such as --cpu. The error quotes it.
kube::Quantity ParseQuantity(std::string_view text);
// The same for a size or an amount, which cannot be zero or less. That error names the flag.
kube::Quantity ParsePositiveQuantity(std::string_view flag, std::string_view text);

}  // namespace quarx::cmd::cluster::ops
