/*
 * Recognizes the provider of a Kubernetes cluster, and derives from it the annotations that expose
 * a service and the image registry to use. One table serves the recognition: marks in the server's
 * version come first, then the provider IDs of the nodes. The choice of registry also needs the
 * region from the labels of the nodes, and comes out empty when Docker Hub is not taken to be
 * within reach.
 */
#include "src/util/provider.h"

#include <algorithm>

#include "lib/base/log.h"
#include "src/types/labels.h"
#include "src/util/addresses.h"
#include "src/util/version.h"

namespace quarx::util {
namespace {

using enum K8sProvider;

// An empty mark or prefix says that the provider cannot be told that way. The searches must skip
// it, since every string contains the empty one and begins with it.
struct ProviderMarks {
  K8sProvider provider;
  std::string_view name;
  // What its builds of Kubernetes have in their version.
  std::string_view version_mark;
  // How the provider IDs of its nodes begin.
  std::string_view node_prefix;
};

// ACK is told by its version only, and AKS, K3S and Kind by their nodes only.
constexpr ProviderMarks kProviders[] = {
    {kEks, "EKS", "-eks-", "aws:"},   {kGke, "GKE", "-gke", "gce:"}, {kAck, "ACK", "-aliyun", ""},
    {kTke, "TKE", "-tke", "qcloud:"}, {kAks, "AKS", "", "azure:"},   {kK3s, "K3S", "", "k3s:"},
    {kKind, "Kind", "", "kind:"},
};

constexpr std::string_view kTkeMainlandRegions[] = {"ap-guangzhou", "ap-shanghai", "ap-nanjing",
                                                    "ap-beijing",   "ap-chengdu",  "ap-chongqing"};

bool ReachesDockerHub(K8sProvider provider, std::string_view region) {
  switch (provider) {
    case kEks:
    // "cn-north-1" gives false and "us-east-1" gives true.
    case kAck: return !region.starts_with("cn-");
    case kAks: return !region.starts_with("china");
    // Compares whole names, because a prefix would not do: "ap-hongkong" begins like the listed
    // regions but is not among them, and gives true.
    case kTke: return std::ranges::count(kTkeMainlandRegions, region) == 0;
    // GKE does not get this far, as GetImageRegistryByProvider answers for it earlier. The others
    // give false in any region.
    default: return false;
  }
}

std::vector<kube::Node> ListNodes(const kube::Client& client) {
  try {
    return client.List<kube::Node>();
  } catch (const Error& error) {
    log::Info("Failed to get nodes list{}", error);
    throw;
  }
}

std::string FindRegion(const std::vector<kube::Node>& nodes) {
  for (const kube::Node& node : nodes) {
    // The first node that has a region speaks for the whole cluster.
    const std::string& region = ValueOf(node.metadata.labels, types::kRegionLabel);
    if (!region.empty()) return region;
  }
  return "";
}

// By the type of exposure. A type that is missing is not supported.
Map<StringMap> ExposeAnnotationsOf(K8sProvider provider) {
  const auto both = [](StringMap intranet, StringMap internet) {
    return Map<StringMap>{{kExposeToIntranet, std::move(intranet)}, {kExposeToInternet, std::move(internet)}};
  };
  const auto service = [](std::string_view key, std::string value) {
    return StringMap::value_type(fmt::format("service.beta.kubernetes.io/{}", key), std::move(value));
  };
  switch (provider) {
    case kEks:
      return both({service("aws-load-balancer-type", "nlb"), service("aws-load-balancer-internal", "true")},
                  {service("aws-load-balancer-type", "nlb"), service("aws-load-balancer-internal", "false")});
    case kGke: return both({{"networking.gke.io/load-balancer-type", "Internal"}}, {});
    case kAks:
      return both({service("azure-load-balancer-internal", "true")},
                  {service("azure-load-balancer-internal", "false")});
    case kAck:
      return both({service("alibaba-cloud-loadbalancer-address-type", "intranet")},
                  {service("alibaba-cloud-loadbalancer-address-type", "internet")});
    // The empty map means that this type needs no annotations. The other type is absent, so
    // GetExposeAnnotations throws for it.
    case kTke: return {{kExposeToInternet, {}}};
    case kK3s:
    case kKind: return {{kExposeToIntranet, {}}};
    case kUnknown: break;
  }
  // An unknown provider is not refused: both types are accepted, without annotations.
  return both({}, {});
}

}  // namespace

std::string_view String(K8sProvider provider) {
  const auto* marks = std::ranges::find(kProviders, provider, &ProviderMarks::provider);
  // kUnknown has no row in the table and ends up here.
  return marks != std::end(kProviders) ? marks->name : "unknown";
}

K8sProvider GetK8sProviderFromVersion(std::string_view git_version) {
  const auto around_v = Cut(git_version, "v");
  if (!around_v) return kUnknown;
  for (const ProviderMarks& marks : kProviders) {
    // Looks only behind the first "v": "v1.2.3-gke.4" leaves "1.2.3-gke.4", which contains "-gke".
    if (!marks.version_mark.empty() && Contains(around_v->second, marks.version_mark)) return marks.provider;
  }
  return kUnknown;
}

K8sProvider GetK8sProviderFromNodes(const std::vector<kube::Node>& nodes) {
  for (const kube::Node& node : nodes) {
    for (const ProviderMarks& marks : kProviders) {
      // The first node with a known prefix decides, even if later nodes carry another.
      if (!marks.node_prefix.empty() && node.spec.providerID.starts_with(marks.node_prefix)) {
        return marks.provider;
      }
    }
  }
  return kUnknown;
}

K8sProvider GetK8sProvider(std::string_view git_version, const kube::Client& client) {
  const K8sProvider provider = GetK8sProviderFromVersion(git_version);
  // The nodes are requested only when the version tells nothing.
  return provider != kUnknown ? provider : GetK8sProviderFromNodes(client.List<kube::Node>());
}

std::string GetK8sSemVer(std::string_view git_version) {
  // Cuts at the first dash, then drops the "v": "v1.2.3-eks-4" gives "1.2.3". Without a dash, find
  // gives npos and substr keeps the whole text.
  return std::string(TrimPrefix(git_version.substr(0, git_version.find('-')), "v"));
}

std::string GetImageRegistryByProvider(const kube::Client& client) {
  K8sProvider provider = GetK8sProviderFromVersion(GetK8sVersion(client));
  // A version that shows GKE settles the answer, so the request is spared. Every other provider
  // needs the nodes for the region, and a failure to list them is thrown on.
  const std::vector<kube::Node> nodes = provider == kGke ? std::vector<kube::Node>() : ListNodes(client);
  if (provider == kUnknown) provider = GetK8sProviderFromNodes(nodes);
  // Tested after the nodes were consulted, since they may reveal GKE where the version did not.
  if (provider == kGke) return kDockerHubRegistry.Get();

  const std::string region = FindRegion(nodes);
  if (region.empty()) {
    log::Info("Failed to get region from nodes");
    return "";
  }
  return ReachesDockerHub(provider, region) ? kDockerHubRegistry.Get() : "";
}

StringMap GetExposeAnnotations(K8sProvider provider, std::string_view expose_type) {
  const Map<StringMap> by_type = ExposeAnnotationsOf(provider);
  const auto found = by_type.find(expose_type);
  if (found == by_type.end()) {
    throw Error("unsupported expose type: {} on provider {}", expose_type, String(provider));
  }
  return found->second;
}

}  // namespace quarx::util
