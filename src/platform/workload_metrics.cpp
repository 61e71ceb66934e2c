#include "src/platform/workload_metrics.h"

#include <algorithm>

#include "lib/base/format.h"
#include "lib/base/log.h"
#include "lib/base/parallel.h"
#include "lib/kube/quantity.h"
#include "src/util/selectors.h"

namespace quarx::platform {
namespace {

constexpr kube::Resource kPodMetrics{"metrics.k8s.io", "v1beta1", "PodMetrics", "pods",
                                     kube::Scope::kNamespaced};
constexpr int64_t kMebibyte = 1024 * 1024;

// Where a kind counts its pods.
struct PodCounters {
  std::string_view kind;
  std::string_view ready;
  std::string_view total;
};

constexpr PodCounters kCounters[] = {
    {"Deployment", "status.readyReplicas", "status.replicas"},
    {"StatefulSet", "status.readyReplicas", "status.replicas"},
    {"DaemonSet", "status.numberReady", "status.desiredNumberScheduled"},
    {"Job", "status.succeeded", "spec.completions"},
};

// The whole object would show the variables of its containers.
std::string Describe(const Value& workload) {
  return fmt::format("{} {}/{}", data::GetString(workload, {"kind"}),
                     data::GetString(workload, {"metadata", "namespace"}),
                     data::GetString(workload, {"metadata", "name"}));
}

int64_t GetNestedInt64(const Value& workload, std::string_view field) {
  const Strings path = Split(field, ".");
  const std::optional<int64_t> number = data::AsInt(data::Get(workload, path));
  if (!number && log::Enabled(1)) {
    log::Error("failed to get int64 for {}, using field {}", Describe(workload), FormatList(path));
  }
  return number.value_or(0);
}

std::string GetNestedSelectorAsString(const Value& workload) {
  const Strings path = {"spec", "selector", "matchLabels"};
  const Value& labels = data::Get(workload, path);
  if (!labels.is_object()) {
    throw Error("failed to get selector for {}, using field {}", Describe(workload), FormatList(path));
  }
  return util::CombineLabels(data::GetStringMap(labels));
}

kube::Quantity Usage(const Value& container, std::string_view resource) {
  const Value* amount = data::Find(container, {"usage", resource});
  return amount != nullptr ? kube::Quantity::FromValue(*amount) : kube::Quantity();
}

void AddUsage(const Array& pods, WorkloadMetrics& metrics) {
  // Unsigned, so that absurd figures from the server cannot overflow.
  uint64_t millicores = 0, mebibytes = 0;
  for (const Value& pod : pods) {
    for (const Value& container : data::GetArray(pod, {"containers"})) {
      millicores += Usage(container, kube::kResourceCpu).MilliUnits();
      mebibytes += Usage(container, kube::kResourceMemory).Units() / kMebibyte;
    }
  }
  metrics.cpu = fmt::format("{}m", millicores);
  metrics.memory = fmt::format("{}Mi", mebibytes);
}

// What it has found out before it throws stays in `metrics`.
void Measure(const kube::Client& client, const Value& workload, WorkloadMetrics& metrics) {
  const std::string kind = data::GetString(workload, {"kind"});
  const std::string ns = data::GetString(workload, {"metadata", "namespace"});
  const std::string name = data::GetString(workload, {"metadata", "name"});
  if (kind == kube::kCronJobs.kind) return;
  const auto* counters = std::ranges::find(kCounters, kind, &PodCounters::kind);
  if (counters == std::end(kCounters)) throw Error("unsupported workload kind: {}, name: {}", kind, name);

  metrics.ready = fmt::format("{}/{}", GetNestedInt64(workload, counters->ready),
                              GetNestedInt64(workload, counters->total));
  const std::string selector = GetNestedSelectorAsString(workload);
  try {
    AddUsage(client.List(kPodMetrics, ns, {.label_selector = selector}), metrics);
  } catch (const Error& error) {
    if (log::Enabled(1)) {
      log::Error("failed to get pod metrics for {}/{}, selector: {}, error: {}", ns, name, selector, error);
    }
  }
}

}  // namespace

std::vector<WorkloadMetrics> ComputeMetricByWorkloads(const kube::Client& client, const Array& workloads,
                                                      std::vector<Error>& errors) {
  std::vector<WorkloadMetrics> metrics(workloads.size());
  std::vector<std::optional<Error>> failures(workloads.size());
  ForEachInParallel(workloads.size(), [&](size_t i) {
    try {
      Measure(client, workloads[i], metrics[i]);
    } catch (const Error& error) {
      failures[i] = error;
    }
  });
  for (const std::optional<Error>& failure : failures) {
    if (failure) errors.push_back(*failure);
  }
  return metrics;
}

}  // namespace quarx::platform
