/*
 * Puts rules about failures around requests to the cluster, and searches lists that were already
 * fetched. ListResourceByGVR sends each request through Attempt, which leaves the sorting of
 * errors to AppendErrIgnoreNotFound. IgnoreNotFound collects nothing and throws on whatever is not
 * a "not found".
 */
#include "src/util/lookups.h"

#include "lib/base/log.h"
#include "src/util/errors.h"

namespace quarx::util {

std::string GVRToString(const kube::GroupVersionResource& resource) {
  return fmt::format("{}.{}.{}", resource.resource, resource.version, resource.group);
}

Value GetResourceObjectFromGVR(const kube::Client& client, const kube::GroupVersionResource& resource,
                               std::string_view ns, std::string_view name) {
  try {
    return client.Get(resource, ns, name);
  } catch (const Error& error) {
    throw WrapError(error, "failed to get resource[{}/{}]", ns, name);
  }
}

std::vector<Array> ListResourceByGVR(const kube::Client& client, std::string_view ns,
                                     const std::vector<kube::GroupVersionResource>& resources,
                                     const std::vector<kube::ListOptions>& selections,
                                     std::vector<Error>& errors) {
  std::vector<Array> lists;
  for (const kube::GroupVersionResource& resource : resources) {
    for (const kube::ListOptions& selection : selections) {
      log::V(1, "listResourceByGVR: namespace={}, gvr={}, selector={}", ns, resource.String(),
             selection.label_selector);
      // The list is added only once the request has succeeded, so positions in the result do not
      // tell the kind. With two kinds and one selection, if the first request fails, lists[0]
      // belongs to the second kind.
      Attempt(errors, [&] { lists.push_back(client.List(resource, ns, selection)); });
    }
  }
  return lists;
}

void AppendErrIgnoreNotFound(std::vector<Error>& errors, const Error& error) {
  // Comes before the collecting, so that an interruption ends the whole survey instead of letting
  // the next request start.
  if (error.Is<Interrupted>()) throw error;
  if (!kube::IsNotFound(error)) errors.push_back(error);
}

void Attempt(std::vector<Error>& errors, const std::function<void()>& step) {
  try {
    step();
  } catch (const Error& error) {
    AppendErrIgnoreNotFound(errors, error);
  }
}

void IgnoreNotFound(const std::function<void()>& request) {
  try {
    request();
  } catch (const Error& error) {
    if (!kube::IsNotFound(error)) throw;
  }
}

// The pointer leads into `nodes`, so it holds only while that vector lives unchanged. Of several
// nodes with the name, the first is given.
const kube::Node* GetNodeByName(const std::vector<kube::Node>& nodes, std::string_view name) {
  for (const kube::Node& node : nodes) {
    if (node.metadata.name == name) return &node;
  }
  return nullptr;
}

PodCounts GetPodStatus(const std::vector<kube::Pod>& pods) {
  PodCounts counts;
  for (const kube::Pod& pod : pods) {
    const std::string& phase = pod.status.phase;
    if (phase == kube::kPodRunning) ++counts.running;
    if (phase == kube::kPodPending) ++counts.waiting;
    if (phase == kube::kPodSucceeded) ++counts.succeeded;
    if (phase == kube::kPodFailed) ++counts.failed;
  }
  return counts;
}

}  // namespace quarx::util
