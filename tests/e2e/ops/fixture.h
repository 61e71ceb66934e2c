#pragma once

#include <string>
#include <string_view>

#include "lib/data/yaml.h"
#include "tests/support/cluster.h"

namespace quarx {

// A command line after "quarx cluster", and what comes of it.
struct Case {
  std::string command;
  std::string expected;
};

// Starts with the objects of testdata/clusters.yaml.
class OpsTest : public ClusterTest {
 protected:
  OpsTest() { Apply(ReadFile(SourcePath("tests/e2e/ops/testdata/clusters.yaml"))); }

  ProgramResult Cluster(std::string_view command, std::string_view input = "") const {
    return Quarx(fmt::format("cluster {}", command), input);
  }

  // The request that the command creates, exactly as it is sent.
  Value Submitted(std::string_view command) {
    server.ClearRequests();
    EXPECT_THAT(Cluster(command), Succeeds("created successfully"));
    const std::vector<ApiRequest> sent = server.Requests({.verb = "create"});
    EXPECT_EQ(sent.size(), 1);
    return sent.empty() ? Value() : sent.front().document;
  }

  // Each command fails with its message and changes nothing.
  void ExpectRefused(const std::vector<Case>& cases) {
    server.ClearRequests();
    for (const auto& [command, message] : cases) EXPECT_THAT(Cluster(command), Fails(message)) << command;
    EXPECT_THAT(Writes(), IsEmpty());
  }

  // `rest` has further entries of the object, such as "spec: {...}, status: {...}".
  void AddRequest(std::string_view name, std::string_view rest, std::string_view cluster = "c1") {
    Apply(
        fmt::format("{{apiVersion: operations.dorvane.io/v1alpha1, kind: OpsRequest, "
                    "metadata: {{name: {}, labels: {{app.kubernetes.io/instance: {}}}}}, {}}}",
                    name, cluster, rest));
  }
};

}  // namespace quarx
