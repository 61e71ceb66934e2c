/*
 * Prints one or more operation requests as a readable report. Each request is fetched by name and
 * passed to PrintOpsRequest, which writes the sections in a fixed order: spec, equivalent command
 * lines, previous configuration, status with progress, conditions and warning events. The helpers
 * read the request and write to the given stream, keeping no state between them. Only the events
 * need a further query to the cluster for each request; the rest comes from the fetched object.
 */
#include "src/printer/describe.h"

#include "src/apis/operations/v1alpha1/ops_request.h"
#include "src/cmd/cluster/ops/command_lines.h"
#include "src/cmd/cluster/ops/commands.h"
#include "src/printer/events.h"
#include "src/printer/printer.h"
#include "src/printer/times.h"
#include "src/util/command_line.h"
#include "src/util/completion.h"

namespace quarx::cmd::cluster::ops {
namespace {

namespace api = operations::v1alpha1;

// The column in which the values of the labelled lines begin.
constexpr size_t kValueColumn = 22;

// The cells must follow the header in PrintLastConfiguration: CPU and memory of the requests, then
// CPU and memory of the limits. Swapping the two lists in the loop would put limits under the
// request columns without any error.
void AddResourcesRow(term::Table& table, const std::string& component,
                     const api::LastComponentConfiguration& last) {
  term::Row row = {component};
  for (const kube::ResourceList* amounts : {&last.requests, &last.limits}) {
    row.emplace_back(kube::QuantityOf(*amounts, kube::kResourceCpu).String());
    row.emplace_back(kube::QuantityOf(*amounts, kube::kResourceMemory).String());
  }
  table.AddRow(std::move(row));
}

// A count that was not recorded shows as the none marker, which keeps it apart from a recorded
// count of 0.
void AddReplicasRow(term::Table& table, const std::string& component,
                    const api::LastComponentConfiguration& last) {
  table.AddRow({component, last.replicas ? term::Cell(*last.replicas) : term::Cell(printer::kNone)});
}

// Gives one row for each volume claim template, so a component with two of them appears twice and
// one with none does not appear.
void AddVolumeRows(term::Table& table, const std::string& component,
                   const api::LastComponentConfiguration& last) {
  for (const api::OpsRequestVolumeClaimTemplate& volume : last.volumeClaimTemplates) {
    table.AddRow({component, volume.name, volume.storage.String()});
  }
}

// Shows what the components had before the operation, in a table that depends on the request's
// type. Prints nothing, not even the title, when no component was recorded.
void PrintLastConfiguration(const api::LastConfiguration& configuration, std::string_view type,
                            std::ostream& out) {
  if (configuration.components.empty()) return;
  printer::PrintTitle(out, "Last Configuration");
  // The row function is a template parameter because it may add no row, one row or several for a
  // component; it has to add as many cells as the header has columns.
  const auto print_table = [&](const Strings& header, auto add_rows) {
    printer::TablePrinter table(out, header);
    for (const auto& [component, last] : configuration.components) add_rows(table, component, last);
    table.Print();
  };
  if (type == api::kOpsTypeVerticalScaling) {
    print_table({"COMPONENT", "REQUEST-CPU", "REQUEST-MEMORY", "LIMIT-CPU", "LIMIT-MEMORY"}, AddResourcesRow);
  } else if (type == api::kOpsTypeHorizontalScaling) {
    print_table({"COMPONENT", "REPLICAS"}, AddReplicasRow);
  } else if (type == api::kOpsTypeVolumeExpansion) {
    print_table({"COMPONENT", "VOLUME-CLAIM-TEMPLATE", "STORAGE"}, AddVolumeRows);
  }
}

// The lines go to the cluster that the request is on.
void PrintOpsCommand(const api::OpsRequest& request, const kube::ConnectionFlags& connection,
                     std::ostream& out) {
  // Rebuilt from the spec, so a request that was not created from a command line can show lines as
  // well. An empty result means there is no equivalent command, and the none marker is printed on
  // a single line instead of a section.
  const Strings lines = GetOpsCommands(request.spec);
  if (lines.empty()) return Print(out, "\nCommand: {}\n", printer::kNone);
  printer::PrintTitle(out, "Command");
  for (const std::string& line : lines) {
    // The namespace is quoted for the shell and spelled out, so that a pasted line does not depend
    // on the reader's current namespace.
    const std::string words = fmt::format("{} --namespace={}", line, ShellWord(request.metadata.namespace_));
    Print(out, "  {}\n", util::CommandFor(connection, words).Line());
  }
}

void PrintProgressDetails(const api::OpsRequestStatus& status, std::ostream& out) {
  printer::PrintPairStringToLine(out, "Progress", status.progress);
  // No table follows when the status reports no progress, which avoids a header without rows.
  if (status.progress == api::kNoProgress) return;

  // The indent is part of the first column's text, in the header and in each row, so the table
  // starts under the value of the Progress line: 22 spaces, matching the label width.
  const std::string indent(kValueColumn, ' ');
  printer::TablePrinter table(out, {indent + "OBJECT-KEY", "STATUS", "DURATION", "MESSAGE"});
  for (const auto& [name, component] : status.components) {
    for (const api::ProgressStatusDetail& detail : component.progressDetails) {
      // The group is appended to the key in parentheses: key "k" with group "g" shows as "k(g)",
      // and an empty group adds nothing.
      const std::string group = detail.group.empty() ? "" : fmt::format("({})", detail.group);
      table.AddRow({indent + detail.objectKey + group, detail.status,
                    printer::GetHumanReadableDuration(detail.startTime, detail.endTime),
                    term::Cell::Whole(detail.message)});
    }
  }
  table.Print();
}

// A request that has not started has a zero start time and one that has not ended a zero
// completion time; lines without a value are left out.
void PrintOpsRequestStatus(const api::OpsRequestStatus& status, std::ostream& out) {
  const kube::Timestamp& start = status.startTimestamp;
  const kube::Timestamp& completion = status.completionTimestamp;
  printer::PrintTitle(out, "Status");
  if (!start.IsZero()) printer::PrintPairStringToLine(out, "Start Time", printer::TimeFormat(start));
  if (!completion.IsZero()) {
    printer::PrintPairStringToLine(out, "Completion Time", printer::TimeFormat(completion));
  }
  // Only the start is required here. For a request still under way, the zero completion time is
  // handed on as the end.
  if (!start.IsZero()) {
    printer::PrintPairStringToLine(out, "Duration", printer::GetHumanReadableDuration(start, completion));
  }
  printer::PrintPairStringToLine(out, "Status", status.phase);
  PrintProgressDetails(status, out);
}

void PrintOpsRequest(const api::OpsRequest& request, kube::Factory& factory, std::ostream& out) {
  const kube::Client& client = factory.client();
  out << "Spec:\n";
  printer::PrintLineWithTabSeparator(
      out, {"  Name: " + request.metadata.name, "NameSpace: " + request.metadata.namespace_,
            "Cluster: " + request.spec.clusterName, "Type: " + request.spec.type});
  PrintOpsCommand(request, factory.flags(), out);
  PrintLastConfiguration(request.status.lastConfiguration, request.spec.type, out);
  PrintOpsRequestStatus(request.status, out);
  printer::PrintConditions(request.status.conditions, out);
  printer::PrintAllWarningEvents(client.SearchEvents(request), out);
}

}  // namespace

cli::CommandPtr NewDescribeOpsCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "describe-ops",
      .aliases = {"desc-ops"},
      .summary = "Show details of a specific OpsRequest.",
      .example = R"(
        # describe a specified OpsRequest
        quarx cluster describe-ops mysql-restart-82zxv)",
  });
  command->CompleteArgs(util::ResourceNameCompletionFunc(factory, types::kOpsRequests));
  command->OnRun([&factory, streams](const Strings& names) {
    if (names.empty()) throw Error("OpsRequest name should be specified");
    // Requests are fetched and printed one by one, so if a fetch throws, the reports of the names
    // before it are already out and the later names are not tried.
    for (const std::string& name : names) {
      PrintOpsRequest(factory.client().Get<api::OpsRequest>(factory.Namespace(), name, data::kShown), factory,
                      streams.out);
    }
  });
  return command;
}

}  // namespace quarx::cmd::cluster::ops
