// Ways of finding objects that go beyond one call of kube::Client.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/kube/client.h"
#include "lib/kube/node.h"
#include "lib/kube/pod.h"

namespace quarx::util {

// "clusters.v1.apps.dorvane.io", and for the core group "pods.v1.".
std::string GVRToString(const kube::GroupVersionResource& resource);

// As Client::Get, but a failure reads "failed to get resource[<namespace>/<name>]: [...]".
Value GetResourceObjectFromGVR(const kube::Client& client, const kube::GroupVersionResource& resource,
                               std::string_view ns, std::string_view name);

template <kube::Kind T>
T GetResourceObjectFromGVR(const kube::Client& client, std::string_view ns, std::string_view name) {
  return data::Decode<T>(GetResourceObjectFromGVR(client, T::kResource, ns, name));
}

// One list for each kind and, within a kind, for each selection. A request that fails gives no list, and
// adds to `errors` unless the kind is not served.
std::vector<Array> ListResourceByGVR(const kube::Client& client, std::string_view ns,
                                     const std::vector<kube::GroupVersionResource>& resources,
                                     const std::vector<kube::ListOptions>& selections,
                                     std::vector<Error>& errors);

// An interruption is thrown on rather than collected.
void AppendErrIgnoreNotFound(std::vector<Error>& errors, const Error& error);

// For a survey that goes on past a failure. What is not found is none.
void Attempt(std::vector<Error>& errors, const std::function<void()>& step);

// For a request whose object, or whose whole kind, need not exist.
void IgnoreNotFound(const std::function<void()>& request);

// Null when there is none.
const kube::Node* GetNodeByName(const std::vector<kube::Node>& nodes, std::string_view name);

struct PodCounts {
  int running = 0;
  int waiting = 0;
  int succeeded = 0;
  int failed = 0;
};

// By phase; a pod in any other phase is not counted.
PodCounts GetPodStatus(const std::vector<kube::Pod>& pods);

}  // namespace quarx::util
