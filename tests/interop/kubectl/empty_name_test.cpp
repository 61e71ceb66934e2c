// An empty name is refused as kubectl refuses it, before anything is read or changed.
#include "tests/support/cluster.h"

namespace quarx {
namespace {

class EmptyNameInteropTest : public ClusterTest {
 protected:
  EmptyNameInteropTest() { Apply("{apiVersion: apps.dorvane.io/v1, kind: Cluster, metadata: {name: c1}}"); }
};

TEST_F(EmptyNameInteropTest, IsRefusedAsKubectlRefusesIt) {
  REQUIRE_PEER("kubectl");
  // kubectl's command, and quarx's that does the same.
  const std::pair<const char*, const char*> cases[] = {
      {"get clusters.apps.dorvane.io ''", "cluster list ''"},
      {"get clusters.apps.dorvane.io '' -o yaml", "cluster list '' -o yaml"},
      {"describe clusters.apps.dorvane.io ''", "cluster describe ''"},
      {"delete clusters.apps.dorvane.io ''", "cluster delete '' --auto-approve"},
      {"label clusters.apps.dorvane.io '' a=b", "cluster label '' a=b"},
  };
  for (const auto& [theirs, ours] : cases) {
    EXPECT_THAT(Kubectl(theirs), Fails("error: resource name may not be empty\n")) << theirs;
    EXPECT_THAT(Quarx(ours), Fails("error: resource name may not be empty\n")) << ours;
  }
  // kubectl goes on with the other names; quarx refuses before it reads any.
  EXPECT_THAT(Kubectl("delete clusters.apps.dorvane.io '' c1"), Fails("resource name may not be empty"));
  EXPECT_THAT(Writes(), ElementsAre("delete clusters c1"));
  Apply("{apiVersion: apps.dorvane.io/v1, kind: Cluster, metadata: {name: c1}}");
  server.ClearRequests();
  EXPECT_THAT(Quarx("cluster delete '' c1 --auto-approve"), Fails("resource name may not be empty"));
  EXPECT_THAT(Writes(), IsEmpty());
}

}  // namespace
}  // namespace quarx
