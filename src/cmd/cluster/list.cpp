#include "src/action/list.h"

#include "src/action/selection_flags.h"
#include "src/cluster/printer.h"
#include "src/cmd/cluster/existing.h"
#include "src/util/completion.h"

namespace quarx::cmd::cluster {
namespace {

using quarx::cluster::Printer;
using quarx::cluster::PrintType;

struct ListOptions {
  action::ListOptions list;
  PrintType print_type;
  std::string status;

  void Run(const Strings& names) {
    list.names = names;
    if (!IsHumanReadable(list.format)) return list.Run();

    Printer table(list.factory.client(),
                  list.format == printer::Format::kWide ? PrintType::kWide : print_type,
                  {.show_labels = list.show_labels, .status_filter = status});
    // Of all the clusters in the scope, the parts are fetched beside the clusters themselves.
    if (names.empty() && list.label_selector.empty() && list.field_selector.empty()) {
      list.Complete();
      table.FetchAheadIn(list.all_namespaces ? "" : list.namespace_);
    }
    bool found = false;
    const auto add_rows = [&](Value cluster) {
      found = true;
      table.AddRows(std::move(cluster));
    };
    // A name that is missing is told of after the clusters that are found, as kubectl get does.
    const std::vector<Error> failures = list.VisitFound(add_rows);

    if (found) {
      std::move(table).Print(list.streams.out);
    } else if (failures.empty()) {
      list.streams.out << "No cluster found\n";
    }
    ThrowIfAny(failures);
  }
};

ListOptions& Declare(cli::Command& command, kube::Factory& factory, const term::Streams& streams,
                     PrintType print_type) {
  auto& options =
      command.Own<ListOptions>(action::ListOptions{factory, streams, types::kClusters}, print_type);
  command.CompleteArgs(util::ResourceNameCompletionFunc(factory, types::kClusters));
  command.OnRun([&options](const Strings& args) { options.Run(args); });
  return options;
}

// `noun` is what the command lists of each cluster.
cli::CommandPtr NewListPartsCmd(kube::Factory& factory, const term::Streams& streams, std::string_view noun,
                                PrintType print_type) {
  constexpr std::string_view kExample = R"(
    # list all {0} of all clusters in current namespace
    quarx cluster list-{0}

    # list all {0} of a specified cluster
    quarx cluster list-{0} mycluster)";
  cli::CommandPtr command = cli::NewCommand({.use = fmt::format("list-{}", noun),
                                             .aliases = {fmt::format("ls-{}", noun)},
                                             .summary = fmt::format("List cluster {}.", noun),
                                             .example = fmt::format(kExample, noun)});
  action::ListOptions& list = Declare(*command, factory, streams, print_type).list;
  action::AddAllNamespacesFlag(command->flags(), list.all_namespaces);
  action::AddSelectorFlag(command->flags(), list.label_selector);
  return command;
}

}  // namespace

cli::CommandPtr NewListCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command =
      cli::NewCommand({.use = "list [NAME]", .aliases = {"ls"}, .summary = "List clusters.", .example = R"(
    # list all clusters
    quarx cluster list

    # list a single cluster with specified name
    quarx cluster list mycluster

    # list a single cluster in YAML output format
    quarx cluster list mycluster -o yaml

    # list a single cluster in JSON output format
    quarx cluster list mycluster -o json

    # list a single cluster in wide output format
    quarx cluster list mycluster -o wide)"});
  ListOptions& options = Declare(*command, factory, streams, PrintType::kClusters);
  options.list.AddFlags(*command);
  command->flags().String("status", options.status, "Filter objects by given status.");
  return command;
}

cli::CommandPtr NewListInstancesCmd(kube::Factory& factory, const term::Streams& streams) {
  return NewListPartsCmd(factory, streams, "instances", PrintType::kInstances);
}

cli::CommandPtr NewListComponentsCmd(kube::Factory& factory, const term::Streams& streams) {
  return NewListPartsCmd(factory, streams, "components", PrintType::kComponents);
}

cli::CommandPtr NewListEventsCmd(kube::Factory& factory, const term::Streams& streams) {
  return NewListPartsCmd(factory, streams, "events", PrintType::kEvents);
}

}  // namespace quarx::cmd::cluster
