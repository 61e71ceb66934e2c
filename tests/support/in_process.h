// The fixture for tests that call code which talks to a cluster, without starting the program.
#pragma once

#include <sstream>

#include "lib/kube/factory.h"
#include "lib/term/streams.h"
#include "tests/support/cluster.h"

namespace quarx {

class InProcessTest : public ClusterTest {
 protected:
  // What the user will type.
  void Type(const std::string& text) {
    in.clear();
    in.str(text);
  }

  // What has been written since the last call.
  std::string TakeOut() { return std::exchange(out, {}).str(); }
  std::string TakeErr() { return std::exchange(err, {}).str(); }

  void AddCluster(std::string_view name, std::string_view spec = "{}", std::string_view more_metadata = "") {
    Apply(
        fmt::format("{{apiVersion: apps.dorvane.io/v1, kind: Cluster, spec: {}, metadata: {{name: {}, {}}}}}",
                    spec, name, more_metadata));
  }

  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  const term::Streams streams{in, out, err};
  kube::Factory factory{{.kubeconfig = HomePath(".kube/config"), .cache_dir = HomePath("cache")}};
};

}  // namespace quarx
