/*
 * Prints, for each selected component, a table of its config files and the templates they come
 * from. The shared observer options resolve the cluster and its components and call back with one
 * context at a time; PrintComponentConfigSpecs then joins the context's file descriptions with the
 * templates of the component definition.
 */
#include "src/cmd/cluster/config/commands.h"
#include "src/cmd/cluster/config/observer.h"
#include "src/printer/printer.h"

namespace quarx::cmd::cluster::config {
namespace {

struct DescribeConfigOptions {
  ConfigObserverOptions observer;
  Strings files;

  void PrintComponentConfigSpecs(const ReconfigureContext& context) const {
    const auto bold = [](std::string_view text) { return term::Cell::Styled(term::kBoldYellow, text); };
    printer::TablePrinter table(observer.streams.out,
                                {"CONFIG-SPEC-NAME", "FILE", "TEMPLATE-NAME", "COMPONENT", "CLUSTER"});
    for (const auto& file : context.configs) {
      // A file has to pass both filters. With --config-file=my.cnf and no --config-specs, my.cnf
      // is listed from whichever templates have it.
      if (!Selects(observer.config_specs, file.templateName) || !Selects(files, file.name)) continue;
      const auto* source = FindByName(context.cmpd.spec.configs, file.templateName);
      table.AddRow({bold(file.templateName), bold(file.name),
                    source != nullptr ? bold(source->template_) : "", context.comp_name,
                    context.cluster_name});
    }
    // Leaves out the title as well when the filters let nothing through.
    if (table.row_count() == 0) return;
    printer::PrintTitle(observer.streams.out, "ConfigSpecs Meta");
    table.Print();
  }
};

}  // namespace

cli::CommandPtr NewDescribeReconfigureCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "describe-config",
      .aliases = {"desc-config"},
      .summary = "Show details of a specific reconfiguring.",
      .example = R"(
          # describe a cluster, e.g. cluster name is mycluster
          quarx cluster describe-config mycluster

          # describe a component, e.g. cluster name is mycluster, component name is mysql
          quarx cluster describe-config mycluster --components=mysql)",
  });
  // The command owns the options, so the callback below can hold a reference to them.
  auto& options = command->Own<DescribeConfigOptions>(ConfigObserverOptions{factory, streams});
  options.observer.AddCommonFlags(*command);
  command->flags().StringSlice("config-file", options.files,
                               "Specify the name of the configuration file to be describe (e.g. for mysql: "
                               "--config-file=my.cnf). If unset, all files.");
  command->OnRun([&options](const Strings& args) {
    options.observer.Run(
        args, [&](const ReconfigureContext& context) { options.PrintComponentConfigSpecs(context); });
  });
  return command;
}

}  // namespace quarx::cmd::cluster::config
