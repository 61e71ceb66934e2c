#include <algorithm>

#include "lib/base/files.h"
#include "lib/base/log.h"
#include "lib/kube/config_map.h"
#include "lib/term/prompt.h"
#include "src/cmd/cluster/config/commands.h"
#include "src/cmd/cluster/config/config_ops.h"
#include "src/configuration/merge.h"
#include "src/configuration/openapi.h"
#include "src/printer/printer.h"
#include "src/util/immutable_parameters.h"

namespace quarx::cmd::cluster::config {
namespace {

using configuration::FindParametersDefinition;
using configuration::ParameterMap;
using configuration::ParameterTexts;

ParameterTexts ParseUpdatedParams(const Strings& values) {
  if (values.empty()) throw Error("missing updated parameters, using --help.");
  ParameterTexts parameters;
  for (const std::string& value : values) {
    for (const std::string& assignment : Split(value, ",")) {
      const auto sides = Cut(assignment, "=");
      if (!sides) throw Error("updated parameter format: key=value");
      parameters[std::string(sides->first)] = sides->second;
    }
  }
  return parameters;
}

// Parameters are found and typed by the JSON schema, which a definition may leave to be derived from its CUE.
// One for which that fails has no parameters, and does not keep the other files from being changed.
void DeriveJsonSchema(configuration::ParametersDefinition& definition) {
  auto& schema = definition.spec.parametersSchema;
  if (!schema || !schema->schemaInJSON.is_null()) return;
  try {
    schema->schemaInJSON = configuration::OpenApiSchemaOf(definition);
  } catch (const Error& error) {
    log::V(1, "the parameters of {} are unknown: {}", definition.spec.fileName, error);
  }
}

struct ConfigureOptions : ConfigOpsOptions {
  using ConfigOpsOptions::ConfigOpsOptions;

  ParameterTexts key_values;
  configuration::ClassifiedParameters classified;

  void Complete(const Strings& args) {
    ops.Complete(args);
    if (!local_file_path.empty()) RefuseLocalFile();
    key_values = ParseUpdatedParams(parameters);
    ResolveTarget();
    std::ranges::for_each(context.parameters_defs, DeriveJsonSchema);
  }

  // A mistake in the flags is reported first, since the command that is suggested would meet it too.
  [[noreturn]] void RefuseLocalFile() const {
    if (config_file.empty()) throw Error("config file is required when using --local-file");
    ReadFile(local_file_path);
    throw Error(
        "a reconfiguring request cannot carry a whole file; to submit the parameters in which it differs, "
        "use 'quarx cluster edit-config --replace --local-file'");
  }

  void Validate() {
    classified = configuration::ClassifyComponentParameters(
        key_values, context.parameters_defs, ResolveConfigTemplate(ops.client(), context), context.configs);
    util::ValidateParametersModified(classified, context.parameters_defs);
    bool needs_restart = false;
    for (const auto& [config_template, files] : classified) {
      const auto stored =
          ops.client().Find<kube::ConfigMap>(ops.namespace_name(), StoredName(config_template));
      for (const auto& [file, changes] : files) {
        const configuration::ParameterMap typed = TypedParameters(file, changes.parameters);
        configuration::MergeAndValidateConfigs({{file, LayoutOf(stored, file, typed)}}, {{file, typed}},
                                               context.parameters_defs, context.configs);
        needs_restart |=
            !configuration::HasReloadTrigger(FindParametersDefinition(context.parameters_defs, file));
      }
    }
    // Asked once the request is rendered.
    if (needs_restart && !ops.auto_approve) {
      ops.confirmation = [this] {
        ConfirmReconfigureWithRestart();
        PrintConfigureTips();
        return true;
      };
    } else {
      PrintConfigureTips();
    }
  }

  // What the parameters are merged into to be checked by themselves: the keys that the stored file holds, in
  // its layout. `stored` holds the files of the parameters' template.
  std::string LayoutOf(const std::optional<kube::ConfigMap>& stored, const std::string& file,
                       const configuration::ParameterMap& parameters) const {
    const configuration::FileFormatConfig* format = configuration::ResolveConfigFormat(context.configs, file);
    if (!stored || !stored->data.contains(file) || format == nullptr) return "";
    try {
      return configuration::StoredLayout(stored->data.at(file), *format, parameters);
    } catch (const Error& error) {
      // The platform reads a file that it cannot parse in no layout either; the parameters are checked by
      // themselves.
      log::V(1, "the stored {} gives no layout: {}", file, error);
      return "";
    }
  }

  // None at all when a value is not of its schema's type: it may carry a unit that the server understands.
  ParameterMap TypedParameters(const std::string& file, const ParameterTexts& texts) const {
    // A list that is not JSON is a mistake whatever the schema says, and throws here.
    configuration::FromStringMap(texts);
    const auto transform =
        configuration::BuildValueTransformer(FindParametersDefinition(context.parameters_defs, file),
                                             configuration::ResolveConfigFormat(context.configs, file));
    try {
      return configuration::FromStringMap(texts, transform);
    } catch (const Error& error) {
      log::V(1, "leaving the check of {} to the server: {}", file, error);
      return {};
    }
  }

  void ConfirmReconfigureWithRestart() const {
    const auto check = [](const std::string& answer) -> std::optional<std::string> {
      if (answer == "yes") return std::nullopt;
      return fmt::format(R"(typed "{}" not match "yes")", answer);
    };
    WarnBeforeAsking(kRestartWarning);
    if (!dry_run()) term::Ask(streams(), {.label = R"(Please type "yes" to confirm:)", .check = check});
  }

  void PrintConfigureTips() const {
    std::ostream& out = progress();
    Print(out, "Will updated configure file meta:\n");
    for (const auto& [config_template, files] : classified) {
      for (const std::string& file : Keys(files)) {
        printer::PrintLineWithTabSeparator(
            out, {term::Cell::Verbatim("  ConfigSpec: " +
                                       term::StyledCellText(term::kBoldYellow, config_template)),
                  term::Cell::Verbatim("  ConfigFile: " + term::StyledCellText(term::kBoldYellow, file)),
                  "ComponentName: " + component_name, "ClusterName: " + context.cluster_name});
      }
    }
  }
};

}  // namespace

cli::CommandPtr NewReconfigureCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "configure NAME --set key=value[,key=value] [--components=component1-name,component2-name] "
             "[--config-spec=config-spec-name] [--config-file=config-file]",
      .summary = "Configure parameters with the specified components in the cluster.",
      .example = R"(
          # update component params
          quarx cluster configure mycluster --components=mysql --config-spec=mysql-3node-tpl --config-file=my.cnf --set=max_connections=1000,general_log=OFF

          # if only one component, and one config spec, and one config file, simplify the searching process of configure. e.g:
          # update mysql max_connections, cluster name is mycluster
          quarx cluster configure mycluster --set max_connections=2000)",
  });
  auto& options = command->Own<ConfigureOptions>(factory, streams);
  options.BuildReconfigureCommonFlags(*command);
  command->flags().Bool("auto-approve", options.ops.auto_approve,
                        "Skip interactive approval before reconfiguring the cluster");
  command->OnRun([&options](const Strings& args) {
    options.Complete(args);
    options.Validate();
    options.Submit(options.key_values);
  });
  return command;
}

}  // namespace quarx::cmd::cluster::config
