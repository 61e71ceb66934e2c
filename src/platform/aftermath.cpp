/*
 * Asks the server, after a command has ended early, which deployments are at zero and what the
 * release is. Each question runs on its own thread with an impatient client, so a silent server
 * costs about one time limit instead of their sum. Failures are logged and become "unknown".
 */
#include "src/platform/aftermath.h"

#include <future>

#include "lib/base/log.h"
#include "lib/base/signals.h"
#include "src/platform/names.h"

namespace quarx::platform {
namespace {

std::optional<bool> IsStopped(kube::Factory& reader, const kube::Deployment& deployment) {
  try {
    const std::optional<kube::Deployment> now =
        reader.client().Find<kube::Deployment>(deployment.metadata.namespace_, deployment.metadata.name);
    // Kubernetes takes an absent replica count as 1, so it does not count as stopped.
    return now && now->spec.replicas.value_or(1) == 0;
  } catch (const Error& error) {
    log::V(1, "failed to read deployment {}: {}", deployment.metadata.name, error);
    return std::nullopt;
  }
}

void ReadRelease(const util::helm::Config& helm_cfg, Aftermath& after) {
  try {
    after.release = util::helm::GetHelmRelease(helm_cfg, kReleaseName);
    after.release_known = true;
  } catch (const Error& error) {
    // "Not found" is an answer too: the release is then known to be absent.
    after.release_known = util::helm::ReleaseNotFound(error);
    if (!after.release_known) log::V(1, "failed to read the release: {}", error);
  }
}

}  // namespace

Aftermath ReadAftermath(const Options& options, const std::vector<kube::Deployment>& deployments) {
  const CancellationShield shield;
  kube::Factory reader(options.factory.flags(), options.factory.user_agent());
  reader.MakeImpatient();
  util::helm::Config helm_cfg = options.helm_cfg;
  helm_cfg.impatient = true;

  Aftermath after;
  // This thread writes only the release fields of `after`, while the caller's thread fills
  // `stopped`; nothing reads the release before `release.get()`.
  std::future<void> release = std::async(std::launch::async, [&] { ReadRelease(helm_cfg, after); });
  std::vector<std::future<std::optional<bool>>> stopped;
  for (const kube::Deployment& deployment : deployments) {
    stopped.push_back(
        std::async(std::launch::async, [&reader, &deployment] { return IsStopped(reader, deployment); }));
  }
  for (std::future<std::optional<bool>>& answer : stopped) after.stopped.push_back(answer.get());
  release.get();
  return after;
}

}  // namespace quarx::platform
