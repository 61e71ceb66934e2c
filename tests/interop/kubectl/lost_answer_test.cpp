// A write whose answer is lost is sent once, and the loss is told as kubectl tells it.
#include "lib/base/regex.h"
#include "tests/support/cluster.h"

namespace quarx {
namespace {

constexpr char kObjects[] = R"(
apiVersion: apps.dorvane.io/v1
kind: Cluster
metadata: {name: c1, labels: {env: dev}}
spec: {componentSpecs: [{name: mysql}]}
---
apiVersion: dataprotection.dorvane.io/v1alpha1
kind: BackupPolicy
metadata: {name: p1}
spec: {backupMethods: [{name: xtra}]}
)";

constexpr char kRequest[] = R"(
apiVersion: operations.dorvane.io/v1alpha1
kind: OpsRequest
metadata: {name: stop-c1}
spec: {clusterName: c1, type: Stop}
)";

constexpr char kPolicy[] = R"(
apiVersion: dataprotection.dorvane.io/v1alpha1
kind: BackupPolicy
metadata: {name: p1}
spec: {backupMethods: [{name: dump}]}
)";

struct WriteCase {
  std::string verb;
  std::string quarx;
  std::string kubectl;
};

class LostAnswerTest : public ClusterTest {
 protected:
  // The status and standard error of a command whose first request of the verb has its answer lost, with
  // the ports of the connection's ends left out. For a file given with -f, kubectl puts the file and the
  // request before the reason, where its other commands say that the server cannot be reached.
  std::string Outcome(const std::string& verb, const Fault& fault,
                      const std::function<ProgramResult()>& run) {
    server.ClearFaults();
    for (const char* resource : {"clusters", "backuppolicies", "opsrequests"}) {
      for (const std::string& name : Names(resource)) server.Remove(resource, name);
    }
    Apply(kObjects);
    server.ClearRequests();
    server.Inject({.verb = verb}, Fault::AfterEffect(fault), {.count = 1});
    const ProgramResult result = run();
    EXPECT_EQ(server.Requests({.verb = verb}).size(), 1);
    const std::string err = Regex(R"(^error: error when \w+ "[^"]*": \w+ "[^"]*": )")
                                .ReplaceAll(result.err, "Unable to connect to the server: ");
    return fmt::format("{} {}", result.status, Regex(":[0-9]+").ReplaceAll(err, ":port"));
  }
};

TEST_F(LostAnswerTest, AWriteIsSentOnceAndFailsAsWithKubectl) {
  REQUIRE_PEER("kubectl");
  env["EDITOR"] = WriteScript("editor", "sed -i 's/name: xtra/name: dump/' \"$1\"");
  const std::vector<WriteCase> writes = {
      {"delete", "cluster delete c1 --auto-approve", "delete cluster c1"},
      {"patch", "cluster label c1 env=x --overwrite", "label cluster c1 env=x --overwrite"},
      {"create", "cluster stop c1 --auto-approve", "create -f " + Write("request.yaml", kRequest)},
      {"update", "dp edit-bp p1", "replace -f " + Write("policy.yaml", kPolicy)},
  };
  for (const auto& [fault, told] :
       {std::pair{Fault::Reset(), "read tcp 127.0.0.1:port->127.0.0.1:port: read: connection reset by peer"},
        std::pair{Fault::Drop(), "server: EOF"}}) {
    for (const auto& [verb, ours, theirs] : writes) {
      SCOPED_TRACE(ours);
      const std::string expected = Outcome(verb, fault, [&] { return Kubectl(theirs); });
      EXPECT_THAT(expected, HasSubstr(told));
      EXPECT_EQ(Outcome(verb, fault, [&] { return Quarx(ours, "yes\n"); }), expected);
    }
  }
}

}  // namespace
}  // namespace quarx
