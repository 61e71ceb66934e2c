#include "src/action/create.h"

#include "lib/base/format.h"
#include "lib/cue/cue.h"
#include "lib/kube/printer.h"
#include "src/action/edit.h"
#include "src/assets/assets.h"
#include "src/printer/printer.h"

namespace quarx::action {
namespace {

// Its failure is only mentioned, since that of the creation is the one to report.
void CleanUp(const CreateOptions& create) {
  if (!create.create_dependencies || !create.clean_up) return;
  try {
    create.clean_up();
  } catch (const Error& error) {
    printer::PrintShown(create.streams.err, "Failed to clean up denpendencies: {}\n", error);
  }
}

Value Send(const CreateOptions& create, const Value& object, const kube::WriteOptions& options) {
  if (create.create_dependencies) create.create_dependencies(options);
  try {
    const std::string ns = create.resource.namespaced() ? create.namespace_ : "";
    return create.factory.client().Create(create.resource, ns, object, options);
  } catch (const Error& error) {
    if (!kube::IsAlreadyExists(error)) CleanUp(create);
    throw;
  }
}

}  // namespace

void CreateOptions::AddCommonFlags(cli::Command& command) {
  cli::FlagSet& flags = command.flags();
  flags
      .String(
          "dry-run", dry_run,
          "Must be \"client\", or \"server\". If with client strategy, only print the object that would be "
          "sent, and no data is actually sent. If with server strategy, submit the server-side request, "
          "but no data is persistent.")
      .WhenBare(kBareDryRun)
      .Restricted();
  flags.Bool("edit", edit_before_create, "Edit the API resource before creating");
  printer::AddOutputFlagForCreate(flags, format);
}

void CreateOptions::Complete(const Strings& args) {
  if (namespace_.empty()) namespace_ = factory.Namespace();
  if (!args.empty()) name = args.front();
}

void CreateOptions::Run(Object options) { Create(Render(std::move(options))); }

Value CreateOptions::Render(Object options) const {
  options["namespace"] = namespace_;
  options["name"] = name;
  return cue::Compile(assets::Read("template/" + cue_template_name))
      .Fill({"options"}, Value(std::move(options)))
      .Lookup({"content"})
      .Export();
}

void CreateOptions::Create(Value object) {
  if (pre_create) pre_create(object);
  if (edit_before_create) CustomEditOptions{factory, streams, EditMethod::kCreate}.Run(object);

  const DryRunStrategy strategy = GetDryRunStrategy();
  if (strategy == DryRunStrategy::kClient) return PrintObject(object);
  const Value created = Send(*this, object, {.dry_run = strategy == DryRunStrategy::kServer});
  if (strategy == DryRunStrategy::kServer) return PrintObject(created);

  name = data::GetString(created, {"metadata", "name"});
  if (quiet) return;
  if (custom_output) return custom_output();
  Print(streams.out, "{} {} created\n", data::GetString(created, {"kind"}), name);
}

DryRunStrategy CreateOptions::GetDryRunStrategy() const {
  if (dry_run.empty() || dry_run == "none") return DryRunStrategy::kNone;
  if (dry_run == "client" || dry_run == kBareDryRun) return DryRunStrategy::kClient;
  if (dry_run == "server") return DryRunStrategy::kServer;
  throw Error(R"(invalid dry-run value ({}). Must be "none", "server", or "client")", dry_run);
}

std::ostream& CreateOptions::ProgressStream() const {
  return GetDryRunStrategy() == DryRunStrategy::kNone ? streams.out : streams.err;
}

void CreateOptions::CheckFormat() const {
  if (IsHumanReadable(format)) throw kube::NoCompatiblePrinterError(String(format), {"JSON", "YAML"});
}

void CreateOptions::PrintObject(const Value& object) const {
  CheckFormat();
  kube::ObjectPrinter({.output = std::string(String(format)), .show_managed_fields = true})
      .Print(streams.out, object);
}

}  // namespace quarx::action
