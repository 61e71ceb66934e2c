// The fixture for tests that run quarx against a cluster.
//
//   TEST_F(ClusterTest, DeletesACluster) {
//     Apply("{apiVersion: apps.dorvane.io/v1, kind: Cluster, metadata: {name: c1}}");
//     EXPECT_THAT(Quarx("cluster delete c1 --auto-approve"), Succeeds("deleted"));
//     EXPECT_THAT(Writes(), ElementsAre("delete clusters c1"));
//   }
#pragma once

#include "tests/support/program.h"
#include "tests/support/server/api_server.h"

namespace quarx {

// Each test has an API server of its own, which the home's .kube/config points at.
class ClusterTest : public ProgramTest {
 protected:
  enum class PlatformKinds { kDefined, kAbsent };

  explicit ClusterTest(PlatformKinds kinds = PlatformKinds::kDefined);

  // The server's most used methods.
  void Apply(std::string_view yaml) { server.Apply(yaml); }
  Value Get(std::string_view resource, std::string_view name, std::string_view namespace_ = "default") const {
    return server.Get(resource, name, namespace_);
  }
  Strings Names(std::string_view resource) const { return server.Names(resource); }
  Strings Writes() const { return server.Writes(); }

  // The one object of a resource, for when its name was generated. Throws unless there is exactly one.
  Value Only(std::string_view resource) const;

  ApiServer server;
};

// A kubeconfig with a context of each name, whose cluster and user are those of its server, and with
// `current` as its current context.
std::string KubeconfigOf(const std::vector<std::pair<std::string, const ApiServer*>>& contexts,
                         std::string_view current);

// A value that has at least what the YAML has: a map may have further keys, a list has as many items, and
// null stands for a key that is absent. EXPECT_THAT(Get("clusters", "c1"), Holds("spec: {replicas: 2}")).
::testing::Matcher<const Value&> Holds(std::string_view yaml);

}  // namespace quarx
