/*
 * Turns one operation definition into a subcommand whose flags come from the definition's
 * parameter schema. Building the command declares the common flags, --component and the parameter
 * flags in that order, then derives the help texts and the example from the resulting map of flag
 * names to property paths. The same map is kept in the options and read again at run time to find
 * out which parameters a given flag fills. A run completes the cluster, settles the component,
 * checks the given parameters against the schema and hands component and parameters to the shared
 * operation code.
 */
#include "src/cmd/cluster/ops/custom_operation.h"

#include <algorithm>
#include <optional>

#include "src/apis/operations/v1alpha1/ops_request_spec.h"
#include "src/cmd/cluster/ops/operations.h"
#include "src/configuration/typed_value.h"
#include "src/util/cluster_flags.h"
#include "src/util/names.h"
#include "src/util/schema_flags.h"

namespace quarx::cmd::cluster::ops {
namespace {

namespace api = operations::v1alpha1;

// --component selects the component, and the global flags keep their meaning, so a parameter of one of
// their names goes by "<name>-fork". A flag that two parameters come to fills both where it can fill each.
const util::FlagNaming kParameterNaming{
    .inherited = util::InheritedNames::kFork, .forked = {"component"}, .shared = util::SharedNames::kShare};

// Null when the operation has no parameters.
Value SchemaOf(const api::OpsDefinition& definition) {
  const auto& parameters = definition.spec.parametersSchema;
  return parameters ? parameters->openAPIV3Schema : Value();
}

// Shows the flag of each required parameter once.
std::string BuildCustomOpsExamples(std::string_view command_name, const Value& schema,
                                   const util::PropertyPaths& flags) {
  std::string example = fmt::format(
      "# Create a {0} ops\nquarx cluster custom-ops {0} <clusterName> --component <componentName>",
      command_name);
  // Keyed by flag, not by parameter: if parameters a and b are both required and share the flag x,
  // the example gets " --x=<a>" once, with the placeholder of whichever comes first in the
  // schema's list.
  Strings shown;
  for (const std::string& parameter : data::GetStrings(schema, {"required"})) {
    const std::optional<std::string> flag = util::FlagOf(flags, parameter);
    // A required parameter for which no flag is found is left out of the example.
    if (flag && !Contains(shown, *flag)) {
      example += fmt::format(" --{}=<{}>", *flag, parameter);
      shown.push_back(*flag);
    }
  }
  return example;
}

// A flag that fills more than one parameter says so.
void NameTheParametersOfSharedFlags(cli::FlagSet& flags, const util::PropertyPaths& paths) {
  for (const auto& [name, properties] : paths) {
    if (properties.size() < 2) continue;
    Strings parameters;
    for (const Strings& path : properties) parameters.push_back(Join(path, "."));
    // Sorted so that the help text does not depend on the order in which the paths were collected.
    std::ranges::sort(parameters);
    // Dereferenced without a check: the paths must come from the flags declared on this same set,
    // so this can only run after they have been built.
    cli::Flag& flag = *flags.Find(name);
    flag.Usage(fmt::format("{} Fills the parameters {}.", flag.usage(), Join(parameters, ", ")));
  }
}

// State of one custom-ops subcommand. The command owns it, and its flags write into it before Run
// reads it.
struct CustomOperations {
  OperationsOptions ops;
  std::string ops_definition_name;
  Value schema;
  std::vector<api::ComponentInfo> component_infos;

  // Empty until --component is given; ValidateAndCompleteComponentName then fills in the chosen
  // name if the definition restricts its components.
  std::string component;
  util::PropertyPaths parameter_flags;

  // A component without a componentDef never matches, so it cannot be picked when the definition
  // lists component definitions.
  bool Supports(const apps::v1::ClusterComponentSpec& spec) const {
    return !spec.componentDef.empty() &&
           std::ranges::any_of(component_infos, [&](const api::ComponentInfo& info) {
             return util::PrefixOrRegexMatched(spec.componentDef, info.componentDefinitionName);
           });
  }

  // With no componentInfos any name is accepted as given, but it has to be given, since nothing
  // could guide a choice. Otherwise the first supported component in the order of the cluster's
  // specs wins: with specs a, b, c of which b and c are supported, no --component gives b,
  // --component=c gives c and --component=a throws.
  void ValidateAndCompleteComponentName() {
    const auto& specs = ops.cluster().spec.componentSpecs;
    if (component_infos.empty()) {
      if (component.empty()) throw Error("component name can not be empty");
      return;
    }
    const auto chosen = std::ranges::find_if(specs, [this](const apps::v1::ClusterComponentSpec& spec) {
      return (component.empty() || component == spec.name) && Supports(spec);
    });
    if (chosen == specs.end()) {
      throw Error("this custom ops \"{}\" not supports the component \"{}\"", ops_definition_name, component);
    }
    component = chosen->name;
  }

  // The texts of the parameters whose flags were given. The operator splits that of a list at its commas.
  StringMap GivenParameters(const cli::FlagSet& flags) const {
    util::RefuseGivenFieldFlags(flags, parameter_flags);
    StringMap texts;
    for (const auto& [name, flag] : util::FlagsToValues(flags, util::WhichFlags::kGiven)) {
      // Flags that are no parameter, such as --component or the common ones, are in the given set
      // too and are passed over.
      const auto found = parameter_flags.find(name);
      if (found == parameter_flags.end()) continue;
      // A flag shared by several parameters gives each the same text; items x and y become "x,y".
      for (const Strings& path : found->second) texts.emplace(path.front(), Join(flag->items(), ","));
    }
    return texts;
  }

  std::vector<api::Parameter> CompleteCustomSpec(const cli::FlagSet& flags) const {
    if (schema.is_null()) return {};
    const StringMap texts = GivenParameters(flags);
    // The converted values serve only for the check against the schema. The request carries the
    // original texts, so conversion cannot alter what the user typed.
    configuration::ValidateDataWithSchema(schema,
                                          configuration::ConvertStringToInterfaceBySchemaType(schema, texts));
    std::vector<api::Parameter> params;
    for (const auto& [name, text] : texts) params.push_back({.name = name, .value = text});
    return params;
  }

  // The component is settled first because its name goes into the request, and a parameter that
  // breaks the schema throws before ops.Run is reached.
  void Run(const Strings& args, const cli::FlagSet& flags) {
    ops.Complete(args);
    ValidateAndCompleteComponentName();
    ops.Run({
        {"opsDefinitionName", ops_definition_name},
        {"component", component},
        {"params", data::Encode(CompleteCustomSpec(flags))},
    });
  }
};

}  // namespace

cli::CommandPtr NewCustomOperationCmd(kube::Factory& factory, const term::Streams& streams,
                                      const cli::Command& parent, const api::OpsDefinition& definition) {
  const std::string name = util::KebabCase(definition.metadata.name);
  const Value schema = SchemaOf(definition);
  cli::CommandPtr command = cli::NewCommand({
      .use = name + " <ClusterName>",
      .summary = "Create a custom ops with opsDef " + definition.metadata.name,
  });
  auto& options = command->Own<CustomOperations>(
      OperationsOptions(factory, streams, api::kOpsTypeCustom, ComponentsFlag::kAbsent),
      definition.metadata.name, schema, definition.spec.componentInfos);
  options.ops.AddCommonFlags(*command);
  util::AddComponentFlag(factory, *command, options.component,
                         "Specify the component name of the cluster. if not specified, using the first "
                         "component which referenced the defined componentDefinition.");
  // Accepted like everywhere else, though a custom operation never asks.
  command->flags().Bool("auto-approve", options.ops.auto_approve,
                        "Skip interactive approval before promote the instance");
  // The parent is passed along because this command has not been added to it yet, so the global
  // flag names cannot be found through the command itself.
  options.parameter_flags = util::BuildFlagsBySchema(*command, parent, schema, kParameterNaming);
  NameTheParametersOfSharedFlags(command->flags(), options.parameter_flags);
  command->info().example = BuildCustomOpsExamples(name, schema, options.parameter_flags);
  // Both references point into objects that the command owns, so they stay valid for as long as
  // the handler can be called.
  command->OnRun([&options, &flags = command->flags()](const Strings& args) { options.Run(args, flags); });
  return command;
}

}  // namespace quarx::cmd::cluster::ops
