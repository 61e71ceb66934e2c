/*
 * Runs the commands that list clusters and their instances, components and events against a test
 * server, and checks the rows, their order, the errors and the number of requests. Tests prepare
 * objects through Apply, AddCluster and `server`, which does not count as requests of the command.
 * The server's record grows with each command, so tests that run several and count them one by one
 * call ClearRequests() in between. Request counts matter as much as the text here: a lookup made
 * per cluster or per pod prints the same table but breaks the limits.
 */
#include "lib/data/json.h"
#include "tests/e2e/cluster/shop.h"

namespace quarx {
namespace {

using ::testing::SizeIs;

class ClusterListTest : public ShopTest {
 protected:
  // The first column, without its title.
  Strings Listed(std::string_view arguments) const {
    // The first line is dropped as the title, whatever it says, so the output must have at least
    // one line, and every line must have a word.
    Strings names;
    for (const std::string& line : SplitLines(Output(arguments))) names.push_back(SplitWords(line).at(0));
    return {names.begin() + 1, names.end()};
  }
};

TEST_F(ClusterListTest, PrintsFromTheListAlone) {
  // The labels are given as b, then a, while the LABELS column is expected sorted by key.
  server.Patch("clusters", "shop", "metadata: {labels: {b: '2', a: '1'}}");
  EXPECT_EQ(Output("cluster ls"),
            "NAME NAMESPACE CLUSTER-DEFINITION TERMINATION-POLICY STATUS CREATED-TIME\n"
            "shop default mysql Delete Running Mar 05,2024 14:07 UTC+0000\n");
  EXPECT_EQ(
      Output("cluster list shop -o wide --show-labels"),
      "NAME NAMESPACE CLUSTER-DEFINITION TERMINATION-POLICY STATUS INTERNAL-ENDPOINTS EXTERNAL-ENDPOINTS "
      "CREATED-TIME LABELS\n"
      "shop default mysql Delete Running <none> <none> Mar 05,2024 14:07 UTC+0000 a=1,b=2\n");
  // Two commands, two requests: even the wide table needs nothing beyond the list of clusters.
  EXPECT_THAT(server.Requests(), SizeIs(2));
}

TEST_F(ClusterListTest, SortsAndFiltersByStatus) {
  // The phase is Running, but a condition that is False makes the status ConditionsError.
  // "d-running" below is the counterpart, whose condition is True and which stays Running.
  AddCluster("name: a-broken",
             "spec: {clusterDef: mysql},"
             " status: {phase: Running, conditions: [{type: ApplyResources, status: 'False'}]}");
  AddCluster("name: b-failed", "spec: {clusterDef: mysql}, status: {phase: Failed}");
  AddCluster("name: c-redis", "spec: {clusterDef: redis}, status: {phase: Creating}");
  AddCluster("name: d-running",
             "spec: {clusterDef: mysql},"
             " status: {phase: Running, conditions: [{type: ProvisioningStarted, status: 'True'}]}");
  AddCluster("name: e-other, namespace: apps, labels: {tier: gold}", "spec: {clusterDef: zookeeper}");

  // The namespace orders first: "e-other" leads because of "apps", although its definition,
  // zookeeper, would sort last. Within "default", mysql precedes redis; among the mysql clusters
  // come Running, Failed and then ConditionsError, and the two that are Running follow by name.
  EXPECT_THAT(Listed("cluster list -A"),
              ElementsAre("e-other", "d-running", "shop", "b-failed", "a-broken", "c-redis"));
  EXPECT_THAT(Listed("cluster list -A -l tier=gold"), ElementsAre("e-other"));
  EXPECT_THAT(Listed("cluster list -n apps"), ElementsAre("e-other"));
  // The filter ignores case and goes by the status shown, not the stored phase, so "a-broken" is
  // missing here and is found under ConditionsError.
  EXPECT_THAT(Listed("cluster list --status running"), ElementsAre("d-running", "shop"));
  EXPECT_THAT(Listed("cluster list --status ConditionsError -o wide"), ElementsAre("a-broken"));
  EXPECT_THAT(Listed("cluster list --status Stopped"), IsEmpty());
  // The status filter does not apply to JSON: all five clusters of the default namespace are
  // there, "shop" and the four added to it, whatever their status.
  EXPECT_THAT(data::GetArray(data::ParseJson(Output("cluster list --status running -o json")), {"items"}),
              SizeIs(5));
}

TEST_F(ClusterListTest, TellsOfNothingFoundAndPrintsNoPartialTable) {
  EXPECT_EQ(Output("cluster list -n kube-system"), "No cluster found\n");
  EXPECT_EQ(Output("cluster list-instances -n kube-system"), "No cluster found\n");
  // The notice belongs to the table; a reader of YAML gets an empty output instead of a line that
  // is no object.
  EXPECT_EQ(Output("cluster list -n kube-system -o yaml"), "");

  // The cluster itself can still be listed, so the failure comes halfway. No title or row may have
  // been printed by then.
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
    // The line break before the name shows that a title row was printed above it.
    EXPECT_THAT(result.out, HasSubstr("\nshop")) << command;
    EXPECT_EQ(result.err, kMissing) << command;
  }
  const ProgramResult none = Quarx("cluster list gone other");
  EXPECT_THAT(none, Fails());
  // With no cluster found there is not even a title row, and both missing names are reported in
  // the order given.
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, std::string(kMissing) +
                          "Error from server (NotFound): clusters.apps.dorvane.io \"other\" not found\n");
}

TEST_F(ClusterListTest, ListsFiveThousandClustersInFewRequests) {
  // Counts from 1 to 4999, which with "shop" makes 5000.
  for (int i = 1; i < 5000; ++i) AddCluster(fmt::format("name: c{}", i));
  for (const std::string format : {"table", "wide"}) {
    server.ClearRequests();
    EXPECT_THAT(Listed("cluster list -o " + format), SizeIs(5000));
    // The limit leaves room for reading in pages, such as ten pages of 500, but not for a request
    // per cluster.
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
  // "exporter:1" is no row of its own: it is the second image of "db", on a continuation line
  // whose other cells are blank.
  EXPECT_EQ(Output("cluster ls-components shop"),
            "NAME NAMESPACE CLUSTER TYPE IMAGE\n"
            "db default shop mysql-8.0 mysql:8\n"
            "exporter:1\n"
            "cache default shop redis-7 redis:7\n");
}

TEST_F(ClusterListTest, ReadsEachDefinitionAndNodeOnce) {
  // Shares the definition mysql with "shop", and its pod below shares the node n1 with
  // "shop-db-0", so a lookup repeated per cluster or per pod would show up as a second request.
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
  // The pod has no status and counts as Pending. It names no zone itself, so "west" has to come
  // from its node.
  EXPECT_THAT(Output("cluster list-instances -A"),
              HasSubstr("blog-db-0 web blog <none> Pending <none> west"));
  for (const char* resource : {"clusters", "clusterdefinitions", "nodes"}) {
    EXPECT_THAT(server.Requests({.resource = resource}), SizeIs(1)) << resource;
  }
}

TEST_F(ClusterListTest, MergesTheEventsOfAClusterAndItsPodsByTime) {
  // The name also serves as the message, which lets the rows below be told apart. Doubled braces
  // are literal ones for fmt.
  const auto add_event = [&](std::string_view name, std::string_view time, std::string_view object) {
    Apply(fmt::format(
        "{{apiVersion: v1, kind: Event, metadata: {{name: {0}}}, type: Normal, reason: Why, message: {0},"
        " lastTimestamp: '2024-03-05T{1}:00Z', involvedObject: {{namespace: default, {2}}}}}",
        name, time, object));
  };
  // Added before the earlier "pulled", so the expected order can come only from the times.
  add_event("ready", "15:30", "kind: Cluster, name: shop, uid: shop-uid");
  add_event("pulled", "15:10", "kind: Pod, name: shop-db-0, uid: db-0-uid");
  // Same kind and name as the cluster but another uid, as an event of a deleted cluster of that
  // name would have; it must not be listed.
  add_event("stale", "15:00", "kind: Cluster, name: shop, uid: earlier-uid");
  EXPECT_EQ(Output("cluster list-events shop"),
            "NAMESPACE TIME TYPE REASON OBJECT MESSAGE\n"
            "default Mar 05,2024 15:10 UTC+0000 Normal Why Instance/shop-db-0 pulled\n"
            "default Mar 05,2024 15:30 UTC+0000 Normal Why Cluster/shop ready\n");
}

// As kubectl get does: the value as text, or an unknown time, and the other rows as they are.
TEST_F(ClusterListTest, ShowsWhatItCannotReadAndTheRest) {
  // A number and a boolean stand where texts belong, and they are shown as "7" and "true".
  AddCluster("name: odd, creationTimestamp: garbage", "spec: {clusterDef: 7}, status: {phase: true}");
  // The lower-case "t" and "z" keep this from being read as a time, so the row ends in <unknown>.
  server.Patch("pods", "shop-db-0", "metadata: {creationTimestamp: '2020-01-01t00:00:00z'}");
  // An object in place of a text is printed in Go's map form, map[a:1].
  server.Patch("pods", "shop-cache-x1-0", "status: {phase: {a: 1}}");
  EXPECT_EQ(Output("cluster list"),
            "NAME NAMESPACE CLUSTER-DEFINITION TERMINATION-POLICY STATUS CREATED-TIME\n"
            "odd default 7 true <unknown>\n"
            "shop default mysql Delete Running Mar 05,2024 14:07 UTC+0000\n");
  EXPECT_THAT(Output("cluster list -o wide odd"),
              HasSubstr("\nodd default 7 true <none> <none> <unknown>\n"));
  const std::string instances = Output("cluster list-instances");
  EXPECT_THAT(instances, HasSubstr("\nshop-cache-x1-0 default shop cache(cache-x1) map[a:1] "));
  EXPECT_THAT(instances, HasSubstr("n1/10.0.0.1 <unknown>\n"));
  EXPECT_THAT(Output("cluster list-components"), HasSubstr("\ndb default shop mysql-8.0 mysql:8\n"));
  EXPECT_EQ(Output("cluster list-events odd"), "NAMESPACE TIME TYPE REASON OBJECT MESSAGE\n");
  EXPECT_THAT(Output("cluster describe odd shop"), StartsWith("Name: odd Created Time: <unknown>\n"
                                                              "NAMESPACE CLUSTER-DEFINITION TOPOLOGY STATUS "
                                                              "TERMINATION-POLICY\n"
                                                              "default 7 true\n"));
}

// Each kind is listed for all the clusters together, in their namespace or across namespaces, and what
// belongs to each is found by its namespace and its cluster's label.
TEST_F(ClusterListTest, FetchesTheObjectsOfManyClustersTogether) {
  // Leaves "shop" with a single pod, to match its one expected row.
  server.Remove("pods", "shop-cache-x1-0");
  // Adds a pod and an event about it; the two are tied by the uid, here the pod's name followed by
  // "-uid".
  const auto add_pod = [&](std::string_view cluster, std::string_view ns, std::string_view pod) {
    Apply(fmt::format(
        "{{apiVersion: v1, kind: Pod, metadata: {{name: {0}, namespace: {1}, uid: {0}-uid, labels:"
        " {{app.kubernetes.io/instance: {2}, app.kubernetes.io/managed-by: dorvane}}}}, spec: {{nodeName: "
        "n1}}}}",
        pod, ns, cluster));
    Apply(fmt::format(
        "{{apiVersion: v1, kind: Event, metadata: {{name: {0}-started, namespace: {1}}}, type: Normal,"
        " reason: Started, message: {0}, lastTimestamp: '2024-03-05T15:00:00Z',"
        " involvedObject: {{kind: Pod, namespace: {1}, name: {0}, uid: {0}-uid}}}}",
        pod, ns));
  };
  // The second round runs on top of the first: c000 to c002 are applied again and the expected
  // rows are built anew. The limits on requests are the same for 3 clusters as for 150, so the
  // cost may not grow with their number.
  for (const int count : {3, 150}) {
    // By namespace and cluster, as the clusters are listed.
    std::map<std::pair<std::string, std::string>, std::string> expected{
        {{"default", "shop"}, "shop-db-0 default shop"}};
    for (int i = 0; i < count; ++i) {
      // Even numbers go to "default" and odd ones to "web", so both namespaces have clusters with
      // pods.
      const std::string name = fmt::format("c{:03}", i), ns = i % 2 == 0 ? "default" : "web";
      AddCluster(fmt::format("name: {}, namespace: {}", name, ns));
      add_pod(name, ns, name + "-0");
      expected[{ns, name}] = name + "-0 " + ns + " " + name;
    }
    // Of no cluster that is listed: one of another namespace, and one that the platform did not make.
    add_pod("c000", "other", "stray-0");
    // This pod has the right namespace and cluster label but lacks the managed-by label. The stray
    // one above is the reverse: its labels are right, but its namespace has no cluster c000.
    Apply("{apiVersion: v1, kind: Pod, metadata: {name: own-0, labels: {app.kubernetes.io/instance: c000}}}");

    server.ClearRequests();
    Strings rows;
    for (const std::string& line : SplitLines(Output("cluster list-instances -A"))) {
      const Strings cells = SplitWords(line);
      rows.push_back(fmt::format("{} {} {}", cells.at(0), cells.at(1), cells.at(2)));
    }
    rows.erase(rows.begin());
    Strings in_order;
    // The map is ordered by namespace and then cluster, so walking it gives the rows in the order
    // they should be printed.
    for (const auto& [cluster, row] : expected) in_order.push_back(row);
    EXPECT_EQ(rows, in_order) << count;
    EXPECT_LE(server.Requests().size(), 4) << count;

    server.ClearRequests();
    const std::string events = Output("cluster list-events -A");
    EXPECT_THAT(events,
                HasSubstr("\ndefault Mar 05,2024 15:00 UTC+0000 Normal Started Instance/c000-0 c000-0\n"))
        << count;
    EXPECT_THAT(events, Not(HasSubstr("stray"))) << count;
    // The title and one event for each added pod; "shop-db-0" has none.
    EXPECT_THAT(SplitLines(events), SizeIs(count + 1)) << count;
    EXPECT_LE(server.Requests().size(), 6) << count;
  }
}

// As kubectl prints a name given twice twice: each time with all that belongs to it.
TEST_F(ClusterListTest, ShowsAClusterNamedTwiceWithItsObjectsEachTime) {
  // Stands between the two mentions of "shop" below, so the repeated name is not simply next to
  // itself.
  AddCluster("name: blog");
  Apply(
      "{apiVersion: v1, kind: Event, metadata: {name: pulled}, type: Normal, reason: Pulled, message: m,"
      " involvedObject: {kind: Pod, namespace: default, name: shop-db-0, uid: db-0-uid}}");
  const struct {
    std::string_view command;
    std::vector<std::string_view> shown;
  } cases[] = {
      {"list-instances", {"\nshop-db-0 default shop db Running"}},
      {"list-components", {"\ndb default shop mysql-8.0 mysql:8\n"}},
      {"list-events", {"Normal Pulled Instance/shop-db-0 m\n"}},
      {"describe",
       {"\ncache(cache-x1) shop-cache-x1.default.svc.cluster.local:6379", "\ndb 8.0.30 shop-db-0 primary",
        "\ndb mysql-8.0 mysql:8\n", "\ndb 500m / 1 1Gi / 1Gi data:20Gi standard\n"}},
  };
  for (const auto& [command, shown] : cases) {
    const std::string output = Output(fmt::format("cluster {} shop blog shop", command));
    for (const std::string_view text : shown) {
      size_t count = 0;
      // Counts the occurrences by searching on from one place past the last match. Two means that
      // the second mention got its objects as well, and that neither mention got them twice.
      for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++count;
      EXPECT_EQ(count, 2) << command << ": " << text << "\n" << output;
    }
  }
}

// A user with rights in each namespace, but not across them, sees the same.
TEST_F(ClusterListTest, ListsInEachNamespaceWhereAListAcrossThemIsForbidden) {
  AddCluster("name: blog, namespace: web");
  Apply(
      "{apiVersion: v1, kind: Pod, metadata: {name: blog-0, namespace: web, uid: blog-0-uid, labels:"
      " {app.kubernetes.io/instance: blog, app.kubernetes.io/managed-by: dorvane}}}");
  Apply(
      "{apiVersion: v1, kind: Event, metadata: {name: pulled, namespace: web}, type: Normal, reason: Pulled,"
      " message: m, involvedObject: {kind: Pod, namespace: web, name: blog-0, uid: blog-0-uid}}");
  const std::pair<const char*, const char*> cases[] = {{"list-instances", "\nblog-0 web blog "},
                                                       {"list-components", "\ndb default shop mysql-8.0"},
                                                       {"list-events", " Instance/blog-0 m\n"}};
  for (const auto& [command, shown] : cases) {
    const std::string arguments = fmt::format("cluster {} -A", command);
    // The output with full rights is the measure for the run without them, so it must be taken
    // before the paths are forbidden.
    const std::string allowed = Output(arguments);
    EXPECT_THAT(allowed, HasSubstr(shown)) << command;
    for (const char* path : {"/api/v1/pods", "/api/v1/events", "/apis/apps.dorvane.io/v1/components"}) {
      server.Forbid({.path = path});
    }
    server.ClearRequests();
    EXPECT_EQ(Output(arguments), allowed) << command;
    // Equal output would also result if the refusals had never taken effect; a request inside the
    // namespace "web" shows that the other way was taken.
    EXPECT_THAT(server.Requests({.path = "/api/v1/namespaces/web/"}), Not(IsEmpty())) << command;
    // The next command needs its full rights back for its own first run.
    server.ClearFaults();
  }
}

TEST_F(ClusterListTest, EveryCommandCompletesClusterNames) {
  // With "s" typed, "shop" must be the first name offered.
  for (const char* command : {"list", "list-instances", "list-components", "list-events", "describe", "label",
                              "update", "delete"}) {
    EXPECT_THAT(Output(fmt::format("__complete cluster {} s", command)), StartsWith("shop\n")) << command;
  }
}

}  // namespace
}  // namespace quarx
