/*
 * Checks what is read from a Kubernetes API server for one cluster, and how missing or forbidden
 * objects are treated. The fixture stores the cluster c1 on a test server, each test adds objects
 * with Add or blocks a kind with Forbid, and Fetch or a lookup function reads them through the
 * factory's client. Most expectations compare names in order, so the order of the results is part
 * of what is tested.
 */
#include "src/cluster/objects.h"

#include "lib/data/yaml.h"
#include "lib/kube/factory.h"
#include "src/cluster/endpoints.h"
#include "src/cluster/lookup.h"
#include "tests/support/cluster.h"

namespace quarx::cluster {
namespace {

constexpr TypeNeed kRequired = TypeNeed::kRequired;
constexpr TypeNeed kOptional = TypeNeed::kOptional;

template <class T>
Strings NamesOf(const std::vector<T>& objects) {
  Strings names;
  for (const T& object : objects) names.push_back(object.metadata.name);
  return names;
}

class ObjectsTest : public ClusterTest {
 protected:
  // Two of the three components share the definition def and one names a definition that is never
  // added. Nor is the cluster definition cd.
  ObjectsTest() {
    Add(types::kClusters, "c1", R"(
metadata: {uid: u1}
spec:
  clusterDef: cd
  componentSpecs: [{name: a, componentDef: def}, {name: b, componentDef: gone}, {name: c, componentDef: def}]
)");
  }

  // An object with the labels of the cluster c1.
  void Add(const kube::Resource& resource, std::string_view name, std::string_view yaml = "{}") {
    // The YAML is parsed first and the fixed fields are set into it afterwards, so labels given by
    // a test stay beside the ones that tie the object to c1.
    Value object = data::ParseYaml(yaml);
    data::Set(object, {"apiVersion"}, Value(resource.ApiVersion()));
    data::Set(object, {"kind"}, Value(resource.kind));
    data::Set(object, {"metadata", "name"}, Value(name));
    data::Set(object, {"metadata", "labels", "app.kubernetes.io/instance"}, "c1");
    data::Set(object, {"metadata", "labels", "app.kubernetes.io/managed-by"}, "dorvane");
    server.Put(std::move(object));
  }

  ClusterObjects Fetch(const GetOptions& options) {
    return ObjectsGetter(client, options).Get("default", "c1");
  }

  kube::Factory factory{{.kubeconfig = HomePath(".kube/config"), .cache_dir = HomePath("cache")}};
  // Refers into the factory, so it has to be declared after it.
  const kube::Client& client = factory.client();
};

TEST_F(ObjectsTest, FetchesWhatIsAskedFor) {
  Add(kube::kSecrets, "secret");
  Add(kube::kConfigMaps, "map");
  Add(types::kComponents, "c1-a");
  Add(types::kComponentDefinitions, "def");
  Add(types::kComponentDefinitions, "unused");
  Add(types::kBackups, "earlier", "metadata: {labels: {dataprotection.dorvane.io/cluster-uid: u0}}");
  Add(types::kBackups, "own", "metadata: {labels: {dataprotection.dorvane.io/cluster-uid: u1}}");
  Add(types::kBackups, "unmarked");

  const ClusterObjects objects = Fetch({.with_config_map = kRequired,
                                        .with_service = kOptional,
                                        .with_secret = kRequired,
                                        .with_data_protection = kRequired,
                                        .with_comp_def = kOptional,
                                        .with_comp = kRequired});
  EXPECT_THAT(NamesOf(objects.secrets), ElementsAre("secret"));
  EXPECT_THAT(NamesOf(objects.config_maps), ElementsAre("map"));
  EXPECT_THAT(NamesOf(objects.components), ElementsAre("c1-a"));
  // There is one entry for each component whose definition exists, hence def twice. The definition
  // gone is passed over and unused is not picked up.
  EXPECT_THAT(NamesOf(objects.comp_defs), ElementsAre("def", "def"));
  // The backup marked u0 belongs to an earlier cluster of the same name, as c1 now has the uid u1.
  // A backup without a mark is kept.
  EXPECT_THAT(NamesOf(objects.backups), ElementsAre("own", "unmarked"));
  EXPECT_FALSE(objects.cluster_def);
  // For services kOptional sends no request at all, while the component definitions above are
  // fetched under the same need.
  EXPECT_THAT(server.Requests({.resource = "services"}), IsEmpty());
}

TEST_F(ObjectsTest, IgnoresOnlyTheFailuresOfOptionalKinds) {
  server.Forbid({.resource = "componentdefinitions"});
  server.Forbid({.resource = "components"});
  // The server has no cd and refuses the other two kinds, yet nothing is thrown and cluster_def is
  // set. The same three failures surface below once the kind is required.
  EXPECT_TRUE(
      Fetch({.with_cluster_def = kOptional, .with_comp_def = kOptional, .with_comp = kOptional}).cluster_def);
  EXPECT_THAT(ErrorOf([&] { Fetch({.with_cluster_def = kRequired}); }), HasSubstr("not found"));
  EXPECT_THAT(ErrorOf([&] { Fetch({.with_comp_def = kRequired}); }), HasSubstr("forbidden"));
  EXPECT_THAT(ErrorOf([&] { Fetch({.with_comp = kRequired}); }), HasSubstr("forbidden"));
}

TEST_F(ObjectsTest, LeavesOutBackupPodsAndMissingNodes) {
  Add(kube::kNodes, "n1");
  Add(kube::kNodes, "n2");
  Add(kube::kPods, "p1", "spec: {nodeName: n2}");
  Add(kube::kPods, "p2",
      "{metadata: {labels: {dataprotection.dorvane.io/backup-name: ''}}, spec: {nodeName: n1}}");
  Add(kube::kPods, "p3", "spec: {nodeName: n2}");
  Add(kube::kPods, "p4", "spec: {nodeName: gone}");
  Add(kube::kPods, "p5", "metadata: {labels: {dataprotection.dorvane.io/backup-name: b}}");

  const ClusterObjects objects = Fetch({.with_pod = kRequired});
  // A pod is left out if its backup name is not empty, so p5 goes and p2 stays.
  EXPECT_THAT(NamesOf(objects.pods), ElementsAre("p1", "p2", "p3", "p4"));
  // Nodes come in the order in which the pods first name them: n2 by p1, then n1 by p2. The second
  // use by p3 adds nothing, and the node gone is skipped without an error.
  EXPECT_THAT(NamesOf(objects.nodes), ElementsAre("n2", "n1"));
}

TEST_F(ObjectsTest, GivesTheClustersOwnEventsWithoutPods) {
  Add(kube::kPods, "p1");
  Add(kube::kEvents, "of-cluster", "involvedObject: {kind: Cluster, namespace: default, name: c1, uid: u1}");
  Add(kube::kEvents, "of-pod", "involvedObject: {kind: Pod, namespace: default, name: p1}");
  // Pods are not asked for, so the event of p1 is not matched although the pod exists.
  EXPECT_THAT(NamesOf(Fetch({.with_event = kRequired}).events), ElementsAre("of-cluster"));
}

TEST_F(ObjectsTest, ListsPrimariesFirst) {
  Add(kube::kPods, "a", "metadata: {labels: {apps.dorvane.io/component-name: proxy}}");
  Add(kube::kPods, "b", "metadata: {labels: {dorvane.io/role: primary}}");
  Add(kube::kPods, "c", "metadata: {labels: {dorvane.io/role: secondary}}");
  Add(kube::kPods, "d", "metadata: {labels: {dorvane.io/role: leader}}");
  const auto order = [&](std::string_view component) {
    std::string names;
    for (const InstanceRole& pod : GetInstanceInfoByList(client, "c1", component, "default")) {
      names += pod.name;
    }
    return names;
  };
  // The order is that of putting leaders and primaries in front as they are met and the rest at
  // the end: a, ba, bac, dbac. So the later d stands before b, and a pod without a role is treated
  // like a secondary.
  EXPECT_EQ(order(""), "dbac");
  EXPECT_EQ(order("proxy"), "a");
  server.Forbid({.resource = "pods"});
  // A failed request gives an empty list here, not an error.
  EXPECT_EQ(order(""), "");
}

TEST_F(ObjectsTest, FindsAReadyNodeAmongTheFirstTwenty) {
  constexpr char kReady[] = "status: {conditions: [{type: Ready, status: 'True'}]}";
  // The padding to two digits makes the order by name agree with the order by number, so n21 is
  // the twenty-first.
  for (int i = 1; i <= 20; ++i) Add(kube::kNodes, fmt::format("n{:02}", i));
  Add(kube::kNodes, "n21", kReady);
  EXPECT_FALSE(GetReadyNodeForNodePort(client));
  // Replaces the n20 stored above, which brings a ready node within the first twenty.
  Add(kube::kNodes, "n20", kReady);
  EXPECT_EQ(GetReadyNodeForNodePort(client).value().metadata.name, "n20");
}

}  // namespace
}  // namespace quarx::cluster
