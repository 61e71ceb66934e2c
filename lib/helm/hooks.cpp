#include "lib/helm/hooks.h"

#include <algorithm>

#include "lib/base/log.h"

namespace quarx::helm {
namespace {

constexpr std::string_view kBeforeCreation = "before-hook-creation";
constexpr std::string_view kOnSuccess = "hook-succeeded";
constexpr std::string_view kOnFailure = "hook-failed";

class HookExecution {
 public:
  HookExecution(const Cluster& cluster, ReleaseHook& hook, std::string_view event, Duration timeout)
      : cluster_(cluster), hook_(hook), event_(event), timeout_(timeout) {}

  void Run() {
    resources_ = WithContext(
        fmt::format("unable to build kubernetes object for {} hook {}", event_, hook_.manifest.path),
        [&] { return cluster_.Build(hook_.manifest.text); });
    DeleteOn(kBeforeCreation);
    // It counts as failed until it has succeeded.
    hook_.last_run = {.started_at = Timestamp(), .completed_at = Timestamp(), .phase = "Failed"};
    WithContext(fmt::format("warning: Hook {} {} failed", event_, hook_.manifest.path), [&] {
      for (Resource& resource : resources_) cluster_.Create(resource);
    });
    Await();
  }

  // A CRD is never deleted, for all its objects would go with it.
  void DeleteOn(std::string_view policy) const {
    const bool applies =
        hook_.delete_policies.empty() ? policy == kBeforeCreation : Contains(hook_.delete_policies, policy);
    if (!applies || hook_.manifest.kind == kube::kCustomResourceDefinitions.kind) return;
    cluster_.Delete(resources_);
    cluster_.WaitUntilDeleted(resources_, timeout_);
  }

 private:
  void Await() {
    try {
      cluster_.WaitUntilFinished(resources_, timeout_);
    } catch (const Error& error) {
      hook_.last_run.completed_at = Timestamp();
      if (!error.Is<Interrupted>()) DeleteFailed();
      throw;
    }
    hook_.last_run.completed_at = Timestamp();
    hook_.last_run.phase = "Succeeded";
  }

  // The hook's own failure is the one to report.
  void DeleteFailed() const {
    try {
      DeleteOn(kOnFailure);
    } catch (const Error& error) {
      log::Warning("Failed to delete the hook {}: {}", hook_.manifest.path, error);
    }
  }

  const Cluster& cluster_;
  ReleaseHook& hook_;
  std::string_view event_;
  Duration timeout_;
  Resources resources_;
};

}  // namespace

void RunHooks(const Cluster& cluster, Release& release, std::string_view event, Duration timeout) {
  std::vector<ReleaseHook*> hooks;
  for (ReleaseHook& hook : release.hooks) {
    if (Contains(hook.events, event)) hooks.push_back(&hook);
  }
  std::ranges::stable_sort(
      hooks, {}, [](const ReleaseHook* hook) { return std::tie(hook->weight, hook->manifest.name); });

  std::vector<HookExecution> executions;
  for (ReleaseHook* hook : hooks) executions.emplace_back(cluster, *hook, event, timeout).Run();
  // Only now, and from the last to the first: a job may need the service account that an earlier hook made.
  std::for_each(executions.rbegin(), executions.rend(),
                [](const HookExecution& done) { done.DeleteOn(kOnSuccess); });
}

}  // namespace quarx::helm
