/*
 * Checks that the platform may be removed, then removes its parts in order and gathers what went
 * wrong. The checks settle two fields that the removal relies on: whether another installation
 * shares the cluster, and the namespace, where an empty one means that no release was located. The
 * removal runs on one object that holds the errors, the first interruption and the titles of
 * unfinished steps. Its steps record failures there instead of throwing, except the add-on step,
 * so the final call that throws them has to come after the last step.
 */
#include "src/platform/uninstall.h"

#include <algorithm>

#include "lib/base/signals.h"
#include "lib/kube/status.h"
#include "lib/net/http.h"
#include "src/platform/addons.h"
#include "src/platform/names.h"
#include "src/platform/objects.h"
#include "src/platform/steps.h"
#include "src/printer/printer.h"
#include "src/util/errors.h"
#include "src/util/helm/install.h"
#include "src/util/helm/repo.h"
#include "src/util/installation.h"
#include "src/util/lookups.h"
#include "src/util/prompt.h"
#include "src/util/version.h"

namespace quarx::platform {
namespace {

constexpr std::string_view kConfirmation = "uninstall-dorvane";

void ConfirmUninstall(const term::Streams& streams) {
  util::Confirm({std::string(kConfirmation)}, streams, {},
                fmt::format("Please type \"{}\" to confirm:", kConfirmation));
}

// Lists both kinds across all namespaces and names what it finds in one error, a line for each
// kind. A kind that the cluster answers "not found" for counts as having no objects, while any
// other failure of the listing ends the check.
void CheckResources(const kube::Client& client) {
  std::string lines;
  for (const kube::Resource& resource : {types::kClusters, types::kBackups}) {
    Strings names;
    util::IgnoreNotFound([&] {
      for (const auto& object : client.List<kube::ApiObject>(resource, "")) {
        names.push_back(object.metadata.name);
      }
    });
    if (!names.empty()) lines += fmt::format("  {}: {}\n", resource.plural, Join(names, " "));
  }
  if (lines.empty()) return;
  throw Error("failed to uninstall, the following resources need to be removed first\n{}", lines);
}

std::string LocateRelease(const UninstallOptions& options) {
  std::ostream& out = options.streams.out;
  const util::DorvaneNamespace found = util::GetDorvaneNamespace(options.client(), options.namespace_);
  if (!found.error) return found.name;
  // Only an answer shows that there is no release.
  if (found.error->Is<kube::Status>() || found.error->Is<net::ConnectionFailure>()) throw *found.error;

  printer::Warning(out, "failed to locate Dorvane meta, will clean up all Dorvane resources.\n");
  if (!options.quiet) {
    Print(out,
          "to find out the namespace where Dorvane is installed, please use:\n\t'quarx dorvane status'\n"
          "to uninstall Dorvane completely, please use:\n\t{}\n",
          options.Command("quarx dorvane uninstall -n <namespace>").Quoted("`"));
  }
  // Thrown only now, so that the warning and the hints above are printed first. Any other lookup
  // error yields the empty namespace.
  if (util::IsTargetError(*found.error, util::ErrorType::kFatal)) throw *found.error;
  return "";
}

// Something already gone counts as removed, which lets a repeated uninstall pass over what an
// earlier run has finished.
void RemoveUnlessGone(const std::function<void()>& remove) {
  try {
    remove();
  } catch (const Error& error) {
    if (!kube::IsNotFound(error) && !util::helm::ReleaseNotFound(error)) throw;
  }
}

// The steps go on past a failure, and end at a signal. Every step that did not end well is left to do, and
// after a signal the error names them and the command that does them.
class Removal {
 public:
  explicit Removal(UninstallOptions& options) : options_(options), client_(options.client()) {}

  // Its result goes to RemoveObjects. An error is rethrown even when it is no signal, so no later
  // step begins while add-ons may still be there.
  std::vector<extensions::v1alpha1::Addon> RemoveAddons() {
    try {
      return UninstallAddons(options_);
    } catch (const Error& error) {
      if (error.Is<Interrupted>()) {
        throw Interruption(error, " while the add-ons were being disabled, and nothing else was removed");
      }
      term::OutcomeStream out(options_.streams);
      Print(out, "Failed to uninstall addons, run {} to retry.\n",
            options_.Command("quarx dorvane uninstall").Quoted());
      throw;
    }
  }

  void RemoveObjects(const std::vector<extensions::v1alpha1::Addon>& addons) {
    GatheredObjects gathered;
    try {
      gathered = GetDVObjects(client_, options_.namespace_, addons);
    } catch (const Error& error) {
      if (!error.Is<Interrupted>()) throw;
      // With this set, Step begins nothing more: each later call only adds its title to the steps
      // left.
      interruption_ = error;
      // Which kinds they are is not known, so they are left as one step.
      left_.emplace_back("Remove the objects of Dorvane");
      return;
    }
    if (gathered.error) {
      printer::PrintShown(options_.streams.err, "Failed to get Dorvane objects {}\n", *gathered.error);
      // A partial result is still worked through below, but the recorded error makes the uninstall
      // end as failed even if each step succeeds.
      errors_.push_back(*gathered.error);
    }
    Step("Remove built-in custom resources", [&] { RemoveCustomResources(client_, gathered.objects); });

    // The pointers refer into the gathered map, which must stay unchanged until the loop below has
    // ended. Sorting by resource name gives the steps a fixed order.
    std::vector<const DVObjects::value_type*> kinds;
    for (const auto& kind : gathered.objects) {
      if (!IsKept(kind.first)) kinds.push_back(&kind);
    }
    std::ranges::stable_sort(kinds, {},
                             [](const auto* kind) { return std::string_view(kind->first.resource); });
    for (const auto* kind : kinds) {
      Step("Remove " + kind->first.resource, [&] { DeleteObjects(client_, kind->first, kind->second); });
    }
  }

  void RemoveRelease(std::string_view version) {
    const util::helm::InstallOpts release{.name = kReleaseName,
                                          .namespace_ = options_.namespace_,
                                          .disable_hooks = true,
                                          .force_uninstall = options_.force};
    std::optional<Error> overridden;
    // True also when Helm no longer knows the release, since that counts as gone.
    release_removed_ = Step(fmt::format("Uninstall helm release {} {}", kReleaseName, version),
                            [&] { overridden = release.Uninstall(options_.helm_cfg); });
    // A forced removal is a step that ended well, so its error is shown as a warning and does not
    // make the uninstall fail.
    if (!overridden) return;
    printer::Warning(options_.streams.err,
                     "the release was removed by force, and objects of it may remain: {}\n", *overridden);
  }

  void RemoveRepo() {
    Step(fmt::format("Remove helm repo {}", util::helm::kPlatformRepo),
         [] { util::helm::RemoveRepo(util::helm::kPlatformRepo); });
  }

  void RemoveNamespace() {
    // Becomes true when the step failed or was never begun because of a signal. It stays false
    // when the removal of the namespace was not asked for.
    namespace_left_ = !Step(fmt::format("Remove namespace {}", kDefaultNamespace),
                            [&] { DeleteNamespace(client_, kDefaultNamespace); });
  }

  void ThrowFailures() const {
    // Without a signal the collected errors are thrown together. After one, only the interruption
    // is thrown: the errors were printed as they occurred, and failed steps are among those left.
    if (!interruption_) {
      ThrowIfAny(errors_);
      return;
    }
    if (left_.empty()) throw Interruption(*interruption_, " once all its steps had ended");
    std::string steps;
    for (const std::string& step : left_) steps += fmt::format("\n  {}", step);
    throw Interruption(*interruption_, fmt::format(", and these steps are left:{}", steps));
  }

 private:
  // Claims and volumes hold data, so each kind is deleted only when its own flag asks for it.
  bool IsKept(const kube::GroupVersionResource& resource) const {
    return (resource == kube::kPersistentVolumeClaims.gvr() && !options_.remove_pvcs) ||
           (resource == kube::kPersistentVolumes.gvr() && !options_.remove_pvs);
  }

  // Whether the step ended well. After a signal none is begun.
  bool Step(std::string_view title, const std::function<void()>& remove) {
    // Set inside the action because RunStep can throw for a signal after the action has finished.
    // Such a step is done: it returns true and is not listed as left, though the interruption is
    // still recorded.
    bool ended = false;
    if (!interruption_) {
      try {
        RunStep(options_.streams.out, title, [&] {
          RemoveUnlessGone(remove);
          ended = true;
        });
        return true;
      } catch (const Error& error) {
        if (error.Is<Interrupted>()) {
          interruption_ = error;
        } else {
          Print(options_.streams.out, "  {}\n", error);
          errors_.push_back(error);
        }
      }
    }
    if (!ended) left_.emplace_back(title);
    return ended;
  }

  // "the uninstall was interrupted by SIGINT<how>", and on a line of its own "run "<command>" to finish it".
  // The command repeats the flags that decide the steps, and those that chose the cluster. Once the release
  // is gone the namespace is no longer found, and so is not removed by running it again.
  Error Interruption(const Error& cause, std::string_view how) const {
    // The cause must hold an Interrupted, which the callers make sure of before they pass it.
    const Interrupted interrupted = *cause.Find<Interrupted>();
    const std::string by = interrupted.signal != 0 ? " by " + SignalName(interrupted.signal) : "";
    std::string message = fmt::format("the uninstall was interrupted{}{}", by, how);
    Strings commands;
    // The namespace step does not count here once the release is gone. With only that step left, 1
    // > 1 is false and just the kubectl command is given; with the repo step left too, 2 > 1 holds
    // and both commands are joined by "and". While the release remains, the uninstall command
    // alone is enough.
    if (!release_removed_ || left_.size() > (namespace_left_ ? 1 : 0)) {
      commands.push_back(FinishingCommand().Quoted());
    }
    if (release_removed_ && namespace_left_) {
      commands.push_back(
          options_.Command(fmt::format("kubectl delete namespace {}", kDefaultNamespace)).Quoted());
    }
    if (!commands.empty()) {
      message += fmt::format("{}run {} to finish it", left_.empty() ? ":\n" : "\n", Join(commands, " and "));
    }
    return Error(std::move(message)).With(interrupted);
  }

  util::CommandLine FinishingCommand() const {
    std::string command = "quarx dorvane uninstall";
    // PreCheck has stored the located namespace here, so the command names it even when the user
    // gave none.
    if (!options_.namespace_.empty()) command += " -n " + ShellWord(options_.namespace_);
    const std::pair<bool, const char*> flags[] = {{options_.auto_approve, " --auto-approve"},
                                                  {options_.remove_pvcs, " --remove-pvcs"},
                                                  {options_.remove_pvs, " --remove-pvs"},
                                                  {options_.remove_namespace, " --remove-namespace"},
                                                  {!options_.wait, " --wait=false"}};
    for (const auto& [given, flag] : flags) {
      if (given) command += flag;
    }
    return options_.Command(command);
  }

  UninstallOptions& options_;
  const kube::Client& client_;
  std::vector<Error> errors_;
  std::optional<Error> interruption_;
  // Titles of the steps that failed or were not begun, in the order in which they were due.
  Strings left_;
  bool release_removed_ = false;
  bool namespace_left_ = false;
};

}  // namespace

void UninstallOptions::PreCheck() {
  if (!auto_approve) {
    printer::Warning(streams.out, "this action will remove all Dorvane resources.\n");
    ConfirmUninstall(streams);
  }
  // Has to be known before the resource check, which is skipped beside another installation.
  // There, a named namespace whose version starts with 1, such as 1.0.2, is refused.
  exist_multi_dv = util::ExistMultiDorvane(client());
  if (!exist_multi_dv) {
    CheckResources(client());
  } else if (!namespace_.empty() && util::GetDorvaneVersion(client(), namespace_).starts_with('1')) {
    throw Error("only can uninstall Dorvane 0.9 when existing multi Dorvane");
  }
  namespace_ = LocateRelease(*this);
  if (!namespace_.empty()) Print(streams.out, "Uninstall Dorvane in namespace \"{}\"\n", namespace_);
}

void UninstallOptions::Uninstall() {
  // A signal ends the work, which then says what is left of it.
  const SignalGuard cancellation(OnSignal::kCancel);
  Removal removal(*this);
  if (exist_multi_dv) {
    removal.RemoveRelease("0.9");
  } else {
    // It is read off a Deployment, which is about to go.
    const std::string version = util::GetVersionInfo(&client()).versions.platform_version;
    // The add-ons are disabled first, as the argument is evaluated before the call; if that
    // throws, no object is touched.
    removal.RemoveObjects(removal.RemoveAddons());
    removal.RemoveRelease(version);
    removal.RemoveRepo();
  }
  // Compared with the located namespace, so a release found elsewhere, or none at all, leaves the
  // default namespace alone.
  if (remove_namespace && namespace_ == kDefaultNamespace) removal.RemoveNamespace();
  removal.ThrowFailures();

  term::OutcomeStream(streams)
      << (wait ? "Uninstall Dorvane done.\n"
               : "Dorvane is uninstalling, run \"quarx dorvane status -A\" to check dorvane resources.\n");
}

}  // namespace quarx::platform
