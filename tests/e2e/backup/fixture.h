#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/cluster.h"

namespace quarx {

struct Case {
  std::string command;
  std::string expected;
};

// Starts with the objects of testdata/objects.yaml.
class BackupTest : public ClusterTest {
 protected:
  BackupTest() {
    env["TZ"] = "UTC";
    ApplyTestData("objects.yaml");
  }

  void ApplyTestData(std::string_view file) {
    Apply(ReadFile(JoinPath(SourcePath("tests/e2e/backup/testdata"), file)));
  }

  // An object of the data-protection group. `rest` has its entries, such as "metadata: {...}, spec: {...}".
  void Add(std::string_view kind, std::string_view rest) {
    Apply(fmt::format("{{apiVersion: dataprotection.dorvane.io/v1alpha1, kind: {}, {}}}", kind, rest));
  }

  // Each command fails with its message and changes nothing.
  void ExpectRefused(const std::vector<Case>& cases) {
    server.ClearRequests();
    for (const auto& [command, message] : cases) EXPECT_THAT(Quarx(command), Fails(message)) << command;
    EXPECT_THAT(Writes(), IsEmpty());
  }

  // Each command succeeds, and the first words of its lines are the expected ones.
  void ExpectFirstColumn(const std::vector<Case>& cases) {
    for (const auto& [command, expected] : cases) {
      const ProgramResult result = Quarx(command);
      EXPECT_THAT(result, Succeeds()) << command;
      Strings column;
      for (const std::string& line : SplitLines(result.out))
        column.push_back(line.substr(0, line.find_first_of(" \t")));
      EXPECT_EQ(Join(column, " "), expected) << command;
    }
  }
};

}  // namespace quarx
