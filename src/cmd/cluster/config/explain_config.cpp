/*
 * Explains the parameters that a component's config files accept, as read from the schemas in its
 * parameters definitions. For each selected component the observer passes a context to
 * PrintComponentExplainConfigure, which pairs the definitions with their files and applies the
 * template filter. PrintExplainConfigure flattens a definition's schema and prints either a table
 * of all parameters or the details of the one chosen with --param. The small functions at the top
 * turn one parameter's schema into the texts for both forms.
 */
#include "lib/data/json.h"
#include "src/cmd/cluster/config/commands.h"
#include "src/cmd/cluster/config/observer.h"
#include "src/configuration/openapi.h"
#include "src/printer/printer.h"

namespace quarx::cmd::cluster::config {
namespace {

using parameters::v1alpha1::ParametersDefinitionSpec;

constexpr char kScope[] = "Global";
// Counts bytes of the joined list, not values in it.
constexpr size_t kEnumLimit = 20;
constexpr size_t kDocumentLimit = 100;
constexpr size_t kNoLimit = SIZE_MAX;

// The limit is in bytes, but no character is cut in two.
std::string Truncated(std::string_view text, size_t limit) {
  // Past this test `limit` is a valid index. The byte there is the first to be dropped, and while
  // it continues a UTF-8 character the cut moves back to where that character starts. "aé" has 3
  // bytes; with a limit of 2 the cut moves to 1 and gives "a...". The dots are added on top of the
  // limit.
  if (text.size() <= limit) return std::string(text);
  while (limit > 0 && (text[limit] & 0xC0) == 0x80) --limit;
  return std::string(text.substr(0, limit)) + "...";
}

// The empty text for a keyword that the schema lacks.
std::string JsonOf(const Value& schema, std::string_view keyword) {
  // A keyword that is set to null looks the same as a missing one. Strings keep their JSON quotes,
  // so a default of "" is shown as two quotes and can be told from no default.
  const Value& value = data::Get(schema, {keyword});
  return value.is_null() ? "" : data::ToJson(value);
}

// An enum takes precedence over a range. The values "READ-COMMITTED" and "SERIALIZABLE" join to 31
// bytes with quotes and comma, so a limit of 20 leaves "READ-COMMITTED","SE... in the table. A
// range with one end open keeps the dash: a minimum of 1 alone gives [1-].
std::string AllowedValues(const Value& schema, size_t enum_limit) {
  Strings choices;
  for (const Value& choice : data::GetArray(schema, {"enum"})) choices.push_back(data::ToJson(choice));
  if (!choices.empty()) return Truncated(Join(choices, ","), enum_limit);
  const std::string minimum = JsonOf(schema, "minimum");
  const std::string maximum = JsonOf(schema, "maximum");
  return minimum.empty() && maximum.empty() ? "" : fmt::format("[{}-{}]", minimum, maximum);
}

// The format is the more exact of the two, so an integer with the format int32 is shown as int32.
std::string ValueType(const Value& schema) {
  const std::string format = data::GetString(schema, {"format"});
  return format.empty() ? data::GetString(schema, {"type"}) : format;
}

std::string Description(const Value& schema, size_t limit) {
  // Trimmed first, so that blanks at the ends do not use up the limit.
  return Truncated(Trim(data::GetString(schema, {"description"})), limit);
}

// With only a list of static parameters, every other one counts as dynamic.
bool IsDynamicType(std::string_view name, const ParametersDefinitionSpec& spec) {
  // These two lists win even over a name that is also listed as dynamic.
  if (Contains(spec.immutableParameters, name) || Contains(spec.staticParameters, name)) return false;
  // With static [a] and no dynamic list, b is dynamic. With dynamic [c], b is not. With neither
  // list, nothing is dynamic.
  return spec.dynamicParameters.empty() ? !spec.staticParameters.empty()
                                        : Contains(spec.dynamicParameters, name);
}

struct ExplainConfigOptions {
  ConfigObserverOptions observer;
  bool trunc_enum = true;
  bool trunc_document = false;
  // Empty for the table of all parameters.
  std::string param_name;

  std::ostream& out() const { return observer.streams.out; }

  void PrintComponentExplainConfigure(const ReconfigureContext& context) const {
    for (const configuration::ParametersDefinition& definition : context.parameters_defs) {
      const auto* file = FindByName(context.configs, definition.spec.fileName);
      // A definition whose file no config describes counts as having an empty template name. It is
      // thus explained when no filter is given and dropped when --config-specs names templates.
      if (!Selects(observer.config_specs, file != nullptr ? file->templateName : "")) continue;
      if (file != nullptr) {
        Print(out(), "template meta:\n");
        printer::PrintLineWithTabSeparator(
            out(), {"  FileName: " + file->name, "  ConfigSpec: " + file->templateName,
                    "ComponentName: " + context.comp_name, "ClusterName: " + context.cluster_name});
      }
      PrintExplainConfigure(definition);
    }
  }

  void PrintExplainConfigure(const configuration::ParametersDefinition& definition) const {
    const ParametersDefinitionSpec& spec = definition.spec;
    const Value schema = configuration::OpenApiSchemaOf(definition);
    // Ends only this definition; the others of the component are still explained.
    if (schema.is_null()) {
      Print(out(),
            "\nThe config template[{}] is not defined in schema and parameter explanation info cannot be "
            "generated.\n",
            term::StyledCellText(term::kBoldYellow, spec.fileName));
      return;
    }
    // The map holds pointers instead of copies, so `schema` has to live until the printing below
    // is done.
    const Map<const Value*> parameters = configuration::FlattenParameters(schema);
    // A name that this schema lacks prints nothing and is no error, because the component may have
    // several definitions and another one may contain it.
    if (param_name.empty()) {
      PrintConfigParameterSchema(parameters, spec);
    } else if (const auto found = parameters.find(param_name); found != parameters.end()) {
      PrintSingleParameterSchema(*found->second, spec);
    }
  }

  void PrintConfigParameterSchema(const Map<const Value*>& parameters,
                                  const ParametersDefinitionSpec& spec) const {
    if (parameters.empty()) return;
    printer::TablePrinter table(out(), {"PARAMETER NAME", "ALLOWED VALUES", "DEFAULT VALUE", "SCOPE",
                                        "DYNAMIC", "TYPE", "DESCRIPTION"});
    table.SetStyle(term::TableStyle::kBordered);
    for (const auto& [name, schema] : parameters) {
      // The truncation flags matter only in this table. By default values are cut and descriptions
      // are not.
      table.AddRow({name, AllowedValues(*schema, trunc_enum ? kEnumLimit : kNoLimit),
                    JsonOf(*schema, "default"), kScope, IsDynamicType(name, spec), ValueType(*schema),
                    term::Cell::Whole(Description(*schema, trunc_document ? kDocumentLimit : kNoLimit))});
    }
    printer::PrintTitle(out(), "Parameter Explain");
    table.Print();
  }

  void PrintSingleParameterSchema(const Value& schema, const ParametersDefinitionSpec& spec) const {
    printer::PrintTitle(out(), "Configure Constraint");
    printer::PrintPairStringToLine(out(), "Parameter Name", param_name);
    // Shown in full whatever the flags say, as there are no columns to fit.
    printer::PrintPairStringToLine(out(), "Allowed Values", AllowedValues(schema, kNoLimit));
    printer::PrintPairStringToLine(out(), "Scope", kScope);
    printer::PrintPairStringToLine(out(), "Dynamic", IsDynamicType(param_name, spec) ? "true" : "false");
    printer::PrintPairStringToLine(out(), "Type", ValueType(schema));
    printer::PrintPairStringToLine(out(), "Description", Description(schema, kNoLimit));
  }
};

}  // namespace

cli::CommandPtr NewExplainReconfigureCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "explain-config",
      .aliases = {"ex-config"},
      .summary = "List the constraint for supported configuration params.",
      .example = R"(
          # explain a cluster, e.g. cluster name is mycluster
          quarx cluster explain-config mycluster

          # explain a specified configure template, e.g. cluster name is mycluster
          quarx cluster explain-config mycluster --components=mysql --config-specs=mysql-3node-tpl

          # explain a specified configure template, e.g. cluster name is mycluster
          quarx cluster explain-config mycluster --components=mysql --config-specs=mysql-3node-tpl --trunc-document=false --trunc-enum=false

          # explain a specified parameters, e.g. cluster name is mycluster
          quarx cluster explain-config mycluster --param=sql_mode)",
  });
  auto& options = command->Own<ExplainConfigOptions>(ConfigObserverOptions{factory, streams});
  options.observer.AddCommonFlags(*command);
  cli::FlagSet& flags = command->flags();
  flags.Bool("trunc-enum", options.trunc_enum,
             "If the value list length of the parameter is greater than 20, it will be truncated.");
  flags.Bool("trunc-document", options.trunc_document,
             "If the document length of the parameter is greater than 100, it will be truncated.");
  flags.String("param", options.param_name,
               "Specify the name of parameter to be query. It clearly display the details of the parameter.");
  command->OnRun([&options](const Strings& args) {
    options.observer.Run(
        args, [&](const ReconfigureContext& context) { options.PrintComponentExplainConfigure(context); });
  });
  return command;
}

}  // namespace quarx::cmd::cluster::config
