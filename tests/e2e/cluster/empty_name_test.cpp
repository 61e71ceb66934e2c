// An empty name is no name: each command that takes names refuses it before it reads anything, as kubectl
// does, rather than send it on as a selector that matches objects without the label, or as a request for the
// whole collection.
#include "tests/e2e/cluster/shop.h"

namespace quarx {
namespace {

class EmptyNameTest : public ShopTest {
 protected:
  EmptyNameTest() {
    Apply(R"(
apiVersion: operations.dorvane.io/v1alpha1
kind: OpsRequest
metadata: {name: o-emptyinst, labels: {app.kubernetes.io/instance: ''}}
spec: {clusterName: '', type: Restart}
)");
  }
};

constexpr char kEmpty[] = "resource name may not be empty";
// The operations take a cluster by its name, and have their own words for one that is missing.
constexpr char kNoCluster[] = "cluster name should be specified";

TEST_F(EmptyNameTest, IsRefusedBeforeAnythingIsRead) {
  const std::pair<const char*, const char*> cases[] = {
      {"cluster delete '' --auto-approve", kEmpty},
      {"cluster delete shop '' --auto-approve", kEmpty},
      {"cluster list ''", kEmpty},
      {"cluster list shop '' -o yaml", kEmpty},
      {"cluster describe shop ''", kEmpty},
      {"cluster label shop '' tier=gold", kEmpty},
      {"cluster delete-ops '' --auto-approve", kEmpty},
      {"cluster delete-ops shop --name o-emptyinst,'' --auto-approve", kEmpty},
      {"cluster delete-ops --name o-emptyinst,'' --auto-approve", kEmpty},
      {"cluster list-ops shop ''", kEmpty},
      {"cluster cancel-ops '' --auto-approve", kEmpty},
      {"cluster describe-ops ''", kEmpty},
      {"cluster list-instances ''", kEmpty},
      {"cluster list-components shop ''", kEmpty},
      {"cluster list-events ''", kEmpty},
      {"cluster list-backups ''", kEmpty},
      {"cluster update '' --termination-policy=Delete", kEmpty},
      {"cluster stop '' --auto-approve", kNoCluster},
      {"cluster restart '' --auto-approve", kNoCluster},
      {"dp list-backups ''", kEmpty},
      {"dp describe-backup ''", kEmpty},
      {"backuprepo describe r1 ''", kEmpty},
      {"backuprepo list ''", kEmpty},
      {"clusterdefinition describe d1 ''", kEmpty},
      {"addon uninstall a1 '' --auto-approve", kEmpty},
  };
  for (const auto& [command, message] : cases) {
    server.ClearRequests();
    const ProgramResult result = Quarx(command);
    EXPECT_THAT(result, Fails(message)) << command;
    Strings sent;
    for (const ApiRequest& request : server.Requests()) {
      if (!request.resource.empty()) sent.push_back(request.Summary());
    }
    EXPECT_THAT(sent, IsEmpty()) << command;
  }
  EXPECT_THAT(Names("opsrequests"), ElementsAre("o-emptyinst"));
  EXPECT_THAT(Names("clusters"), ::testing::Contains("shop"));
}

}  // namespace
}  // namespace quarx
