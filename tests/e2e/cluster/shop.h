#pragma once

#include "lib/base/files.h"
#include "tests/support/cluster.h"

namespace quarx {

// Starts with the cluster "shop" and what belongs to it.
class ShopTest : public ClusterTest {
 protected:
  ShopTest() { Apply(ReadFile(SourcePath("tests/e2e/cluster/testdata/shop.yaml"))); }

  // `metadata` and `rest` are the insides of YAML flow maps.
  void AddCluster(std::string_view metadata, std::string_view rest = "") {
    Apply(fmt::format("{{apiVersion: apps.dorvane.io/v1, kind: Cluster, metadata: {{{}}}, {}}}", metadata,
                      rest));
  }

  // The squeezed output of a command that is to succeed.
  std::string Output(std::string_view arguments) const {
    const ProgramResult result = Quarx(arguments);
    EXPECT_THAT(result, Succeeds()) << arguments;
    return Squeezed(result.out);
  }
};

}  // namespace quarx
