/*
 * Waits for add-ons to be enabled, marks them to be kept, or disables them. Both waits run through
 * `AwaitAddons`, which is told the direction by a `WaitPlan` and watches a map owned by its
 * caller. The `refresh` callback writes to that same map before each check, so the spinner, the
 * verdict and the closing report all rest on the state read last. Disabling patches the add-ons
 * first and then waits only for those it patched.
 */
#include "src/platform/addons.h"

#include "lib/base/log.h"
#include "src/platform/addon_report.h"
#include "src/platform/names.h"
#include "src/platform/steps.h"
#include "src/spinner/spinner.h"
#include "src/types/labels.h"
#include "src/util/errors.h"
#include "src/util/lookups.h"

namespace quarx::platform {
namespace {

namespace api = extensions::v1alpha1;
using api::Addon;
using spinner::SpinnerMsg;

constexpr char kResourcePolicyKeep[] = "keep";

// What differs between the two directions of the wait: `awaited` names for `WaitFor` what is being
// waited for, and `failure` is the error once an add-on is in the failed phase.
struct WaitPlan {
  AddonGoal goal;
  const char* heading;
  const char* awaited;
  const char* failure;
};

constexpr WaitPlan kEnabling{.goal = AddonGoal::kEnabled,
                             .heading = "Wait for addons to be enabled",
                             .awaited = "the addons to be enabled",
                             .failure = "some addons are failed to be enabled"};

constexpr WaitPlan kDisabling{.goal = AddonGoal::kDisabled,
                              .heading = "Wait for addons to be disabled",
                              .awaited = "the addons to be disabled",
                              .failure = "some addons are failed to disabled"};

// None while the kind is not served.
Array ListAddons(const kube::Client& client, std::string selector = {}) {
  Array addons;
  util::IgnoreNotFound([&] { addons = client.List(types::kAddons, "", {.label_selector = selector}); });
  return addons;
}

// Shows the add-ons on the spinner until they have reached the goal. `refresh` brings them up to date.
void AwaitAddons(const Options& options, const WaitPlan& plan, spinner::Spinner& spinner,
                 const Addons& addons, const std::function<void()>& refresh) {
  // Kept outside the wait, so that `leave_message` can leave the last state shown on the screen,
  // whether the wait succeeds or throws.
  std::string message = SpinnerMsg(plan.heading);
  const auto leave_message = [&] {
    spinner.SetFinalMsg(term::ShownLines::Verbatim(message));
    spinner.Done("");
    options.streams.out << "\n";
  };
  try {
    const SignalGuard cancellation(OnSignal::kCancel);
    WaitFor(plan.awaited, options.timeout, [&] {
      refresh();
      // `CheckAddons` reports an empty map as both all enabled and all disabled, which would end
      // the wait before any add-on had been seen.
      if (addons.empty()) return false;
      const AddonStatus status = CheckAddons(addons, plan.goal);
      // CheckAddons has cleaned the add-ons' lines and styled their statuses.
      message = SpinnerMsg(fmt::format("{}\n  {}", plan.heading, status.output_msg));
      spinner.SetMessage(term::ShownLines::Verbatim(message));
      // Thrown only after the message has been updated, so the text left behind shows the failed
      // phase.
      if (status.has_failed) throw Error(plan.failure);
      return plan.goal == AddonGoal::kEnabled ? status.all_enabled : status.all_disabled;
    });
    ThrowIfCancelled();
  } catch (const Error&) {
    // The spinner is finished first, so that the report is written below its last text.
    leave_message();
    PrintAddonMsg(options.streams.out, addons, plan.goal);
    throw;
  }
  leave_message();
}

bool HasNoOwnAddons(const kube::Client& client) {
  try {
    return client.List(types::kAddons, "", {.label_selector = kReleaseSelector}).empty();
  } catch (const Error& error) {
    // The wait asks again, and reports a failure that lasts.
    log::V(1, "failed to list the addons: {}", error);
    return false;
  }
}

void LogProgress(const Addon& addon) {
  if (addon.status.phase == api::kAddonPhaseEnabled) return;
  log::V(1, "Addon {} is not enabled yet, status {}", addon.metadata.name, addon.status.phase);
  if (addon.status.phase != api::kAddonPhaseFailed) return;
  log::V(1, "Addon {} failed:", addon.metadata.name);
  for (const kube::Condition& condition : addon.status.conditions) {
    log::V(1, "  {}: {}", condition.reason, condition.message);
  }
}

void CollectEnablingAddons(const kube::Client& client, Addons& addons) {
  const Array objects = ListAddons(client, kReleaseSelector);
  if (objects.empty()) log::V(1, "No Addons found");
  for (const Addon& addon : data::DecodeEach<Addon>(objects)) {
    // The API server counts generations from 1, so 0 means that no controller has recorded a
    // status for this add-on yet. It is left out of the map until one has.
    if (addon.status.observedGeneration == 0) {
      log::V(1, "Addon {} is not observed yet", addon.metadata.name);
    } else if (GetEnabled(addon.spec.install)) {
      LogProgress(addon);
      // Entries are added or replaced but never removed, so the map grows over successive
      // refreshes.
      addons[addon.metadata.name] = addon;
    }
  }
}

// Goes on past an add-on that fails, and then throws all failures together.
void ForEachAddon(const kube::Client& client, const std::function<void(const Addon&)>& visit) {
  std::vector<Error> errors;
  // Collects a failure instead of letting it out, so that one object that cannot be decoded or
  // visited does not cost the others their turn. If the listing itself fails, `objects` stays
  // empty and the loop has nothing to do.
  const auto attempt = [&](std::string_view complaint, const std::function<void()>& step) {
    if (const std::optional<Error> failure = util::FailureOf(step)) {
      log::V(1, "{} {}", complaint, *failure);
      util::AppendErrIgnoreNotFound(errors, *failure);
    }
  };
  Array objects;
  attempt("Failed to get Dorvane addons", [&] { objects = ListAddons(client); });
  for (const Value& object : objects) {
    std::optional<Addon> addon;
    attempt("Failed to convert Dorvane addon", [&] { addon = data::Decode<Addon>(object); });
    if (addon) attempt("Failed to uninstall Dorvane addon " + addon->metadata.name, [&] { visit(*addon); });
  }
  ThrowIfAny(errors);
}

void DisableAddon(const kube::Client& client, const Addon& addon) {
  log::V(1, "Uninstall {}, status {}", addon.metadata.name, addon.status.phase);
  // Only this one field is sent, so changes made elsewhere in the add-on meanwhile are not
  // overwritten. A JSON patch can replace only a path that exists.
  const Value patch =
      Array(1, Object{{"op", "replace"}, {"path", "/spec/install/enabled"}, {"value", false}});
  client.Patch(types::kAddons, "", addon.metadata.name, kube::PatchType::kJson, patch);
}

Addons DisableEnabledAddons(const kube::Client& client) {
  const SignalGuard cancellation(OnSignal::kCancel);
  Addons disabled;
  ForEachAddon(client, [&](const Addon& addon) {
    if (IsDisabled(addon.spec.install)) return;
    DisableAddon(client, addon);
    // Reached only if the patch succeeded. The copy was read before the patch, so it still has the
    // old phase and settings; without a wait, `UninstallAddons` returns it like that.
    disabled[addon.metadata.name] = addon;
  });
  ThrowIfCancelled();
  return disabled;
}

void Refresh(const kube::Client& client, Addons& addons) {
  ForEachAddon(client, [&](const Addon& addon) {
    // Add-ons that were not disabled by this run are passed over, as the wait must not depend on
    // them.
    if (addons.contains(addon.metadata.name)) addons[addon.metadata.name] = addon;
  });
}

}  // namespace

void WaitAddonsEnabled(const Options& options) {
  if (!options.wait || !options.wait_addons) return;
  // The wait takes an empty map for "not yet", so without this check a platform that has no
  // add-ons would wait until the timeout.
  if (HasNoOwnAddons(options.client())) {
    log::V(1, "No Addons found");
    return;
  }
  spinner::Spinner spinner(options.streams.out, SpinnerMsg(kEnabling.heading));
  Addons addons;
  AwaitAddons(options, kEnabling, spinner, addons, [&] { CollectEnablingAddons(options.client(), addons); });
}

void KeepAddons(const kube::Client& client) {
  log::V(1, "start to keep addons");
  for (kube::ApiObject& addon : data::DecodeEach<kube::ApiObject>(ListAddons(client, kReleaseSelector))) {
    kube::ObjectMeta& metadata = addon.metadata;
    // A reference into the annotations: assigning to it below also changes the map from which the
    // patch is built.
    std::string& policy = metadata.annotations[types::kHelmResourcePolicyAnnotation];
    // An add-on that is already being deleted cannot be kept any more, and one that is already
    // marked needs no request.
    if (!metadata.deletionTimestamp.IsZero() || policy == kResourcePolicyKeep) continue;
    log::V(1, "keep addon: {}", metadata.name);
    policy = kResourcePolicyKeep;
    Value patch;
    data::Set(patch, {"metadata", "annotations"}, data::ToObject(metadata.annotations));
    // A merge patch leaves alone whatever it does not name, so the rest of the add-on stays as
    // stored.
    client.Patch(types::kAddons, "", metadata.name, kube::PatchType::kMerge, patch);
  }
}

std::vector<Addon> UninstallAddons(const Options& options) {
  spinner::Spinner spinner(options.streams.out,
                           SpinnerMsg(options.wait ? kDisabling.heading : "Uninstall Dorvane addons"));
  Addons addons = DisableEnabledAddons(options.client());
  // With nothing disabled there is nothing to wait for, and `AwaitAddons` would never find an
  // empty map finished.
  if (options.wait && !addons.empty()) {
    AwaitAddons(options, kDisabling, spinner, addons, [&] { Refresh(options.client(), addons); });
  } else {
    spinner.Success();
  }

  std::vector<Addon> disabled;
  // The add-ons are moved out, so the map must not be read after this loop.
  for (auto& [name, addon] : addons) disabled.push_back(std::move(addon));
  return disabled;
}

}  // namespace quarx::platform
