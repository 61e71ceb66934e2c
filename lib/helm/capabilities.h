// What templates may know of the cluster: .Capabilities.
#pragma once

#include <string>
#include <string_view>

#include "lib/base/strings.h"

namespace quarx::helm {

struct KubeVersion {
  std::string version;
  std::string major;
  std::string minor;
};

// "1.27" gives v1.27.0, 1 and 27. Throws unless the text is a semantic version.
KubeVersion ParseKubeVersion(std::string_view text);

struct Capabilities {
  KubeVersion kube_version;
  // "apps/v1"; those discovered from a server also name their kinds: "apps/v1/Deployment".
  Strings api_versions;
};

// What `helm template` assumes when there is no cluster to ask.
Capabilities DefaultCapabilities();

}  // namespace quarx::helm
