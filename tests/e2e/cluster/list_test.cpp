#include "lib/data/json.h"
#include "tests/e2e/cluster/shop.h"

namespace quarx {
namespace {

using ::testing::SizeIs;

class ClusterListTest : public ShopTest {
 protected:
  // The first column, without its title.
  Strings Listed(std::string_view arguments) const {
    Strings names;
    for (const std::string& line : SplitLines(Output(arguments))) names.push_back(SplitWords(line).at(0));
    return {names.begin() + 1, names.end()};
  }
};

TEST_F(ClusterListTest, PrintsFromTheListAlone) {
  server.Patch("clusters", "shop", "metadata: {labels: {b: '2', a: '1'}}");
  EXPECT_EQ(Output("cluster ls"),
            "NAME NAMESPACE CLUSTER-DEFINITION TERMINATION-POLICY STATUS CREATED-TIME\n"
            "shop default mysql Delete Running Mar 05,2024 14:07 UTC+0000\n");
  EXPECT_EQ(
      Output("cluster list shop -o wide --show-labels"),
      "NAME NAMESPACE CLUSTER-DEFINITION TERMINATION-POLICY STATUS INTERNAL-ENDPOINTS EXTERNAL-ENDPOINTS "
      "CREATED-TIME LABELS\n"
      "shop default mysql Delete Running <none> <none> Mar 05,2024 14:07 UTC+0000 a=1,b=2\n");
  EXPECT_THAT(server.Requests(), SizeIs(2));
}

TEST_F(ClusterListTest, SortsAndFiltersByStatus) {
  AddCluster("name: a-broken",
             "spec: {clusterDef: mysql},"
             " status: {phase: Running, conditions: [{type: ApplyResources, status: 'False'}]}");
  AddCluster("name: b-failed", "spec: {clusterDef: mysql}, status: {phase: Failed}");
  AddCluster("name: c-redis", "spec: {clusterDef: redis}, status: {phase: Creating}");
  AddCluster("name: d-running",
             "spec: {clusterDef: mysql},"
             " status: {phase: Running, conditions: [{type: ProvisioningStarted, status: 'True'}]}");
  AddCluster("name: e-other, namespace: apps, labels: {tier: gold}", "spec: {clusterDef: zookeeper}");

  EXPECT_THAT(Listed("cluster list -A"),
              ElementsAre("e-other", "d-running", "shop", "b-failed", "a-broken", "c-redis"));
  EXPECT_THAT(Listed("cluster list -A -l tier=gold"), ElementsAre("e-other"));
  EXPECT_THAT(Listed("cluster list -n apps"), ElementsAre("e-other"));
  EXPECT_THAT(Listed("cluster list --status running"), ElementsAre("d-running", "shop"));
  EXPECT_THAT(Listed("cluster list --status ConditionsError -o wide"), ElementsAre("a-broken"));
  EXPECT_THAT(Listed("cluster list --status Stopped"), IsEmpty());
  EXPECT_THAT(data::GetArray(data::ParseJson(Output("cluster list --status running -o json")), {"items"}),
              SizeIs(5));
}

TEST_F(ClusterListTest, TellsOfNothingFoundAndPrintsNoPartialTable) {
  EXPECT_EQ(Output("cluster list -n kube-system"), "No cluster found\n");
  EXPECT_EQ(Output("cluster list-instances -n kube-system"), "No cluster found\n");
  EXPECT_EQ(Output("cluster list -n kube-system -o yaml"), "");

  server.Forbid({.resource = "pods"});
  const ProgramResult result = Quarx("cluster list-instances");
  EXPECT_THAT(result, Fails("forbidden"));
  EXPECT_EQ(result.out, "");
}

// As kubectl get does.
TEST_F(ClusterListTest, PrintsTheClustersFoundBeforeTheNamesMissing) {
  constexpr char kMissing[] = "Error from server (NotFound): clusters.apps.dorvane.io \"gone\" not found\n";
  for (const char* command : {"list", "list-instances"}) {
    const ProgramResult result = Quarx(fmt::format("cluster {} gone shop", command));
    EXPECT_THAT(result, Fails()) << command;
    EXPECT_THAT(result.out, HasSubstr("\nshop")) << command;
    EXPECT_EQ(result.err, kMissing) << command;
  }
  const ProgramResult none = Quarx("cluster list gone other");
  EXPECT_THAT(none, Fails());
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, std::string(kMissing) +
                          "Error from server (NotFound): clusters.apps.dorvane.io \"other\" not found\n");
}

TEST_F(ClusterListTest, ListsFiveThousandClustersInFewRequests) {
  for (int i = 1; i < 5000; ++i) AddCluster(fmt::format("name: c{}", i));
  for (const std::string format : {"table", "wide"}) {
    server.ClearRequests();
    EXPECT_THAT(Listed("cluster list -o " + format), SizeIs(5000));
    EXPECT_THAT(server.Requests(), SizeIs(::testing::Le(15))) << format;
  }
}

TEST_F(ClusterListTest, ListsInstancesAndComponents) {
  EXPECT_EQ(
      Output("cluster list-instances"),
      "NAME NAMESPACE CLUSTER COMPONENT STATUS ROLE ACCESSMODE AZ CPU(REQUEST/LIMIT) MEMORY(REQUEST/LIMIT) "
      "STORAGE NODE CREATED-TIME\n"
      "shop-cache-x1-0 default shop cache(cache-x1) Pending <none> <none> <none> <none> log:1Gi <none> "
      "Mar 05,2024 14:09 UTC+0000\n"
      "shop-db-0 default shop db Running primary west 500m / 1 1Gi / 1Gi data:20Gi n1/10.0.0.1 "
      "Mar 05,2024 14:08 UTC+0000\n");
  EXPECT_EQ(Output("cluster ls-components shop"),
            "NAME NAMESPACE CLUSTER TYPE IMAGE\n"
            "db default shop mysql-8.0 mysql:8\n"
            "exporter:1\n"
            "cache default shop redis-7 redis:7\n");
}

TEST_F(ClusterListTest, ReadsEachDefinitionAndNodeOnce) {
  AddCluster("name: blog, namespace: web", "spec: {clusterDef: mysql}");
  Apply(R"(
apiVersion: v1
kind: Pod
metadata:
  name: blog-db-0
  namespace: web
  labels: {app.kubernetes.io/instance: blog, app.kubernetes.io/managed-by: dorvane}
spec: {nodeName: n1}
)");
  EXPECT_THAT(Output("cluster list-instances -A"),
              HasSubstr("blog-db-0 web blog <none> Pending <none> west"));
  for (const char* resource : {"clusters", "clusterdefinitions", "nodes"}) {
    EXPECT_THAT(server.Requests({.resource = resource}), SizeIs(1)) << resource;
  }
}

TEST_F(ClusterListTest, MergesTheEventsOfAClusterAndItsPodsByTime) {
  const auto add_event = [&](std::string_view name, std::string_view time, std::string_view object) {
    Apply(fmt::format(
        "{{apiVersion: v1, kind: Event, metadata: {{name: {0}}}, type: Normal, reason: Why, message: {0},"
        " lastTimestamp: '2024-03-05T{1}:00Z', involvedObject: {{namespace: default, {2}}}}}",
        name, time, object));
  };
  add_event("ready", "15:30", "kind: Cluster, name: shop, uid: shop-uid");
  add_event("pulled", "15:10", "kind: Pod, name: shop-db-0, uid: db-0-uid");
  add_event("stale", "15:00", "kind: Cluster, name: shop, uid: earlier-uid");
  EXPECT_EQ(Output("cluster list-events shop"),
            "NAMESPACE TIME TYPE REASON OBJECT MESSAGE\n"
            "default Mar 05,2024 15:10 UTC+0000 Normal Why Instance/shop-db-0 pulled\n"
            "default Mar 05,2024 15:30 UTC+0000 Normal Why Cluster/shop ready\n");
}

TEST_F(ClusterListTest, EveryCommandCompletesClusterNames) {
  for (const char* command : {"list", "list-instances", "list-components", "list-events", "describe", "label",
                              "update", "delete"}) {
    EXPECT_THAT(Output(fmt::format("__complete cluster {} s", command)), StartsWith("shop\n")) << command;
  }
}

}  // namespace
}  // namespace quarx
