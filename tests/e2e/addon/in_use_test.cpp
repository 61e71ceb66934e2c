#include "tests/e2e/addon/fixture.h"

namespace quarx {
namespace {

// Of mysql, the release made and kept the component definitions 0.9.0 and 1.0.0, a sharding definition
// that names none of them and a cluster definition; a sharding definition made by hand names one of them.
// No cluster carries the label that names the add-on.
class InUseTest : public AddonTest {
 protected:
  InUseTest() {
    ApplySampleAddons();
    ApplyDefinitions({"mysql-0.9.0", "mysql-1.0.0"});
    ApplyReleased("apps.dorvane.io/v1", "ShardingDefinition", "mysql-shard-1.0.0");
    Apply(
        "{apiVersion: apps.dorvane.io/v1, kind: ShardingDefinition, metadata: {name: shared-shard}, "
        "spec: {template: {compDef: mysql-0.9}}}");
    ApplyReleased("apps.dorvane.io/v1", "ClusterDefinition", "mysql");
    server.Patch("clusterdefinitions", "mysql",
                 "spec: {topologies: [{name: standalone, components: [{name: mysql, compDef: mysql-1.0}]}]}");
  }
};

// A sharding may name its component definition through a sharding definition, and a cluster of a cluster
// definition takes its components' definitions from a topology: neither names one in the cluster itself.
TEST_F(InUseTest, ClustersThatReachADefinitionThroughAnotherAreCounted) {
  for (const std::string spec :
       {"{shardings: [{name: s, shardingDef: mysql-shard-1.0.0, shards: 2, template: {name: s}}]}",
        "{shardings: [{name: s, shardingDef: shared-shard, shards: 2, template: {name: s}}]}",
        "{clusterDef: mysql, topology: standalone, componentSpecs: [{name: mysql}]}"}) {
    SCOPED_TRACE(spec);
    ApplySampleAddons();
    ApplyDefinitions({"mysql-0.9.0", "mysql-1.0.0"});
    ApplyCluster("handmade", "", spec);
    for (const std::string command : {"addon disable mysql", "addon uninstall mysql"}) {
      SCOPED_TRACE(command);
      const ProgramResult refused = Quarx(command);
      EXPECT_THAT(refused, Fails());
      EXPECT_THAT(refused.out, StartsWith("There are addons are being used by clusters:\n"
                                          "cluster name: handmade namespace: shop addon: mysql\n"));
    }
    EXPECT_THAT(Writes(), IsEmpty());
    EXPECT_THAT(Names("componentdefinitions"), ElementsAre("mysql-0.9.0", "mysql-1.0.0"));
    server.ClearRequests();
  }
}

}  // namespace
}  // namespace quarx
