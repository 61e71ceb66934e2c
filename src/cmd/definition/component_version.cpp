/*
 * Describes a component version by its name, its compatibility rules and its status, and puts this
 * next to the general listing in one command group. DescribeComponentVersion fetches the object
 * and passes its spec to ShowCompatibilityRules, which prints nothing for a version without rules.
 */
#include "src/apis/apps/v1/component_version.h"

#include "src/cmd/definition/browse.h"
#include "src/cmd/definition/definition.h"

namespace quarx::cmd::definition {
namespace {

void ShowCompatibilityRules(const apps::v1::ComponentVersionSpec& spec, std::ostream& out) {
  if (spec.compatibilityRules.empty()) return;
  IndentedTable table({"COMPONENT-DEF-REGEX", "RELEASES"});
  // One row per rule, with the patterns as they are written and not resolved to installed
  // definitions. A rule with "mysql-8" and "mysql-9" shows "mysql-8, mysql-9" in its first cell.
  for (const auto& rule : spec.compatibilityRules) {
    table.AddRow({Join(rule.compDefs, ", "), Join(rule.releases, ", ")});
  }
  table.PrintSection(out, "Compatibility Rules");
}

void DescribeComponentVersion(const kube::Client& client, const std::string& name, std::ostream& out) {
  // Fetched before anything is printed, so a failure leaves no partial text for this name.
  const auto version = client.Get<apps::v1::ComponentVersion>("", name, data::kShown);
  printer::PrintPairStringToLine(out, "Name", version.metadata.name, 0);
  ShowCompatibilityRules(version.spec, out);
  ShowStatus(out, version.status.phase, version.status.message);
}

}  // namespace

cli::CommandPtr NewComponentVersionCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr group = cli::NewCommand(
      {.use = "componentversion", .aliases = {"cmpv"}, .summary = "ComponentVersions command."});
  // Neither run nor flags is set, so the defaults of ListCommand apply.
  group->Add(
      NewListCmd(factory, streams,
                 {.resource = types::kComponentVersions, .summary = "List ComponentVersion.", .example = R"(
                           # list all ComponentVersions
                           quarx componentversion list

                           # list all ComponentVersions by alias
                           quarx cmpv list)"}));
  group->Add(NewDescribeCmd(factory, streams,
                            {.resource = types::kComponentVersions,
                             .summary = "Describe ComponentVersion.",
                             .example = R"(
                               # describe a specified componentversion
                               quarx componentversion describe mycomponentversion)",
                             .noun = "component version",
                             .error_noun = "componentVersions",
                             .describe = DescribeComponentVersion}));
  return group;
}

}  // namespace quarx::cmd::definition
