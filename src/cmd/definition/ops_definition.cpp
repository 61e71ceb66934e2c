/*
 * Describes an operation definition: the components it applies to, its conditions, actions,
 * parameter schema and pod info extractors, and its status. DescribeOpsDefinition fetches the
 * object once and passes its spec to one function per section, whose call order is the order on
 * screen. Missing actions and extractors are stated in a sentence, while the other sections are
 * left out when empty.
 */
#include "src/apis/operations/v1alpha1/ops_definition.h"

#include "lib/data/json.h"
#include "lib/kube/schema_props.h"
#include "lib/term/table.h"
#include "src/cmd/definition/browse.h"
#include "src/cmd/definition/definition.h"

namespace quarx::cmd::definition {
namespace {

namespace ops = operations::v1alpha1;

// Keeps a cell from being blank when a list is empty, so the reader can tell that nothing is set.
std::string JoinOrNone(const Strings& items, std::string_view separator) {
  return items.empty() ? "None" : Join(items, separator);
}

void ShowComponentInfos(const ops::OpsDefinitionSpec& spec, std::ostream& out) {
  if (spec.componentInfos.empty()) return;
  IndentedTable table({"COMPONENT-DEF-NAME", "ACCOUNT-NAME", "SERVICE-NAME"});
  for (const ops::ComponentInfo& info : spec.componentInfos) {
    table.AddRow({info.componentDefinitionName, info.accountName, info.serviceName});
  }
  table.PrintSection(out, "ComponentInfos");
}

void ShowPreConditions(const ops::OpsDefinitionSpec& spec, std::ostream& out) {
  if (spec.preConditions.empty()) return;
  IndentedTable table({"EXPRESSION", "MESSAGE"});
  for (const ops::PreCondition& condition : spec.preConditions) {
    // The rule is optional. An absent one becomes an empty rule, so its condition still gets a
    // row, with blank cells.
    const ops::Rule rule = condition.rule.value_or(ops::Rule());
    table.AddRow({rule.expression, term::Cell::Whole(rule.message)});
  }
  table.PrintSection(out, "PreConditions");
}

// The order of the tests decides the result if more than one kind is set: workload comes before
// exec, and exec before resourceModifier. An action with none of them has an empty type.
std::string_view TypeOf(const ops::OpsAction& action) {
  if (action.workload) return "Workload";
  if (action.exec) return "Exec";
  return action.resourceModifier ? "ResourceModifier" : "";
}

void ShowActions(const ops::OpsDefinitionSpec& spec, std::ostream& out) {
  if (spec.actions.empty()) return Print(out, "No Actions defined.\n");
  IndentedTable table({"NAME", "TYPE", "FAILURE POLICY", "PARAMETERS"});
  for (const ops::OpsAction& action : spec.actions) {
    table.AddRow({action.name, TypeOf(action), action.failurePolicy, JoinOrNone(action.parameters, ", ")});
  }
  table.PrintSection(out, "Actions");
}

void ShowParametersSchema(const ops::OpsDefinitionSpec& spec, std::ostream& out) {
  // The schema can be absent as a whole or present with a null body, and neither leaves anything
  // to print.
  if (!spec.parametersSchema || spec.parametersSchema->openAPIV3Schema.is_null()) return;
  // The keys are put in order here, and kAsGiven below makes the writer keep that order.
  const Value schema = kube::InSchemaOrder(spec.parametersSchema->openAPIV3Schema);
  // JSON escapes the controls below U+0080 alone.
  Print(out, "Parameters Schema:\n{}\n",
        ShownText(data::ToJson(schema, {.indent = "  ", .keys = data::KeyOrder::kAsGiven})));
}

// A reference to an environment variable is preferred over a field path. The envName "DB_HOST"
// gives "EnvVar: DB_HOST". A variable without a source, or with a source that has neither, gives
// "Unknown".
std::string FormatEnvSource(const std::optional<ops::OpsVarSource>& source) {
  if (source && source->envRef) return "EnvVar: " + source->envRef->envName;
  if (source && source->fieldPath) return "FieldPath: " + source->fieldPath->fieldPath;
  return "Unknown";
}

// One entry per variable in the given order. The variable's own name is not shown, only where its
// value comes from.
std::string FormatEnvSources(const std::vector<ops::OpsEnvVar>& env) {
  Strings sources;
  for (const ops::OpsEnvVar& variable : env) sources.push_back(FormatEnvSource(variable.valueFrom));
  return JoinOrNone(sources, ", ");
}

// Mounts "data" on /data and "conf" on /etc/app give "data at /data; conf at /etc/app".
std::string FormatVolumeDetails(const std::vector<kube::VolumeMount>& mounts) {
  Strings details;
  for (const kube::VolumeMount& mount : mounts) {
    details.push_back(fmt::format("{} at {}", mount.name, mount.mountPath));
  }
  return JoinOrNone(details, "; ");
}

void ShowPodInfoExtractors(const ops::OpsDefinitionSpec& spec, std::ostream& out) {
  if (spec.podInfoExtractors.empty()) return Print(out, "No Pod Info Extractors defined.\n");
  IndentedTable table({"NAME", "ROLE", "SELECTION POLICY", "ENV SOURCES", "VOLUME DETAILS"});
  for (const ops::PodInfoExtractor& extractor : spec.podInfoExtractors) {
    const ops::PodSelector& selector = extractor.podSelector;
    // An empty role is shown as "None", like the empty lists in the same row.
    table.AddRow({extractor.name, selector.role.empty() ? "None" : selector.role,
                  selector.multiPodSelectionPolicy, FormatEnvSources(extractor.env),
                  FormatVolumeDetails(extractor.volumeMounts)});
  }
  table.PrintSection(out, "Pod Info Extractors");
}

void DescribeOpsDefinition(const kube::Client& client, const std::string& name, std::ostream& out) {
  // This context lies inside the one that NewDescribeCmd adds for each name, so a failed read
  // carries both, while an error from a later section has just the outer one.
  const ops::OpsDefinition definition =
      WithContext(fmt::format("failed to get OpsDefinition '{}'", name),
                  [&] { return client.Get<ops::OpsDefinition>("", name, data::kShown); });
  printer::PrintPairStringToLine(out, "Name", definition.metadata.name, 0);
  ShowComponentInfos(definition.spec, out);
  ShowPreConditions(definition.spec, out);
  ShowActions(definition.spec, out);
  ShowParametersSchema(definition.spec, out);
  ShowPodInfoExtractors(definition.spec, out);
  ShowStatus(out, definition.status.phase, definition.status.message);
}

}  // namespace

cli::CommandPtr NewOpsDefinitionCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr group = cli::NewCommand(
      {.use = "ops-definition", .aliases = {"ops-def"}, .summary = "ops-definitions command."});
  // Only flags departs from the defaults of ListCommand, so the general Run does the listing.
  group->Add(NewListCmd(factory, streams,
                        {.resource = types::kOpsDefinitions,
                         .summary = "List OpsDefinition.",
                         .example = R"(
                           # list all ops-definitions
                           quarx ops-definition list

                           # list all ops-definitions by alias
                           quarx ops-def list)",
                         .flags = kube::Scope::kNamespaced}));
  group->Add(NewDescribeCmd(factory, streams,
                            {.resource = types::kOpsDefinitions,
                             .summary = "Describe OpsDefinition.",
                             .example = R"(
                               # describe a specified ops-definition
                               quarx ops-definition describe my-ops-definition)",
                             .noun = "ops definition",
                             .error_noun = "OpsDefinition",
                             .describe = DescribeOpsDefinition}));
  return group;
}

}  // namespace quarx::cmd::definition
