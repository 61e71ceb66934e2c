/*
 * Lists component definitions in a table of its own and describes one together with the backup
 * methods that apply to it. DescribeComponentDef prints the definition through ShowComponentDef,
 * section by section, and then narrows the backup policy templates to those that match its name. A
 * section without entries is left out together with its title. Absent optional values appear as
 * false or as an empty cell, so that each row keeps its columns.
 */
#include "src/apis/apps/v1/component_definition.h"

#include "src/apis/dataprotection/v1alpha1/backup_policy_template.h"
#include "src/cmd/definition/browse.h"
#include "src/cmd/definition/definition.h"
#include "src/printer/times.h"

namespace quarx::cmd::definition {
namespace {

using apps::v1::ComponentDefinition;
using apps::v1::ComponentDefinitionSpec;
using dataprotection::v1alpha1::BackupPolicyTemplate;

// Takes the place of the general Run in the list subcommand, and falls back to it for output that
// is not meant for human readers.
void ListComponentDefs(action::ListOptions& list) {
  if (!IsHumanReadable(list.format)) return list.Run();
  const Array objects = list.Query();
  // An empty result is no error: the note goes to the normal output and the command ends as usual.
  if (objects.empty()) {
    list.streams.out << "No ComponentDefinition found\n";
    return;
  }
  printer::TablePrinter table(list.streams.out,
                              {"NAME", "SERVICE", "SERVICE-VERSION", "PROVIDER", "STATUS", "CREATED-TIME"});
  for (const Value& object : objects) {
    const auto definition = data::Decode<ComponentDefinition>(object, data::kShown);
    const ComponentDefinitionSpec& spec = definition.spec;
    // The cells must stay in the order of the header above, since nothing but their position ties
    // them to a column.
    table.AddRow({definition.metadata.name, spec.serviceKind, spec.serviceVersion, spec.provider,
                  definition.status.phase, printer::TimeFormat(definition.metadata.creationTimestamp)});
  }
  table.Print();
}

// One text per port, in the form name:port->target/protocol. Port "http" with 80, target 8080 and
// TCP gives "http:80->8080/TCP".
std::string FormatPorts(const std::vector<kube::ServicePort>& ports) {
  Strings texts;
  for (const kube::ServicePort& port : ports) {
    // A target port can be a number or the name of a container port. A name has no number to show
    // here, so it appears as 0.
    const int32_t target = port.targetPort.is_string() ? 0 : port.targetPort.IntValue();
    texts.push_back(fmt::format("{}:{}->{}/{}", port.name, port.port, target, port.protocol));
  }
  return Join(texts, ", ");
}

void ShowServices(const ComponentDefinitionSpec& spec, std::ostream& out) {
  if (spec.services.empty()) return;
  IndentedTable table({"NAME", "POD-SERVICE", "ROLE-SELECTOR", "PORT(S)"});
  for (const auto& service : spec.services) {
    table.AddRow({service.name, service.podService.value_or(false), service.roleSelector,
                  FormatPorts(service.spec.ports)});
  }
  table.PrintSection(out, "Services");
}

void ShowServiceRefs(const ComponentDefinitionSpec& spec, std::ostream& out) {
  if (spec.serviceRefDeclarations.empty()) return;
  IndentedTable table({"NAME", "SERVICE-KIND", "SERVICE-VERSION"});
  for (const auto& declaration : spec.serviceRefDeclarations) {
    // Each declaration can allow several kinds of service, and each kind gets a row that repeats
    // the declaration's name. Two specs under "etcd" give two rows that start with "etcd", while a
    // declaration without specs gives none.
    for (const auto& service : declaration.serviceRefDeclarationSpecs) {
      table.AddRow({declaration.name, service.serviceKind, service.serviceVersion});
    }
  }
  table.PrintSection(out, "ServiceRef Declarations");
}

void ShowRoles(const ComponentDefinitionSpec& spec, std::ostream& out) {
  if (spec.roles.empty()) return;
  IndentedTable table({"NAME", "WITH-QUORUM", "UPDATE-PRIORITY"});
  for (const auto& role : spec.roles) {
    table.AddRow({role.name, role.participatesInQuorum, role.updatePriority});
  }
  table.PrintSection(out, "Roles");
}

void ShowSystemAccounts(const ComponentDefinitionSpec& spec, std::ostream& out) {
  if (spec.systemAccounts.empty()) return;
  IndentedTable table({"NAME", "INIT-ACCOUNT"});
  for (const auto& account : spec.systemAccounts) table.AddRow({account.name, account.initAccount});
  table.PrintSection(out, "System Accounts");
}

void ShowComponentDef(const ComponentDefinition& definition, std::ostream& out) {
  const ComponentDefinitionSpec& spec = definition.spec;
  printer::TablePrinter table(out,
                              {"NAME", "SERVICE-KIND", "SERVICE-VERSIONS", "PROVIDER", "UPDATE-STRATEGY"});
  // An unset update strategy leaves the last cell empty.
  table.AddRow({definition.metadata.name, spec.serviceKind, spec.serviceVersion, spec.provider,
                spec.updateStrategy.value_or("")});
  table.Print();
  // The empty line separates the summary row from the first section that follows, or from the
  // status when there is none.
  out << "\n";
  ShowServices(spec, out);
  ShowServiceRefs(spec, out);
  ShowRoles(spec, out);
  ShowSystemAccounts(spec, out);
  ShowStatus(out, definition.status.phase, definition.status.message);
}

// Expects templates that already match the definition, and prints them without another check.
void ShowBackupConfig(const std::vector<BackupPolicyTemplate>& templates, std::ostream& out) {
  if (templates.empty()) return;
  printer::PrintTitle(out, "Backup Config");
  for (const BackupPolicyTemplate& each : templates) {
    // With a single template the table follows the title directly. From two on, each table needs
    // the name above it to show which template it belongs to.
    if (templates.size() > 1) Print(out, "  Name: {}\n", each.metadata.name);
    IndentedTable table({"BACKUP-METHOD", "ACTION-SET", "SNAPSHOT-VOLUME"});
    for (const auto& method : each.spec.backupMethods) {
      table.AddRow({method.name, method.actionSetName, method.snapshotVolumes.value_or(false)});
    }
    out << table.Render() << "\n";
  }
}

void DescribeComponentDef(const kube::Client& client, const std::string& name, std::ostream& out) {
  ShowComponentDef(client.Get<ComponentDefinition>("", name, data::kShown), out);
  // The definition is already printed at this point, so if this list fails, the output ends after
  // its status.
  std::vector<BackupPolicyTemplate> templates = client.List<BackupPolicyTemplate>({}, {}, data::kShown);
  // Keeps the templates whose patterns select the name: "mysql-" keeps a template for "mysql-8.0".
  // A template without compDefs is dropped, because no pattern can match.
  std::erase_if(templates,
                [&](const BackupPolicyTemplate& each) { return !MatchesAny(name, each.spec.compDefs); });
  ShowBackupConfig(templates, out);
}

}  // namespace

cli::CommandPtr NewComponentDefinitionCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr group = cli::NewCommand(
      {.use = "componentdefinition", .aliases = {"cmpd"}, .summary = "ComponentDefinition command."});
  // Setting run puts the columns of ListComponentDefs in place of the general listing.
  group->Add(NewListCmd(factory, streams,
                        {.resource = types::kComponentDefinitions,
                         .summary = "List ComponentDefinition.",
                         .example = R"(
                           # list all ComponentDefinitions
                           quarx componentdefinition list

                           # list all ComponentDefinitions by alias
                           quarx cmpd list)",
                         .run = ListComponentDefs}));
  group->Add(NewDescribeCmd(factory, streams,
                            {.resource = types::kComponentDefinitions,
                             .summary = "Describe ComponentDefinition.",
                             .example = R"(
                               # describe a specified component definition
                               quarx componentdefinition describe mycomponentdef)",
                             .noun = "component definition",
                             .error_noun = "componentDefinitions",
                             .describe = DescribeComponentDef}));
  return group;
}

}  // namespace quarx::cmd::definition
