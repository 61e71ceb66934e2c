// The platform's custom resource definitions, which every release publishes as one file beside its chart.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "lib/kube/client.h"

namespace quarx::platform {

// The definitions of a version, each checked to be a named object. The empty version is the program's own.
struct CrdsFile {
  std::string url;
  // Empty when the version has no such file.
  std::optional<std::vector<Value>> crds;

  static CrdsFile Download(std::string_view version);
};

// Replaces the definitions by those of the file, and waits until they are served. Without a file it only
// writes a notice to `out`.
void CreateOrUpdateCRDS(const kube::Client& client, const CrdsFile& file, std::ostream& out);

// The resource that a definition declares, in its storage version.
kube::GroupVersionResource GetGVRByCRD(const Value& crd);

}  // namespace quarx::platform
