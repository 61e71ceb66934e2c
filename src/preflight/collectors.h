// The standard collectors of the cluster: clusterResources, clusterInfo and logs.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/kube/client.h"
#include "src/apis/preflight/v1beta2/preflight.h"
#include "src/preflight/collected_files.h"

namespace quarx::preflight {

// Something that a collector must be allowed to do.
struct Right {
  std::string verb;
  kube::Resource resource;
  std::string ns;
  std::string subresource;
};

struct Collector {
  std::string title;
  bool excluded = false;
  std::function<CollectedFiles()> collect;
  std::vector<Right> rights;
  // It gathers what it may, and leaves an error in place of the rest.
  bool copes_with_denial = false;
};

// The collectors of a spec, with clusterResources and clusterInfo among them and the former first. Repeated
// entries count once and unknown ones not at all. `ns` is for the logs collectors that name no namespace.
std::vector<Collector> MakeClusterCollectors(const v1beta2::PreflightSpec& spec, const kube::Client& client,
                                             std::string_view ns);

// Asks once more for the storage classes, if they could not be listed.
void HandleStorageClassError(const kube::Client& client, CollectedFiles& files);

}  // namespace quarx::preflight
