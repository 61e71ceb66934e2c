#include "src/cmd/cluster/config/config_ops.h"

#include "src/apis/operations/v1alpha1/ops_request.h"
#include "src/printer/printer.h"

namespace quarx::cmd::cluster::config {

ConfigOpsOptions::ConfigOpsOptions(kube::Factory& factory, const term::Streams& streams)
    : ops(factory, streams, operations::v1alpha1::kOpsTypeReconfiguring, ops::ComponentsFlag::kNeeded) {}

void ConfigOpsOptions::BuildReconfigureCommonFlags(cli::Command& command) {
  ops.AddCommonFlags(command);
  cli::FlagSet& flags = command.flags();
  flags.StringSlice(
      "set", parameters,
      "Specify parameters list to be updated. For more details, refer to 'quarx cluster describe-config'.");
  flags.String("config-spec", config_spec,
               "Specify the name of the configuration template to be updated (e.g. for corvel-mysql: "
               "--config-spec=mysql-3node-tpl). For available templates and configs, refer to: 'quarx "
               "cluster describe-config'.");
  flags.String(
      "config-file", config_file,
      "Specify the name of the configuration file to be updated (e.g. for mysql: --config-file=my.cnf). For "
      "available templates and configs, refer to: 'quarx cluster describe-config'.");
  flags.Bool("force-restart", force_restart, "Boolean flag to restart component. Default with false.");
  flags.String("local-file", local_file_path, "Specify the local configuration file to be updated.");
  flags.Bool("replace", replace_file, "Boolean flag to enable replacing config file. Default with false.");
}

void ConfigOpsOptions::ResolveTarget() {
  if (!ops.component_names.empty()) component_name = ops.component_names.front();
  context = GenerateReconfigureContext(ops.client(), ops.cluster(), component_name);
  if (context.parameters_defs.empty()) {
    throw Error(
        "the referenced component[{}] has no ParametersDefinitions or ParamConfigRenderer, and disable "
        "reconfigure",
        component_name);
  }
  if (ops.component_names.empty()) ops.component_names = {context.comp_name};
  if (config_file.empty() && !context.configs.empty()) config_file = context.configs.front().name;
  const auto* description = FindByName(context.configs, config_file);
  if (config_spec.empty() && description != nullptr) config_spec = description->templateName;
}

void ConfigOpsOptions::Submit(const configuration::ParameterTexts& key_values) {
  Object values;
  for (const auto& [name, text] : key_values) values.emplace(name, text ? Value(*text) : Value());
  ops.Run({{"keyValues", std::move(values)},
           {"cfgTemplateName", config_spec},
           {"cfgFile", config_file},
           {"forceRestart", force_restart}});
}

void ConfigOpsOptions::WarnBeforeAsking(std::string_view warning) const {
  if (!dry_run()) {
    printer::Warning(progress(), "{}", warning);
  } else if (warning == kRestartWarning) {
    // Without the words that lead into the question.
    printer::Warning(progress(), "{}\n", warning.substr(0, warning.find(" Enter to continue")));
  }
}

}  // namespace quarx::cmd::cluster::config
