// Which kind of Kubernetes installation a cluster is, and what follows from that.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/kube/client.h"
#include "lib/kube/node.h"

namespace quarx::util {

enum class K8sProvider { kUnknown, kEks, kGke, kAck, kTke, kAks, kK3s, kKind };

// "unknown", "EKS", "GKE", "ACK", "TKE", "AKS", "K3S" or "Kind".
std::string_view String(K8sProvider provider);

// K3S and Kind count as well.
constexpr bool IsCloud(K8sProvider provider) { return provider != K8sProvider::kUnknown; }

K8sProvider GetK8sProviderFromVersion(std::string_view git_version);
K8sProvider GetK8sProviderFromNodes(const std::vector<kube::Node>& nodes);

// Lists the nodes only when the version does not tell.
K8sProvider GetK8sProvider(std::string_view git_version, const kube::Client& client);

// "v1.27.3-eks-2d98532" gives "1.27.3".
std::string GetK8sSemVer(std::string_view git_version);

// Docker Hub for the big clouds outside China. Empty leaves the choice to the chart.
std::string GetImageRegistryByProvider(const kube::Client& client);

inline constexpr char kExposeToIntranet[] = "intranet";
inline constexpr char kExposeToInternet[] = "internet";

// What a LoadBalancer service needs there. Throws when the provider cannot expose in that way.
StringMap GetExposeAnnotations(K8sProvider provider, std::string_view expose_type);

}  // namespace quarx::util
