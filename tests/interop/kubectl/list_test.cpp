// What the program lists is, byte for byte, what kubectl get prints.
#include "tests/support/cluster.h"

namespace quarx {
namespace {

// Created long ago, so that their ages do not change between two runs.
constexpr char kDefinitions[] = R"(
apiVersion: apps.dorvane.io/v1
kind: ClusterDefinition
metadata:
  name: d10
  creationTimestamp: '2001-01-01T00:00:00Z'
  labels: {tier: x, a.example/b: '1'}
  managedFields: [{manager: helm, operation: Update, fieldsType: FieldsV1, fieldsV1: {'f:spec': {.: {}}}}]
spec:
  texts: ['', 'yes', '010', '1e3', '~', '<a&b>', "two\nlines\n", "tab\there", ' edge ', 'a: b', '# c', 数据库, "\u2028\x01"]
  long: a sentence that goes on well past the eightieth column, where the writer of YAML has to fold it somewhere
  numbers: [0, -1, 0.5, 1.0, 1.0e+21, 1.0e-7, 9007199254740993, -9223372036854775808]
  empty: {list: [], map: {}, k10: a, k9: b, K: c}
status: {topologies: '数据库,b', phase: Available}
---
apiVersion: apps.dorvane.io/v1
kind: ClusterDefinition
metadata: {name: d9, creationTimestamp: '2001-01-01T00:00:00Z'}
)";

using ListInteropTest = ClusterTest;

TEST_F(ListInteropTest, PrintsWhatKubectlPrints) {
  REQUIRE_PEER("kubectl");
  Apply(kDefinitions);
  // What is in for_kubectl goes to kubectl alone: flags it needs to print what quarx prints
  // without them.
  const auto expect_same = [&](const std::string& arguments, const std::string& for_kubectl) {
    const ProgramResult theirs = Kubectl("get clusterdefinitions " + arguments + for_kubectl);
    // Each list of arguments used below selects d10, so two empty outputs cannot pass as equal. A
    // failed ASSERT leaves only this lambda, and the loops go on with the next arguments.
    ASSERT_THAT(theirs, Succeeds("d10"));
    EXPECT_EQ(Quarx("clusterdefinition list " + arguments).out, theirs.out) << arguments;
  };
  // By characters d10 comes before d9, by number after it, so the names show whether both programs
  // sort alike. Only d10 has the label tier=x.
  for (const char* arguments : {"", "-o wide --show-labels", "-l tier=x"}) {
    expect_same(arguments, " --sort-by .metadata.name");
  }
  // kubectl leaves managedFields out of JSON and YAML unless asked, and d10 has some. One name
  // prints the bare object, while no name or several print a List around the objects.
  for (const char* arguments : {"-o json", "-o yaml", "d10 -o json", "d10 -o yaml", "d9 d10 -o yaml"}) {
    expect_same(arguments, " --show-managed-fields");
  }
}

TEST_F(ListInteropTest, PrintsTheClustersFoundAndThenTheMissingNames) {
  REQUIRE_PEER("kubectl");
  Apply("{apiVersion: apps.dorvane.io/v1, kind: Cluster, metadata: {name: c1}}");
  // One name that exists and two that do not, so that the run has both rows and errors.
  const ProgramResult theirs = Kubectl("get clusters.apps.dorvane.io c1 nosuch other");
  const ProgramResult ours = Quarx("cluster list c1 nosuch other");
  // The last name is the one looked for: it shows that kubectl did not stop at "nosuch".
  EXPECT_THAT(theirs, Fails("\"other\" not found"));
  EXPECT_EQ(ours.status, theirs.status);
  // Compared whole, so the wording and order of the errors for both missing names must match.
  EXPECT_EQ(ours.err, theirs.err);
  // The columns differ.
  EXPECT_THAT(ours.out, ::testing::ContainsRegex("\nc1 +default "));
}

}  // namespace
}  // namespace quarx
