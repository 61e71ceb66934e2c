#include "src/action/edit.h"

#include <algorithm>

#include "lib/base/files.h"
#include "lib/data/diff.h"
#include "lib/data/yaml.h"
#include "lib/kube/openapi.h"
#include "lib/term/editor.h"
#include "lib/term/prompt.h"
#include "src/printer/diff.h"
#include "src/printer/printer.h"

namespace quarx::action {
namespace {

bool HasContent(std::string_view text) {
  return std::ranges::any_of(SplitLines(text), [](const std::string& line) {
    const std::string_view trimmed = Trim(line);
    return !trimmed.empty() && !trimmed.starts_with('#');
  });
}

Value ParseObject(std::string_view text) {
  std::vector<Value> documents = data::ParseYamlDocuments(text);
  if (documents.size() != 1 || !documents.front().is_object()) throw Error("expected exactly one object");
  return std::move(documents.front());
}

void Cancel(const term::Streams& streams, const term::EditedText& edited, std::string_view reason) {
  RemoveAll(edited.path);
  Print(streams.err, "Edit cancelled, {}.\n", reason);
}

std::string AskForAnswer(const term::Streams& streams) {
  try {
    return term::Ask(streams, {.label = "Enter a value:", .valid_style = term::kRed});
  } catch (const Error&) {
    // The interrupt key and the end of input are ways of saying no.
    return "";
  }
}

void ConfirmToContinue(const term::Streams& streams) {
  printer::Warning(streams.out,
                   "Above resource will be created or changed, do you want to continue to create or change "
                   "this resource?\n  Only 'yes' will be accepted to confirm.\n\n");
  if (AskForAnswer(streams) == "yes") return;
  streams.out << "\nCancel resource creation.\n";
  throw SilentExitError();
}

}  // namespace

Value EditableForm(Value object) {
  data::Remove(object, {"metadata", "managedFields"});
  return object;
}

void CustomEditOptions::Run(Value& object) const {
  if (std::optional<Value> edited = Edit(object)) object = std::move(*edited);
}

std::optional<Value> CustomEditOptions::Edit(const Value& object,
                                             const std::function<void(const Value&)>& check) const {
  const std::string printed = data::ToYaml(EditableForm(object));
  const term::EditedText edited = [&] {
    try {
      return term::EditText(printed, term::DefaultEditPrefix(), ".yaml");
    } catch (const Error& error) {
      // An editor that a signal stopped was launched all right.
      if (error.Is<Interrupted>()) throw;
      throw error.Wrap("failed to lanch editor");
    }
  }();
  if (!HasContent(edited.text)) {
    Cancel(streams, edited, "saved file was empty");
    if (emptied == EmptiedFile::kKeeps) return std::nullopt;
    throw SilentExitError();
  }
  WithContext("the edited file failed validation",
              [&] { kube::ValidateStrictly(factory.client(), edited.text); });

  Value result = WithContext("failed to decode edited object", [&] {
    Value parsed = ParseObject(edited.text);
    if (check) check(parsed);
    return parsed;
  });
  if (data::Equal(result, data::ParseYaml(printed))) {
    Cancel(streams, edited, "no changes made");
    return std::nullopt;
  }

  if (method == EditMethod::kCreate) {
    streams.out << data::ToYaml(EditableForm(result));
  } else {
    printer::DisplayDiffWithColor(
        streams.out, data::UnifiedDiff(printed, edited.text, {.from = "Original", .to = "Current"}));
  }
  ConfirmToContinue(streams);
  return result;
}

}  // namespace quarx::action
