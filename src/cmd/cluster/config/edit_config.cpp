/*
 * Lets the user edit one config file of a component and submits the difference as parameter
 * changes. Run reads the stored text, opens the editor, shows the diff and passes both texts to
 * Apply, which lets through only a file with a known format. RunWithConfigConstraints then makes a
 * patch of the two texts, checks it and submits the changed parameters, not the text. Because a
 * request carries parameters alone, an edit that they cannot fully express is refused instead of
 * being partly lost. Complete has to run before Run, as it sets up the target that the later steps
 * read.
 */
#include "lib/base/files.h"
#include "lib/data/diff.h"
#include "lib/data/json.h"
#include "lib/kube/config_map.h"
#include "lib/term/editor.h"
#include "lib/term/prompt.h"
#include "src/cmd/cluster/config/commands.h"
#include "src/cmd/cluster/config/config_ops.h"
#include "src/configuration/config_patch.h"
#include "src/configuration/validate.h"
#include "src/printer/diff.h"
#include "src/printer/printer.h"
#include "src/util/errors.h"
#include "src/util/immutable_parameters.h"
#include "src/util/lookups.h"

namespace quarx::cmd::cluster::config {
namespace {

using configuration::ConfigPatchInfo;
using configuration::VisualizedParam;

struct EditConfigOptions : ConfigOpsOptions {
  using ConfigOpsOptions::ConfigOpsOptions;

  bool enable_delete = false;

  void Complete(const Strings& args) {
    ops.Complete(args, ops::ErrorColour::kPlain);
    ResolveTarget();
  }

  // After a failure the temporary file stays, so that the user's work is not lost.
  void Run() {
    const std::string stored = ReadStoredFile();
    // A local file replaces only what the editor starts with. The stored text remains the base for
    // the comparison, the diff and the patch.
    const std::string initial = replace_file && !local_file_path.empty() ? ReadFile(local_file_path) : stored;
    const term::EditedText edited = term::EditText(initial, BaseName(config_file) + "-edit-", "");
    // Compares with the stored text, not with what the editor opened. A replacement file that is
    // left untouched in the editor therefore still counts as a change if it differs from the
    // stored one.
    if (edited.text == stored) {
      Print(progress(), "Edit cancelled, no changes made.\n");
    } else {
      printer::DisplayDiffWithColor(
          progress(), data::UnifiedDiff(stored, edited.text, {.from = "Original", .to = "Current"}));
      Apply(stored, edited);
    }
    // Reached only when nothing above threw, which is how a failed edit keeps its file. A
    // cancelled edit, or one without parameter changes, is removed too.
    RemoveAll(edited.path);
  }

  // Without a template, in the first of the component's templates whose file has that name.
  std::string ReadStoredFile() {
    if (config_spec.empty()) return FindStoredFile();
    const StringMap files = util::GetResourceObjectFromGVR<kube::ConfigMap>(
                                ops.client(), ops.namespace_name(), StoredName(config_spec))
                                .data;
    if (!files.contains(config_file)) {
      throw Error("cannot find config file[name={}] in the configspec[name={}], all configfiles: {}",
                  config_file, config_spec, FormatList(Keys(files)));
    }
    return ValueOf(files, config_file);
  }

  // Also sets `config_spec` to the template where the file was found, so the search decides the
  // target for the rest of the command. The definition's order settles it when two templates have
  // a file of that name.
  std::string FindStoredFile() {
    Strings specs;
    util::StringSet known;
    for (const apps::v1::ComponentFileTemplate& spec : context.cmpd.spec.configs) {
      specs.push_back(spec.name);
      const auto stored = ops.client().Find<kube::ConfigMap>(ops.namespace_name(), StoredName(spec.name));
      // A template with no stored config map is passed over, but its name is already in `specs`
      // and so appears in the error below.
      if (!stored) continue;
      if (const auto file = stored->data.find(config_file); file != stored->data.end()) {
        config_spec = spec.name;
        return file->second;
      }
      // Gathered only for the error. The set drops names that occur in more than one template.
      for (const auto& [name, text] : stored->data) known.insert(name);
    }
    throw Error("cannot find config file[name={}] in the configspecs{}, all configfiles: {}", config_file,
                FormatList(specs), FormatList(Strings(known.begin(), known.end())));
  }

  void Apply(const std::string& stored, const term::EditedText& edited) {
    // The later checks dereference the format, so they rely on this test coming first.
    if (format() == nullptr || format()->format.empty()) {
      throw Error(
          "the config file[{}] cannot be changed by parameters, and a reconfiguring request carries nothing "
          "else; your changes are kept in {}",
          config_file, edited.path);
    }
    try {
      // Failures from validation and from submitting both pass through here. The path is printed
      // before the error goes on to the caller, since the error itself does not name the file.
      RunWithConfigConstraints(stored, edited.text);
    } catch (const Error&) {
      Print(streams().err, "Your changes are kept in {}\n", edited.path);
      throw;
    }
  }

  void RunWithConfigConstraints(const std::string& stored, const std::string& edited) {
    const ConfigPatchInfo patch = PatchBetween(stored, edited);
    // The texts differ, yet the patch sees no parameter change. With no parameters to account for
    // the difference, RequireExpressed throws if the edit contains something that would be lost;
    // otherwise there is nothing to submit.
    if (!patch.IsModify()) {
      RequireExpressed(stored, edited, {});
      Print(progress(), "No parameters changes made.\n");
      return;
    }
    printer::PrintShown(progress(), "Config patch(updated parameters): \n{}\n\n",
                        data::ToJson(patch.update_config.at(config_file)));

    // --enable-delete skips only this check. The checks for immutable parameters, for unexpressed
    // changes and of the edited text as a whole still run.
    if (!enable_delete) configuration::ValidateConfigPatch(patch, context.configs);
    const VisualizedParam changes = ChangesOf(patch);
    RequireMutable(changes);
    RequireExpressed(stored, edited, changes);
    // A patch names a map that is removed or replaced, but not its members. The way back names those.
    RequireMutable(ChangesOf(PatchBetween(edited, stored)));

    try {
      // The patch checks look at the difference, while this one looks at the complete edited text.
      // Its error is wrapped to tell the user that the edit was at fault.
      configuration::ValidateConfig(edited, definition(), format());
    } catch (const Error& error) {
      throw util::WrapError(error, "failed to validate edited config");
    }
    // Asked once the request is rendered.
    ops.confirmation = [&] { return ConfirmReconfigure(GenerateReconfiguringPrompt(patch)); };
    // The confirmation set above refers to the local `patch`, so it has to be asked during this
    // call and must not be used after it.
    Submit(changes.parameters);
  }

  // Both sides hold just the edited file, under the same name. Swapping the arguments gives the
  // reverse patch.
  ConfigPatchInfo PatchBetween(const std::string& before, const std::string& after) const {
    return configuration::CreateConfigPatch({{config_file, before}}, {{config_file, after}}, context.configs);
  }

  VisualizedParam ChangesOf(const ConfigPatchInfo& patch) const {
    const auto files = configuration::GenerateVisualizedParamsList(patch, context.configs);
    // The patch covers one file, so the first entry is the one for it. No entry means no changes,
    // and an empty value lets callers go on without a special case.
    return files.empty() ? VisualizedParam() : files.front();
  }

  void RequireMutable(const VisualizedParam& changes) const {
    util::ValidateParametersModified(util::ToSet(changes.parameters), context.parameters_defs, config_file);
  }

  // Throws unless the parameters make up the whole of the edit.
  void RequireExpressed(const std::string& stored, const std::string& edited,
                        const VisualizedParam& changes) const {
    // An empty list passes. The first list with entries throws, so the user sees one reason at a
    // time, in the order of the calls below.
    const auto refuse = [](const Strings& paths, std::string_view carried) {
      if (paths.empty()) return;
      throw Error("the change of {} cannot be submitted: a reconfiguring request carries only {}",
                  FormatList(paths), carried);
    };
    // When the format keeps its parameters in a section, the messages name it, because a change
    // outside that section is not carried by the request.
    const std::string section = configuration::NestedPrefixField(format());
    const std::string where = section.empty() ? "" : fmt::format(" in the section [{}]", section);
    refuse(changes.left_out, "the values of parameters" + where);
    const configuration::UnexpressedKeys unexpressed =
        configuration::UnexpressedChanges(stored, edited, *format(), changes.parameters);
    refuse(unexpressed.repeated, "one value, the last, for each parameter" + where);
    refuse(unexpressed.beyond_the_first_document, "the values of the first document" + where);
    refuse(configuration::UnexpressedRedisChanges(stored, edited, *format(), changes.parameters),
           "changes of lines that differ from the others of their name in their first words, and new lines "
           "that come after those of their name");
  }

  // Only informs: the request is the same either way, and the operator decides how to apply it.
  std::string_view GenerateReconfiguringPrompt(const ConfigPatchInfo& patch) const {
    // The definition is dereferenced only after the reload trigger test has succeeded. If either
    // test fails, the user gets the restart warning.
    const bool online = configuration::HasReloadTrigger(definition()) &&
                        configuration::IsUpdateDynamicParameters(format(), *definition(), patch);
    return online ? "Are you sure you want to apply these changes?\n" : kRestartWarning;
  }

  // Yes, unasked, in a dry run.
  bool ConfirmReconfigure(std::string_view warning) const {
    // No value means that the answer is accepted; a text is the complaint to show. Case does not
    // matter, so "YES" passes, but "y" does not.
    const auto check = [](const std::string& answer) -> std::optional<std::string> {
      if (EqualFold(answer, "yes") || EqualFold(answer, "no")) return std::nullopt;
      return fmt::format(R"(typed "{}" does not match "[yes no]")", answer);
    };
    // Comes before the dry run test, so that a dry run shows the warning as well.
    WarnBeforeAsking(warning);
    if (dry_run()) return true;
    return EqualFold(term::Ask(streams(), {.label = "Please type [Yes/No] to confirm:", .check = check}),
                     "yes");
  }

  // Those of the edited file, or null.
  const configuration::FileFormatConfig* format() const {
    return configuration::ResolveConfigFormat(context.configs, config_file);
  }
  const configuration::ParametersDefinition* definition() const {
    return configuration::FindParametersDefinition(context.parameters_defs, config_file);
  }
};

}  // namespace

cli::CommandPtr NewEditConfigureCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "edit-config NAME [--components=component-name] [--config-spec=config-spec-name] "
             "[--config-file=config-file]",
      .summary = "Edit the config file of the component.",
      .example = R"(
          # update mysql max_connections, cluster name is mycluster
          quarx cluster edit-config mycluster)",
  });
  // Lives as long as the command, which the callback's reference needs. The callback completes the
  // options first and then runs them.
  auto& options = command->Own<EditConfigOptions>(factory, streams);
  options.BuildReconfigureCommonFlags(*command);
  command->flags().Bool("enable-delete", options.enable_delete,
                        "Boolean flag to enable delete configuration. Default with false.");
  command->OnRun([&options](const Strings& args) {
    options.Complete(args);
    options.Run();
  });
  return command;
}

}  // namespace quarx::cmd::cluster::config
