/*
 * Describes a cluster definition by its topologies, and shows for each component which installed
 * component definitions it can use and which releases these offer. DescribeClusterDef loads one
 * Catalog and hands it down through ShowTopology to ComponentRow, so the two lists are fetched
 * once per description and not once per row. The list subcommand needs no code of its own here.
 */
#include "src/apis/apps/v1/cluster_definition.h"

#include <algorithm>

#include "src/apis/apps/v1/component_version.h"
#include "src/cmd/definition/browse.h"
#include "src/cmd/definition/definition.h"
#include "src/util/names.h"

namespace quarx::cmd::definition {
namespace {

using apps::v1::ClusterDefinition;
using apps::v1::ClusterTopology;
using apps::v1::ComponentVersion;

constexpr size_t kIndent = 2;
// Two columns deeper than the heading "Orders", which stands after four blanks.
constexpr size_t kOrdersIndent = 6;

// What the components of a topology can be made from.
struct Catalog {
  // The names stay in the order in which the pages bring them, which is also their order in a
  // table cell.
  Strings definitions;
  std::vector<ComponentVersion> versions;

  // From the first component version that is labelled with the definition's name.
  Strings ReleasesOf(const std::string& definition) const {
    // Only the key of the label counts, not its value. Later versions with the same label are not
    // looked at.
    const auto version = std::ranges::find_if(
        versions, [&](const ComponentVersion& each) { return each.metadata.labels.contains(definition); });
    if (version == versions.end()) return {};
    Strings releases;
    // Each rule that matches adds its releases, and nothing removes duplicates: rules with
    // "8.0.30, 8.0.31" and "8.0.31" give "8.0.31" twice.
    for (const auto& rule : version->spec.compatibilityRules) {
      if (MatchesAny(definition, rule.compDefs)) {
        std::ranges::copy(rule.releases, std::back_inserter(releases));
      }
    }
    return releases;
  }
};

Catalog LoadCatalog(const kube::Client& client) {
  Catalog catalog;
  // Just the name is read from each raw object, so a definition need not be decoded in full.
  client.ListPages(types::kComponentDefinitions, "", {}, [&](const Array& page) {
    for (const Value& each : page) catalog.definitions.push_back(data::GetString(each, {"metadata", "name"}));
  });
  // One malformed version must not hide the topologies.
  catalog.versions =
      data::DecodeEach<ComponentVersion>(client.List(types::kComponentVersions, ""), data::kShown);
  return catalog;
}

// The compDef of a component is a prefix or a regular expression and can match several
// definitions. With "mysql-" and the installed "mysql-5.7" and "mysql-8.0", the second cell is
// "mysql-5.7, mysql-8.0", and the third holds the releases of the first followed by those of the
// second. Without a match both cells are empty.
term::Row ComponentRow(const apps::v1::ClusterTopologyComponent& component, const Catalog& catalog) {
  Strings definitions;
  Strings releases;
  for (const std::string& definition : catalog.definitions) {
    if (!util::PrefixOrRegexMatched(definition, component.compDef)) continue;
    definitions.push_back(definition);
    std::ranges::move(catalog.ReleasesOf(definition), std::back_inserter(releases));
  }
  return {component.name, Join(definitions, ", "), Join(releases, ", ")};
}

// The names "etcd" and "proxy" give "etcd->proxy". A phase without names gets no line, but the
// heading is printed even if all three are empty.
void ShowOrders(const apps::v1::ClusterTopologyOrders& orders, std::ostream& out) {
  const auto show = [&](std::string_view label, const Strings& names) {
    if (!names.empty()) printer::PrintPairStringToLine(out, label, Join(names, "->"), kOrdersIndent);
  };
  out << "\n    Orders\n";
  show("Provision", orders.provision);
  show("Update", orders.update);
  show("Terminate", orders.terminate);
}

void ShowTopology(const ClusterTopology& topology, const Catalog& catalog, std::ostream& out) {
  // The mark is added after the name is converted, so the conversion can't change it. The empty
  // value makes the line a heading for the table.
  printer::PrintPairStringToLine(
      out, util::LowerCamelCase(topology.name) + (topology.default_ ? "(default)" : ""), "");
  IndentedTable table({"COMPONENT-NAME", "COMPONENT-DEFS", "SERVICE-VERSIONS"});
  for (const auto& component : topology.components) table.AddRow(ComponentRow(component, catalog));
  out << table.Render();
  if (topology.orders) ShowOrders(*topology.orders, out);
}

void DescribeClusterDef(const kube::Client& client, const std::string& name, std::ostream& out) {
  // Both reads come before the first output, so a failure in either prints nothing for this name.
  const auto definition = client.Get<ClusterDefinition>("", name, data::kShown);
  const Catalog catalog = LoadCatalog(client);
  printer::PrintPairStringToLine(out, "Name", definition.metadata.name, kIndent);
  ShowStatus(out, definition.status.phase, definition.status.message, kIndent);
  out << "Topologies\n\n";
  for (const ClusterTopology& topology : definition.spec.topologies) ShowTopology(topology, catalog, out);
}

}  // namespace

cli::CommandPtr NewClusterDefinitionCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr group = cli::NewCommand(
      {.use = "clusterdefinition", .aliases = {"cd"}, .summary = "ClusterDefinition command."});
  group->Add(NewListCmd(
      factory, streams,
      {.resource = types::kClusterDefinitions, .summary = "List ClusterDefinitions.", .example = R"(
                           # list all ClusterDefinitions
                           quarx clusterdefinition list)"}));
  group->Add(NewDescribeCmd(factory, streams,
                            {.resource = types::kClusterDefinitions,
                             .summary = "Describe ClusterDefinition.",
                             .example = R"(
                               # describe a specified cluster definition
                               quarx clusterdefinition describe myclusterdef)",
                             .noun = "cluster definition",
                             .error_noun = "clusterDefinitions",
                             .describe = DescribeClusterDef}));
  return group;
}

}  // namespace quarx::cmd::definition
