/*
 * Looks up, logs and stops deployments, and nudges the platform's pods to reload their
 * configuration. Logging works on an encoded copy whose sensitive texts are masked first, so the
 * deployment passed in stays unchanged. Stopping has two steps, a patch to zero replicas and a
 * wait for the pods to go, and only the patch can set the caller's `answer`.
 */
#include "src/platform/deployments.h"

#include "lib/base/log.h"
#include "lib/data/yaml.h"
#include "lib/kube/status.h"
#include "src/platform/names.h"
#include "src/platform/steps.h"
#include "src/util/version.h"

namespace quarx::platform {
namespace {

constexpr std::chrono::seconds kDrainTimeout{60};
constexpr char kReloadAnnotation[] = "dorvane.io/reload-configmap";

// "value" is that of a variable or of a probe's header, among others.
bool MayHoldSecrets(std::string_view key) {
  return key == "value" || key == "args" || key == "command" || key == "annotations";
}

enum class Texts { kKeep, kMask };

void MaskSecrets(Value& value, Texts texts) {
  if (Object* object = value.if_object()) {
    for (auto& entry : *object) {
      // Masking is inherited downwards and never switched off again: under "args" every item is
      // masked, however deep. In a variable with a name and a plain value, the name stays readable
      // and the value is masked.
      MaskSecrets(entry.value(), MayHoldSecrets(entry.key()) ? Texts::kMask : texts);
    }
  } else if (Array* items = value.if_array()) {
    for (Value& item : *items) MaskSecrets(item, texts);
  } else if (texts == Texts::kMask) {
    value = kMask;
  }
}

}  // namespace

std::optional<kube::Deployment> FirstIn(std::string_view ns,
                                        const std::vector<kube::Deployment>& deployments) {
  for (const kube::Deployment& deployment : deployments) {
    if (deployment.metadata.namespace_ == ns) return deployment;
  }
  return std::nullopt;
}

void LogDeployment(const kube::Deployment& deployment) {
  Value copy = data::Encode(deployment);
  data::Remove(copy, {"metadata", "managedFields"});
  MaskSecrets(copy, Texts::kKeep);
  log::Info(
      "\n------------------- Deployment {0} -------------------\n{1}\n"
      "------------------ Deployment {0} end ----------------",
      deployment.metadata.name, data::ToYaml(copy));
}

void StopDeploymentObject(const kube::Client& client, const kube::Deployment& deployment,
                          StopAnswer* answer) {
  const std::string& ns = deployment.metadata.namespace_;
  const std::string& name = deployment.metadata.name;
  if (deployment.spec.replicas.value_or(0) != 0) {
    Value patch;
    data::Set(patch, {"spec", "replicas"}, 0);
    WithContext(fmt::format("failed to patch deployment {}/{}", ns, name), [&] {
      try {
        client.Patch(kube::kDeployments, ns, name, kube::PatchType::kStrategicMerge, patch);
      } catch (const Error& error) {
        // `answer` may be null and is written only in this case, so the caller has to give it a
        // starting value. The error is still thrown on.
        if (answer != nullptr && kube::MayHaveTakenEffect(error)) *answer = StopAnswer::kMissing;
        throw;
      }
    });
  }
  // The patch only sets the target. The wait also runs when the target was already zero, since
  // pods from before may still be shutting down.
  WaitFor(fmt::format("deployment {}/{} to stop", ns, name), kDrainTimeout, [&] {
    const kube::ReplicaStatus status = client.Get<kube::Deployment>(ns, name).status;
    return status.replicas == 0 && status.availableReplicas == 0;
  });
}

void MarkDorvanePodsToLoadConfigMap(const kube::Client& client, std::string_view ns) {
  if (!FirstIn(ns, util::GetDorvaneDeploys(client))) return;
  for (Value& pod : client.List(kube::kPods, ns, {.label_selector = kChartSelector})) {
    // The time in nanoseconds makes the annotation differ from call to call, so the update really
    // changes the pod. The kubelet then syncs that pod and refreshes its mounted ConfigMaps
    // without waiting for its next regular round.
    data::Set(pod, {"metadata", "annotations", kReloadAnnotation},
              Value(FormatLocalTime(Now(), kRfc3339Nano)));
    try {
      client.Update(kube::kPods, ns, pod);
    } catch (const Error& error) {
      // A pod that is being replaced refuses the update, and its successor reads the configuration anyway.
      log::V(1, "failed to mark pod {}: {}", data::GetString(pod, {"metadata", "name"}), error);
    }
  }
}

}  // namespace quarx::platform
