/*
 * Runs cluster delete against the fixture's server and checks both what is printed and which
 * writes arrive, in their order. Confirmation and the termination policy are settled before a
 * cluster is touched. With --force the components are annotated first and the cluster is deleted
 * last, so a failed annotation leaves the cluster in place. The tests at the end separate
 * components that are absent, which are skipped, from those that the server refuses to show, which
 * stop the deletion.
 */
#include "tests/e2e/cluster/shop.h"

namespace quarx {
namespace {

class ClusterDeleteTest : public ShopTest {};

// The second argument of Quarx is what the user types at the prompt. Answering blog when asked
// about shop fails and writes nothing.
TEST_F(ClusterDeleteTest, DeletesOnceTheNameIsTyped) {
  EXPECT_THAT(Quarx("cluster delete"), Fails("missing cluster name or a lable selector"));
  EXPECT_THAT(Quarx("cluster delete shop", "blog\n"), Fails());
  EXPECT_THAT(Writes(), IsEmpty());
  EXPECT_THAT(Quarx("cluster delete shop", "shop\n"), Succeeds("Cluster shop deleted\n"));
  EXPECT_THAT(Writes(), ElementsAre("delete clusters shop"));
}

TEST_F(ClusterDeleteTest, SparesAProtectedClusterAndGoesOn) {
  AddCluster("name: bank", "spec: {terminationPolicy: DoNotTerminate, componentSpecs: [{name: db}]}");
  // Neither flag overrides DoNotTerminate: --force concerns the components, --auto-approve the
  // prompt.
  EXPECT_THAT(Quarx("cluster delete bank --force --auto-approve"), Fails("protected"));
  // The order matters: shop comes after a protected and a missing cluster, so its deletion shows
  // that neither ends the run, though the command fails as a whole.
  const ProgramResult result = Quarx("cluster delete bank gone shop --auto-approve");
  EXPECT_THAT(result, Fails("cluster bank is protected by termination policy DoNotTerminate, skip deleting"));
  EXPECT_THAT(result, Fails("\"gone\" not found"));
  EXPECT_THAT(Writes(), ElementsAre("delete clusters shop"));
}

// A policy that cannot be read may be one that protects the cluster.
TEST_F(ClusterDeleteTest, SparesAClusterWhosePolicyCannotBeRead) {
  AddCluster("name: bank", "spec: {terminationPolicy: [DoNotTerminate], componentSpecs: [{name: db}]}");
  EXPECT_THAT(Quarx("cluster delete bank --auto-approve"),
              Fails("spec.terminationPolicy: expected string, got array"));
  // Nor can it be read where the spec that would hold it is of another shape.
  AddCluster("name: vault", "spec: DoNotTerminate");
  EXPECT_THAT(Quarx("cluster delete vault --auto-approve"), Fails("spec: expected object, got string"));
  EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(ClusterDeleteTest, ForceMarksEveryComponentAndShardFirst) {
  EXPECT_THAT(Quarx("cluster delete shop --force --auto-approve"),
              Succeeds("WARNING: Using --force may lead"));
  // cache is sharded, so its mark goes on the shard's object, shop-cache-x1, and not on one named
  // shop-cache.
  EXPECT_THAT(Writes(), ElementsAre("update components shop-db", "update components shop-cache-x1",
                                    "delete clusters shop"));
  EXPECT_THAT(Get("components", "shop-cache-x1"),
              Holds("metadata: {annotations: {apps.dorvane.io/skip-pre-terminate: 'true'}}"));
}

TEST_F(ClusterDeleteTest, ForceKeepsAClusterThatItCannotMark) {
  // Shards are found by listing while db is fetched by name, so refusing the list gets past db and
  // fails at cache.
  server.Forbid({.verb = "list", .resource = "components"});
  EXPECT_THAT(Quarx("cluster delete shop --force --auto-approve"),
              Fails("failed to add annotation to component cache: "));
  // Now db, which comes first, cannot be fetched either, and the error names it instead of cache.
  server.Forbid({.verb = "get", .resource = "components"});
  EXPECT_THAT(Quarx("cluster delete shop --force --auto-approve"),
              Fails("failed to add annotation to component db: failed to get component shop-db"));
  EXPECT_THAT(Names("clusters"), ElementsAre("shop"));
}

// Which is the half-removed cluster that --force is for.
TEST_F(ClusterDeleteTest, ForceSkipsComponentsThatAreGone) {
  // Not found is the one failure to read a component that does not stop the deletion; compare the
  // refused get above.
  server.Remove("components", "shop-db");
  EXPECT_THAT(Quarx("cluster delete shop --force --auto-approve"), Succeeds("Cluster shop deleted\n"));
  EXPECT_THAT(Writes(), ElementsAre("update components shop-cache-x1", "delete clusters shop"));
}

// With the platform half removed, the kind is gone too: its objects are as absent as when one was deleted.
TEST_F(ClusterDeleteTest, ForceSkipsComponentsWhoseKindIsGone) {
  server.Remove("customresourcedefinitions", "components.apps.dorvane.io");
  EXPECT_THAT(Quarx("cluster delete shop --force --auto-approve"), Succeeds("Cluster shop deleted\n"));
  EXPECT_THAT(Names("clusters"), IsEmpty());
}

}  // namespace
}  // namespace quarx
