#include "src/action/delete.h"

#include "lib/kube/rest.h"
#include "src/apis/operations/v1alpha1/ops_request.h"
#include "src/cmd/cluster/ops/commands.h"
#include "src/types/labels.h"
#include "src/util/completion.h"
#include "src/util/selectors.h"

namespace quarx::cmd::cluster::ops {
namespace {

namespace api = operations::v1alpha1;

void RequireRequestOf(const api::OpsRequest& request, std::string_view cluster) {
  if (ValueOf(request.metadata.labels, types::kAppInstanceLabel) == cluster) return;
  throw Error("OpsRequest \"{}\" does not belong to the cluster \"{}\"", request.metadata.name, cluster);
}

// Before anything is asked or deleted. Names across all namespaces are refused by the delete action.
void RequireRequestsOf(const action::DeleteOptions& options, const std::string& cluster) {
  kube::RequireNames(options.names);
  if (options.all_namespaces) return;
  // One that is not there is the delete's to report, which goes on with the others.
  for (const std::string& name : options.names) {
    const auto request =
        options.factory.client().Find<api::OpsRequest>(options.factory.Namespace(), name, data::kShown);
    if (request) RequireRequestOf(*request, cluster);
  }
}

// `cluster` is the one whose requests were named, if any: the object that is deleted is checked too, as one
// may have taken a name since. The finalizers of a running request would keep it until the operation ends.
void PreDeleteOps(const action::DeleteOptions& options, const std::string& cluster, const Value& object) {
  const auto request = data::Decode<api::OpsRequest>(object, data::kShown);
  if (!cluster.empty()) RequireRequestOf(request, cluster);
  if (data::RequireString(object, {"status", "phase"}) != api::kOpsPhaseRunning) return;
  if (!options.force) {
    throw Error("OpsRequest \"{}\" is Running, you can specify \"--force\" to delete it",
                request.metadata.name);
  }
  options.factory.client().Patch(types::kOpsRequests, request.metadata.namespace_, request.metadata.name,
                                 kube::PatchType::kMerge,
                                 Object{{"metadata", Object{{"finalizers", nullptr}}}});
}

// Gives the cluster whose requests are named, if any.
std::string CompleteForDeleteOps(action::DeleteOptions& options, const Strings& clusters) {
  if (clusters.size() > 1) throw Error("only support to delete the OpsRequests of one cluster");
  if (!options.names.empty()) {
    options.confirmed_names = options.names;
    if (clusters.empty()) return "";
    RequireRequestsOf(options, clusters.front());
    return clusters.front();
  }
  if (clusters.empty()) throw Error("missing cluster name");
  options.confirmed_names = clusters;
  options.label_selector = util::BuildLabelSelectorByNames(options.label_selector, clusters);
  return "";
}

}  // namespace

cli::CommandPtr NewDeleteOpsCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "delete-ops",
      .summary = "Delete an OpsRequest.",
      .example = R"(
        # delete all ops belong the specified cluster
        quarx cluster delete-ops mycluster

        # delete the specified ops belong the specify cluster
        quarx cluster delete-ops --name=mysql-restart-82zxv)",
  });
  auto& options = command->Own<action::DeleteOptions>(factory, streams, types::kOpsRequests);
  auto& cluster = command->Own<std::string>();
  options.pre_delete_hook = [&options, &cluster](const Value& object) {
    PreDeleteOps(options, cluster, object);
  };
  options.AddFlags(*command);
  command->flags()
      .StringSlice("name", options.names, "OpsRequest names")
      .Completion(util::ResourceFlagCompletionFunc(factory, types::kOpsRequests));
  command->CompleteArgs(util::ResourceNameCompletionFunc(factory, types::kClusters));
  command->OnRun([&options, &cluster](const Strings& clusters) {
    cluster = CompleteForDeleteOps(options, clusters);
    options.Run();
  });
  return command;
}

}  // namespace quarx::cmd::cluster::ops
