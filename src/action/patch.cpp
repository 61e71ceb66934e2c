#include "src/action/patch.h"

#include "lib/data/patch.h"
#include "lib/kube/selection.h"
#include "src/action/edit.h"

namespace quarx::action {
namespace {

Value MetadataAndSpec(const Value& object) {
  Object parts;
  for (const std::string_view key : {"metadata", "spec"}) {
    if (const Value* part = data::Find(object, {key})) parts[key] = *part;
  }
  return parts;
}

// A merge patch leaves alone the keys that it does not name, so a removal has to be spelled as a null.
void AddRemovals(const Value& before, Value& patch) {
  if (!patch.is_object()) return;
  for (const auto& [key, old_value] : data::GetObject(before)) {
    if (Value* kept = patch.get_object().if_contains(key)) {
      AddRemovals(old_value, *kept);
    } else {
      patch.get_object().emplace(key, nullptr);
    }
  }
}

// The work on one object.
class Patcher {
 public:
  Patcher(const PatchOptions& options, const Value& object)
      : options_(options),
        object_(object),
        namespace_(data::GetString(object, {"metadata", "namespace"})),
        name_(data::GetString(object, {"metadata", "name"})) {}

  Value Apply(const Value& patch) const {
    if (options_.dry_run_strategy == DryRunStrategy::kClient) return data::ApplyMergePatch(object_, patch);
    Value patched = Send(patch);
    return options_.edit_before_update ? Send(PatchFromEditor(patched)) : patched;
  }

 private:
  std::string Failing(std::string_view verb) const {
    return fmt::format("unable to {} {} {}/{}", verb, options_.resource.kind, namespace_, name_);
  }

  Value Send(const Value& patch) const {
    constexpr kube::PatchType kType = kube::PatchType::kMerge;
    try {
      return options_.factory.client().Patch(options_.resource, namespace_, name_, kType, patch,
                                             {.dry_run = options_.dry_run_strategy == DryRunStrategy::kServer,
                                              .strict = true,
                                              .subresource = options_.subresource});
    } catch (const Error& error) {
      if (!kube::IsUnsupportedMediaType(error)) throw error.Wrap(Failing("update"));
      throw error.Wrap("{} is not supported by {}", MediaType(kType), options_.resource.gvk().String());
    }
  }

  Value PatchFromEditor(const Value& object) const {
    const Value shown = EditableForm(object);
    Value edited = shown;
    WithContext(Failing("edit"), [&] {
      CustomEditOptions{options_.factory, options_.streams, EditMethod::kPatched}.Run(edited);
    });
    Value patch = MetadataAndSpec(edited);
    AddRemovals(MetadataAndSpec(shown), patch);
    return patch;
  }

  const PatchOptions& options_;
  const Value& object_;
  std::string namespace_;
  std::string name_;
};

std::string Outcome(const PatchOptions& options, const Value& before, const Value& after) {
  const OutputOperation& words = options.output_operation;
  std::string outcome = data::Equal(before, after) ? words.unchanged : words.changed;
  if (options.dry_run_strategy == DryRunStrategy::kClient) outcome += " (dry run)";
  if (options.dry_run_strategy == DryRunStrategy::kServer) outcome += " (server dry run)";
  return outcome;
}

void AddPrintFlags(cli::FlagSet& flags, kube::PrintFlags& print) {
  flags
      .String("output", print.output,
              fmt::format("Output format. One of: ({}).", Join(kube::OutputFormats(), ", ")))
      .Short('o')
      .Completion(cli::CompleteChoices(kube::OutputFormats()));
  flags.String(
      "template", print.template_,
      "Template string or path to template file to use when -o=go-template, -o=go-template-file. The "
      "template format is golang templates [http://golang.org/pkg/text/template/#pkg-overview].");
  flags.Bool(
      "allow-missing-template-keys", print.allow_missing_template_keys,
      "If true, ignore any errors in templates when a field or map key is missing in the template. Only "
      "applies to golang and jsonpath output formats.");
  flags.Bool("show-managed-fields", print.show_managed_fields,
             "If true, keep the managedFields when printing objects in JSON or YAML format.");
}

}  // namespace

void PatchOptions::AddFlags(cli::Command& command) {
  cli::FlagSet& flags = command.flags();
  AddPrintFlags(flags, print_flags);
  AddDryRunFlag(flags, dry_run);
  flags.Bool("edit", edit_before_update, "Edit the API resource");
}

void PatchOptions::Complete() { dry_run_strategy = ReadDryRunFlag(dry_run); }

void PatchOptions::Run(const Value& patch) {
  Complete();
  if (names.empty()) throw Error("missing {} name", resource.plural);
  if (patch.is_null()) throw Error("the contents of the patch is empty");
  // Made first, so that a mistyped output format fails before anything has changed.
  kube::ObjectPrinter printer(print_flags);

  const kube::Selection selection{
      .resource = resource, .namespace_ = factory.Namespace(), .names = names, .subresource = subresource};
  ThrowIfAny(kube::VisitObjects(factory.client(), selection, [&](const Value& object) {
    const Value patched = Patcher(*this, object).Apply(patch);
    printer.Print(streams.out, patched, Outcome(*this, object, patched));
  }));
}

}  // namespace quarx::action
