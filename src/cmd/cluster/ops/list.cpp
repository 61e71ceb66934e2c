/*
 * Builds the list-ops command, which fetches OpsRequest objects and prints them as a table or, for
 * JSON and YAML, through the generic list action. Its flags fill one options object that belongs
 * to the command. When the command runs, the cluster names are first worked into the label
 * selector, and then PrintOpsList picks the output. For the table the objects are sorted by
 * creation time, then decoded and filtered one by one on this side.
 */
#include "src/action/list.h"

#include <algorithm>

#include "src/apis/operations/v1alpha1/ops_request.h"
#include "src/cmd/cluster/ops/commands.h"
#include "src/cmd/cluster/ops/request_components.h"
#include "src/printer/times.h"
#include "src/util/completion.h"
#include "src/util/selectors.h"

namespace quarx::cmd::cluster::ops {
namespace {

namespace api = operations::v1alpha1;

// The flag's spelling of the phase Cancelling.
constexpr char kCanceling[] = "canceling";

bool ContainsFold(const Strings& items, std::string_view wanted) {
  return std::ranges::any_of(items, [&](const std::string& item) { return EqualFold(item, wanted); });
}

// Keeps the first occurrence of a name in its place, so {b, a, b} becomes {b, a}.
Strings WithoutRepetitions(const Strings& names) {
  Strings distinct;
  for (const std::string& name : names) {
    if (!Contains(distinct, name)) distinct.push_back(name);
  }
  return distinct;
}

// Five types carry the names in their spec. For the others they come from the status, so the
// column stays empty until the status lists components.
Strings GetComponentNamesFromOps(const api::OpsRequest& request) {
  const api::OpsRequestSpec& spec = request.spec;
  if (spec.type == api::kOpsTypeRestart) return ComponentNamesOf(spec.restart);
  // Two entries about mysql show as "mysql", not as "mysql,mysql".
  if (spec.type == api::kOpsTypeReconfiguring) return WithoutRepetitions(ComponentNamesOf(spec.reconfigures));
  if (spec.type == api::kOpsTypeVerticalScaling) return ComponentNamesOf(spec.verticalScaling);
  if (spec.type == api::kOpsTypeVolumeExpansion) return ComponentNamesOf(spec.volumeExpansion);
  if (spec.type == api::kOpsTypeHorizontalScaling) return ComponentNamesOf(spec.horizontalScaling);
  return Keys(request.status.components);
}

struct OpsListOptions {
  action::ListOptions list;

  // A request in another phase appears only when the user names that phase, passes "all" or
  // selects by --name.
  Strings status = {"pending", "creating", "running", kCanceling, "failed"};
  Strings ops_types;
  std::string ops_request_name;

  bool FiltersByStatus() const { return ops_request_name.empty() && !Contains(status, "all"); }

  // Case is ignored, so the phase Running matches "running". Cancelling needs the second test
  // because the flag spells it with one l.
  bool WantsPhase(std::string_view phase) const {
    return ContainsFold(status, phase) ||
           (phase == api::kOpsPhaseCancelling && ContainsFold(status, kCanceling));
  }

  // A name overrides the other filters: with --name set, neither type nor phase is looked at.
  // Otherwise both must match, and an empty type list admits every type.
  bool Wants(const api::OpsRequest& request) const {
    if (!ops_request_name.empty()) return request.metadata.name == ops_request_name;
    if (FiltersByStatus() && !WantsPhase(request.status.phase)) return false;
    return ops_types.empty() || ContainsFold(ops_types, request.spec.type);
  }

  void PrintTable(const Array& objects) const {
    printer::TablePrinter table(list.streams.out, {"NAME", "NAMESPACE", "TYPE", "CLUSTER", "COMPONENT",
                                                   "STATUS", "PROGRESS", "CREATED-TIME"});
    for (const Value& object : objects) {
      const auto request = data::Decode<api::OpsRequest>(object, data::kShown);
      if (!Wants(request)) continue;
      table.AddRow({request.metadata.name, request.metadata.namespace_, request.spec.type,
                    request.spec.clusterName, Join(GetComponentNamesFromOps(request), ","),
                    request.status.phase, request.status.progress,
                    printer::TimeFormat(request.metadata.creationTimestamp)});
    }
    // Rows are counted after filtering. The hint is added only when the status filter was on and
    // so may have hidden something.
    if (table.row_count() > 0) return table.Print();
    Print(list.streams.out, "No opsRequests found{}\n",
          FiltersByStatus() ? ", you can try as follows:\n\tquarx cluster list-ops --status all" : "");
  }

  void PrintOpsList() {
    // JSON and YAML are narrowed by name alone.
    if (!printer::IsHumanReadable(list.format)) {
      if (!ops_request_name.empty()) list.names = {ops_request_name};
      return list.Run();
    }
    Array objects = list.ListObjects();
    // Leaves before PrintTable, whose message is thus about objects that were fetched and then all
    // filtered out.
    if (objects.empty()) return;
    action::SortByCreationTime(objects);
    PrintTable(objects);
  }
};

}  // namespace

cli::CommandPtr NewListOpsCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "list-ops",
      .aliases = {"ls-ops"},
      .summary = "List all opsRequests.",
      .example = R"(
        # list all opsRequests
        quarx cluster list-ops

        # list all opsRequests of specified cluster
        quarx cluster list-ops mycluster)",
  });
  auto& options = command->Own<OpsListOptions>(action::ListOptions{factory, streams, types::kOpsRequests});
  options.list.AddFlags(*command);
  cli::FlagSet& flags = command->flags();
  flags.StringSlice("type", options.ops_types, "The OpsRequest type");
  // Both joins run before the command line is parsed, so they show the defaults. The second gives
  // "pending/creating/running/canceling/failed".
  flags.StringSlice("status", options.status,
                    fmt::format("Options include all, {}. by default, outputs the {} OpsRequest.",
                                Join(options.status, ", "), Join(options.status, "/")));
  flags.String("name", options.ops_request_name, "The OpsRequest name to get the details.");
  command->CompleteArgs(util::ResourceNameCompletionFunc(factory, types::kClusters));
  // The callback keeps a reference to the options, which therefore have to live as long as the
  // command that owns them.
  command->OnRun([&options](const Strings& clusters) {
    options.list.label_selector = util::BuildLabelSelectorByNames(options.list.label_selector, clusters);
    options.PrintOpsList();
  });
  return command;
}

}  // namespace quarx::cmd::cluster::ops
