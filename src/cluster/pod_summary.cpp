/*
 * Reduces a pod to one status text and to one set of requests and limits. The status comes from
 * the first source that has an answer: deletion, then init containers, then regular containers,
 * then the pod's own conditions, reason and phase. Resources are found by walking the init
 * containers in their start order, once for limits and once for requests, before the overhead is
 * added.
 */
#include "src/cluster/pod_summary.h"

#include <algorithm>
#include <optional>

#include "lib/base/format.h"

namespace quarx::cluster {
namespace {

using kube::ResourceList;

std::string TerminationText(const kube::ContainerStateTerminated& end) {
  if (!end.reason.empty()) return end.reason;
  // Without a reason, signal 9 gives "Signal:9"; without a signal either, exit code 1 gives
  // "ExitCode:1".
  return end.signal != 0 ? fmt::format("Signal:{}", end.signal) : fmt::format("ExitCode:{}", end.exitCode);
}

// The result points into `state` and must not outlive it.
std::string_view WaitingReason(const kube::ContainerState& state) {
  return state.waiting ? state.waiting->reason : std::string_view();
}

// Nothing once all init containers have succeeded.
std::optional<std::string> InitProgress(const kube::Pod& pod) {
  size_t done = 0;
  for (const kube::ContainerStatus& container : pod.status.initContainerStatuses) {
    if (const auto& end = container.state.terminated) {
      if (end->exitCode != 0) return TerminationText(*end);
      ++done;
      continue;
    }
    const std::string_view reason = WaitingReason(container.state);
    // PodInitializing is the ordinary wait for a turn, so the count below says more. Another
    // reason, such as CrashLoopBackOff, is shown in place of the count.
    if (!reason.empty() && reason != "PodInitializing") return std::string(reason);
    // With three init containers, the first ended with code 0 and the second running, this gives
    // "1/3".
    return fmt::format("{}/{}", done, pod.spec.initContainers.size());
  }
  return std::nullopt;
}

// Of the first container that has ended, or that waits for a reason.
std::optional<std::string> ContainerReason(const kube::PodStatus& status) {
  for (const kube::ContainerStatus& container : status.containerStatuses) {
    if (!WaitingReason(container.state).empty()) return container.state.waiting->reason;
    if (container.state.terminated) return TerminationText(*container.state.terminated);
  }
  return std::nullopt;
}

std::string PodReason(const kube::PodStatus& status) {
  constexpr char kGated[] = "SchedulingGated";
  for (const kube::Condition& condition : status.conditions) {
    if (condition.type == "PodScheduled" && condition.reason == kGated) return kGated;
  }
  return status.reason.empty() ? status.phase : status.reason;
}

bool IsServing(const kube::ContainerStatus& container) { return container.ready && container.state.running; }

void Add(ResourceList& total, const ResourceList& more) {
  for (const auto& [name, amount] : more) total[name] += amount;
}

void RaiseTo(ResourceList& total, const ResourceList& least) {
  for (const auto& [name, amount] : least) total[name] = std::max(total[name], amount);
}

// Such an init container keeps running beside all that start after it.
bool IsSidecar(const kube::Container& container) {
  const Value* policy = container.other_keys.if_contains("restartPolicy");
  return policy != nullptr && data::GetString(*policy) == "Always";
}

// The result is the larger of the startup peak and the steady sum, for each resource on its own.
// Take a sidecar of 100m cpu, then an init container of 500m, then an app container of 200m:
// startup peaks at 600m, the steady sum is 300m, and the result is 600m. With the two init
// containers swapped, startup peaks at 500m.
ResourceList Peak(const kube::PodSpec& spec, ResourceList kube::ResourceRequirements::*side) {
  ResourceList running;
  ResourceList starting;
  for (const kube::Container& container : spec.initContainers) {
    ResourceList step = running;
    Add(step, container.resources.*side);
    RaiseTo(starting, step);
    // An ordinary init container ends before the next one starts, so its share is not carried on.
    if (IsSidecar(container)) running = std::move(step);
  }
  for (const kube::Container& container : spec.containers) Add(running, container.resources.*side);
  RaiseTo(running, starting);
  return running;
}

}  // namespace

std::string GetPodPhase(const kube::Pod& pod) {
  const kube::PodStatus& status = pod.status;
  if (!pod.metadata.deletionTimestamp.IsZero()) {
    return status.reason == "NodeLost" ? "Unknown" : "Terminating";
  }
  if (const std::optional<std::string> progress = InitProgress(pod)) return "Init:" + *progress;

  const std::string text = ContainerReason(status).value_or(PodReason(status));
  // One container may have completed while another still serves. "Completed" would then mislead,
  // and the pod's Ready condition decides instead.
  if (text != "Completed" || std::ranges::none_of(status.containerStatuses, IsServing)) return text;
  return kube::IsConditionTrue(status.conditions, kube::kPodReady) ? kube::kPodRunning : "NotReady";
}

kube::ResourceRequirements PodRequestsAndLimits(const kube::Pod& pod) {
  kube::ResourceRequirements total{.limits = Peak(pod.spec, &kube::ResourceRequirements::limits),
                                   .requests = Peak(pod.spec, &kube::ResourceRequirements::requests)};
  const Value* overhead = pod.spec.other_keys.if_contains("overhead");
  if (overhead == nullptr) return total;
  for (const auto& [key, value] : data::GetObject(*overhead)) {
    const std::string name(key);
    const kube::Quantity amount = kube::Quantity::FromValue(value);
    // Requests grow even for a resource that no container requests.
    total.requests[name] += amount;
    // What has no limit stays without one.
    if (!kube::QuantityOf(total.limits, name).IsZero()) total.limits[name] += amount;
  }
  return total;
}

}  // namespace quarx::cluster
