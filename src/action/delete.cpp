#include "src/action/delete.h"

#include "lib/base/format.h"
#include "lib/kube/rest.h"
#include "lib/kube/selection.h"
#include "lib/term/color.h"
#include "src/action/selection_flags.h"
#include "src/util/prompt.h"

namespace quarx::action {
namespace {

struct Target {
  std::string namespace_;
  std::string name;
  // Null until it has been fetched.
  Value object;
};

// Nothing leaves it to the server.
std::optional<int64_t> ResolveGracePeriod(const DeleteOptions& options) {
  if (options.force && options.grace_period > 0) {
    throw Error("--force and --grace-period greater than 0 cannot be specified together");
  }
  if (options.force && options.grace_period == 0) {
    options.streams.err << "warning: Immediate deletion does not wait for confirmation that the running "
                           "resource has been terminated.\n";
  }
  if (options.now) {
    if (options.grace_period != -1) throw Error("--now and --grace-period cannot be specified together");
    return 1;
  }
  if (options.force) return 0;
  if (options.grace_period < 0) return std::nullopt;
  return std::max<int64_t>(options.grace_period, 1);
}

void ValidateSelection(const DeleteOptions& options) {
  kube::RequireNames(options.names);
  const bool by_selector = !options.label_selector.empty();
  if (options.names.empty()) {
    if (!by_selector) throw Error("no name was specified. one of names, label selector must be provided");
    return;
  }
  if (by_selector) throw Error("name cannot be provided when a selector is specified");
  if (options.all_namespaces) throw Error("a resource cannot be retrieved by name across all namespaces");
}

// The selector is evaluated this once, so that what is deleted is what was confirmed.
std::vector<Target> FindTargets(const DeleteOptions& options) {
  const kube::Selection selection{.resource = options.resource,
                                  .namespace_ = options.factory.Namespace(),
                                  .all_namespaces = options.all_namespaces,
                                  .label_selector = options.label_selector};
  std::vector<Target> targets;
  for (const std::string& name : options.names) targets.push_back({selection.RequestNamespace(), name});
  if (!targets.empty()) return targets;

  ThrowIfAny(kube::VisitObjects(options.factory.client(), selection, [&](Value object) {
    targets.push_back({data::GetString(object, {"metadata", "namespace"}),
                       data::GetString(object, {"metadata", "name"}), std::move(object)});
  }));
  return targets;
}

void Confirm(const DeleteOptions& options, const std::vector<Target>& targets) {
  Strings names = options.confirmed_names;
  if (names.empty() || !options.label_selector.empty()) {
    for (const Target& target : targets) names.push_back(target.name);
  }
  const std::string message = fmt::format("{} to be deleted:[{}]", options.resource.plural,
                                          term::StyledShownText(term::kBoldRed, Join(names, " ")));
  util::Confirm(std::move(names), options.streams, term::ShownLines::Verbatim(message));
}

void Delete(const DeleteOptions& options, Target& target, std::optional<int64_t> grace_period) {
  const kube::Client& client = options.factory.client();
  if (options.pre_delete_hook) {
    if (target.object.is_null()) target.object = client.Get(options.resource, target.namespace_, target.name);
    options.pre_delete_hook(target.object);
  }
  // The UID spares an object that has taken the name since, which neither the user nor the hook has seen.
  client.Delete(
      options.resource, target.namespace_, target.name,
      {.grace_period_seconds = grace_period, .uid = data::GetString(target.object, {"metadata", "uid"})});
  if (options.post_delete_hook) options.post_delete_hook(target.object);
  Print(options.streams.out, "{} {} deleted\n", options.resource.kind, target.name);
}

}  // namespace

void DeleteOptions::AddFlags(cli::Command& command) {
  cli::FlagSet& flags = command.flags();
  AddAllNamespacesFlag(flags, all_namespaces);
  AddSelectorFlag(flags, label_selector);
  flags.Bool(
      "force", force,
      "If true, immediately remove resources from API and bypass graceful deletion. Note that immediate "
      "deletion of some resources may result in inconsistency or data loss and requires confirmation.");
  flags.Bool("now", now,
             "If true, resources are signaled for immediate shutdown (same as --grace-period=1).");
  grace_period = -1;
  flags.Int(
      "grace-period", grace_period,
      "Period of time in seconds given to the resource to terminate gracefully. Ignored if negative. Set "
      "to 1 for immediate shutdown. Can only be set to 0 when --force is true (force deletion).");
  flags.Bool("auto-approve", auto_approve, "Skip interactive approval before deleting");
}

void DeleteOptions::Run() const {
  const std::optional<int64_t> grace_period_seconds = ResolveGracePeriod(*this);
  ValidateSelection(*this);
  std::vector<Target> targets = FindTargets(*this);
  if (!auto_approve) Confirm(*this, targets);
  if (targets.empty()) Print(streams.out, "No {} found\n", resource.plural);

  std::vector<Error> errors;
  for (Target& target : targets) {
    try {
      Delete(*this, target, grace_period_seconds);
    } catch (const Error& error) {
      if (error.Is<Interrupted>()) throw;
      errors.push_back(error);
    }
  }
  ThrowIfAny(errors);
}

}  // namespace quarx::action
