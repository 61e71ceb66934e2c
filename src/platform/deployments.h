// The Deployments that run the platform's operators.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "lib/kube/client.h"
#include "lib/kube/workloads.h"

namespace quarx::platform {

// The first that lies in the namespace, for there may be a second installation in another.
std::optional<kube::Deployment> FirstIn(std::string_view ns,
                                        const std::vector<kube::Deployment>& deployments);

// Keeps a copy in the log, without the texts through which a chart may hand secrets to its containers.
void LogDeployment(const kube::Deployment& deployment);

// Whether the server may have begun to scale a deployment down though nothing says so.
enum class StopAnswer { kKnown, kMissing };

// Scales to zero, and waits until no pod is left. Where the request that scales it ends without an answer,
// `answer` becomes kMissing: the server may carry it out after any read that follows.
void StopDeploymentObject(const kube::Client& client, const kube::Deployment& deployment,
                          StopAnswer* answer = nullptr);

// Makes the pods of the installation in that namespace read their configuration again.
void MarkDorvanePodsToLoadConfigMap(const kube::Client& client, std::string_view ns);

}  // namespace quarx::platform
