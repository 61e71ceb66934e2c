// The helpers that ask a server: about the installation, the provider, objects and the parts of a cluster.
#include "src/util/lookups.h"

#include "src/util/addresses.h"
#include "src/util/cluster_flags.h"
#include "src/util/components.h"
#include "src/util/errors.h"
#include "src/util/installation.h"
#include "src/util/provider.h"
#include "src/util/settings.h"
#include "tests/support/file_server.h"
#include "tests/support/in_process.h"

namespace quarx::util {
namespace {

// Serves the answer to the country lookup that decides between the default chart repository and
// its mirror.
class MirrorTest : public ::testing::Test {
 protected:
  // A test may set the chart repository URL in settings(), which outlives the fixture, so it is
  // reset here to keep it from the next test.
  ~MirrorTest() override { settings().Set(kHelmRepoUrlKey, ""); }

  // At a new address each time, since an answer is remembered.
  void Locate(const HttpResponse& answer) {
    // The number counts the requests received so far, so the path is new only once the previous
    // one has been asked for: /country/0, then /country/1 after one lookup.
    const std::string path = fmt::format("/country/{}", service.Paths().size());
    service.Answer(path, answer);
    settings().Set(kIpLocationUrl.key, Value(service.Url(path)));
  }

  FileServer service;
};

TEST_F(MirrorTest, ChinaAndEveryFailureChooseTheMirror) {
  // The country code counts with or without its line break; the rest are an answer with nothing
  // set, an error status and a dropped connection.
  const HttpResponse answers[] = {{.body = "CN\n"},
                                  {.body = "CN"},
                                  {},
                                  {.status = 429, .body = "slow down\n"},
                                  {.delivery = Delivery::kDropped}};
  for (const HttpResponse& answer : answers) {
    Locate(answer);
    EXPECT_EQ(GetHelmChartRepoURL(), kChartRepoMirrorUrl.fallback) << answer.body;
  }
  // The version is given without its v, which the URL adds: 1.0.2 becomes v1.0.2.
  EXPECT_EQ(GetDorvaneCRDsURL("1.0.2"),
            "https://mirror.dorvane.example/api/v4/projects/1002/packages/generic/dorvane/v1.0.2/"
            "dorvane_crds.yaml");

  Locate({.body = "DE\n"});
  EXPECT_EQ(GetHelmChartRepoURL(), kChartRepoUrl.fallback);
  // Blanks are trimmed and a capital V is lowered, not doubled, so " V1.0.2\n" also yields v1.0.2.
  EXPECT_EQ(GetDorvaneCRDsURL(" V1.0.2\n"),
            "https://code.dorvane.example/corvel/dorvane/releases/download/v1.0.2/dorvane_crds.yaml");
}

TEST_F(MirrorTest, TheSettingSparesTheRequest) {
  // An answer of DE would lead to the default repository, so the result below shows that the
  // setting wins, and the empty list of paths that nobody asked for the country.
  Locate({.body = "DE\n"});
  settings().Set(kHelmRepoUrlKey, "http://127.0.0.1/mine");
  EXPECT_EQ(GetHelmChartRepoURL(), "http://127.0.0.1/mine");
  EXPECT_THAT(service.Paths(), IsEmpty());
}

class LookupTest : public InProcessTest {
 protected:
  // Stands for one Helm release of the installation. The labels are what lookups select by, so two
  // secrets in one namespace still count as a single installation.
  void AddRelease(std::string_view ns, std::string_view name) {
    Apply(
        fmt::format("{{apiVersion: v1, kind: Secret, metadata: {{namespace: {}, name: {}, labels: {{name: "
                    "dorvane, owner: helm}}}}}}",
                    ns, name));
  }

  const kube::Client& client = factory.client();
};

// Goes from no release to one namespace and then to two. Having two is reported as an error stored
// beside the name, so a caller may go on with the first namespace or throw through OrThrow.
TEST_F(LookupTest, ASecondInstallationIsFatalButStillGivesANamespace) {
  EXPECT_EQ(ErrorOf([&] { GetDorvaneNamespace(client).OrThrow(); }),
            "failed to get Dorvane installation namespace");
  AddRelease("a", "v1");
  AddRelease("a", "v2");
  EXPECT_EQ(GetDorvaneNamespace(client).OrThrow(), "a");

  AddRelease("b", "v1");
  const DorvaneNamespace found = GetDorvaneNamespace(client);
  EXPECT_EQ(found.name, "a");
  ASSERT_TRUE(found.error && IsTargetError(*found.error, ErrorType::kFatal));
  EXPECT_THAT(found.error->message(), HasSubstr(R"(namespace: "a, b", need)"));
  // Naming a namespace settles the ambiguity, so the same two installations give no error.
  EXPECT_EQ(GetDorvaneNamespace(client, "b").OrThrow(), "b");
}

// Ownership is taken over by overwriting Helm's label and annotations. One class carries old
// values and the other has no labels or annotations at all, so both replacing and creating them
// are covered.
TEST_F(LookupTest, HandsOverWhatExists) {
  Apply(R"({apiVersion: storage.k8s.io/v1, kind: StorageClass, metadata: {name: sc,
            labels: {app.kubernetes.io/managed-by: kubectl, mine: "1"},
            annotations: {meta.helm.sh/release-name: old, meta.helm.sh/release-namespace: old}}})");
  Apply("{apiVersion: storage.k8s.io/v1, kind: StorageClass, metadata: {name: bare}}");
  // The name gone matches no object and is passed over without stopping the ones after it.
  SetHelmOwner(client, kube::kStorageClasses, "dorvane", "dv", {"gone", "sc", "bare"});
  for (const char* name : {"sc", "bare"}) {
    EXPECT_THAT(Get("storageclasses", name), Holds(R"(metadata:
      labels: {app.kubernetes.io/managed-by: Helm}
      annotations: {meta.helm.sh/release-name: dorvane, meta.helm.sh/release-namespace: dv})"))
        << name;
  }
  // A label that has nothing to do with ownership must survive the change.
  EXPECT_THAT(Get("storageclasses", "sc"), Holds("metadata: {labels: {mine: '1'}}"));
}

TEST_F(LookupTest, TheRegistryFollowsProviderAndRegion) {
  const struct {
    std::string_view version, provider_id, region, provider, registry;
  } cases[] = {
      {"v1.27.3-eks-2d98532", "kind://x", "us-east-1", "EKS", "docker.io"},
      {"v1.27.3-aliyun.1", "", "cn-hangzhou", "ACK", ""},
      {"v1.27.3", "aws:///x", "", "EKS", ""},
      {"v1.27.3-gke.1", "", "", "GKE", "docker.io"},
      {"v1.27.3", "gce://x", "", "GKE", "docker.io"},
      {"v1.27.3", "azure://x", "chinaeast2", "AKS", ""},
      {"v1.27.3-tke.2", "", "ap-shanghai", "TKE", ""},
      {"v1.27.3", "qcloud://x", "ap-singapore", "TKE", "docker.io"},
      {"v1.27.3", "k3s://x", "eu", "K3S", ""},
      {"v1.27.3", "aws", "eu", "unknown", ""},
  };
  for (const auto& [version, provider_id, region, provider, registry] : cases) {
    server.SetVersion(version);
    // The node keeps its name, so each row replaces the node of the row before and the cluster
    // never holds two providers at once.
    Apply(
        fmt::format("{{apiVersion: v1, kind: Node, spec: {{providerID: '{}'}},"
                    " metadata: {{name: node, labels: {{topology.kubernetes.io/region: '{}'}}}}}}",
                    provider_id, region));
    // A new factory for each row, so that nothing an earlier client may have kept about the
    // version or the node can decide the result.
    kube::Factory fresh(factory.flags());
    EXPECT_EQ(String(GetK8sProvider(version, client)), provider);
    EXPECT_EQ(GetImageRegistryByProvider(fresh.client()), registry) << provider << " " << region;
    EXPECT_EQ(GetK8sSemVer(version), "1.27.3");
  }
}

// An exposure can need an annotation, need none, or be unsupported: GKE yields an empty map for
// internet, whereas TKE throws for intranet. A caller must not take the empty map for a failure.
TEST(Provider, MayLackAWayOfExposing) {
  EXPECT_EQ(GetExposeAnnotations(K8sProvider::kAks, "internet"),
            (StringMap{{"service.beta.kubernetes.io/azure-load-balancer-internal", "false"}}));
  EXPECT_THAT(GetExposeAnnotations(K8sProvider::kGke, "internet"), IsEmpty());
  EXPECT_EQ(ErrorOf([] { GetExposeAnnotations(K8sProvider::kTke, "intranet"); }),
            "unsupported expose type: intranet on provider TKE");
}

TEST_F(LookupTest, ListingGathersErrorsButNotThoseOfUnservedKinds) {
  AddRelease("default", "v1");
  server.Forbid({.resource = "pods"});
  std::vector<Error> errors;
  // Three kinds are listed with two selectors. The forbidden pods fail once per selector, which
  // makes the two errors, and the unserved kind adds none. Secrets give the two lists: empty for
  // owner=other, one release for owner=helm. Failed listings leave no empty list behind.
  const std::vector<Array> lists =
      ListResourceByGVR(client, "", {kube::kPods, {"none.example", "v1", "things"}, kube::kSecrets},
                        {{.label_selector = "owner=other"}, {.label_selector = "owner=helm"}}, errors);
  EXPECT_THAT(lists, ElementsAre(IsEmpty(), ::testing::SizeIs(1)));
  EXPECT_EQ(errors.size(), 2);
  EXPECT_EQ(ErrorOf([&] { GetResourceObjectFromGVR(client, kube::kSecrets, "default", "s"); }),
            R"(failed to get resource[default/s]: [secrets "s" not found])");
}

// Provides a cluster with two plain components and a sharding. The instance templates big and
// small sit in a component and in the sharding's template, so a lookup has to search both places.
class ComponentsTest : public LookupTest {
 protected:
  ComponentsTest() {
    AddCluster("c", R"({componentSpecs: [{name: mysql, instances: [{name: big}]}, {name: proxy}],
                        shardings: [{name: myshard, template: {componentDef: def, instances: [{name: small}]}}]})");
  }
};

TEST_F(ComponentsTest, AShardingCountsLikeAComponent) {
  Apply("{apiVersion: apps.dorvane.io/v1, kind: ComponentDefinition, metadata: {name: def}}");
  const auto cluster = client.Get<apps::v1::Cluster>("default", "c");
  EXPECT_THAT(GetComponentsOrShards(cluster), ElementsAre("mysql", "proxy", "myshard"));
  // The definition's name is taken from the componentDef inside the sharding's template.
  EXPECT_EQ(GetComponentDefByCompName(client, cluster, "myshard").metadata.name, "def");
  EXPECT_THROW(GetComponentDefByCompName(client, cluster, "other"), Error);
}

TEST_F(ComponentsTest, AnAnnotationJoinsTheOthers) {
  // Called twice: it fails while the Component object is absent, although the cluster's spec lists
  // mysql, and succeeds once the object exists.
  const auto annotate = [&] { AddAnnotationToComponentOrShard(client, "c-mysql", "default", "new", "b"); };
  EXPECT_THAT(ErrorOf(annotate), StartsWith("failed to get component c-mysql: "));
  Apply(
      "{apiVersion: apps.dorvane.io/v1, kind: Component, metadata: {name: c-mysql, annotations: {old: a}}}");
  annotate();
  EXPECT_THAT(Get("components", "c-mysql"), Holds("metadata: {annotations: {old: a, new: b}}"));
}

TEST_F(ComponentsTest, CompletionLooksIntoTheNamedCluster) {
  Apply("{apiVersion: v1, kind: Pod, metadata: {name: c-0, labels: {app.kubernetes.io/instance: c}}}");
  Apply("{apiVersion: v1, kind: Pod, metadata: {name: d-0, labels: {app.kubernetes.io/instance: d}}}");
  cli::Command root({.use = "root"});
  // A flag called cluster that holds some other value, to show that completion takes the cluster's
  // name from the arguments and not from here.
  root.persistent_flags().String("cluster", root.Own<std::string>("of-the-kubeconfig"), "");
  const cli::Command& command = root.Add(cli::NewCommand({.use = "restart"}));
  const auto offers = [&](const cli::Completer& complete, const Strings& args) {
    // The word to complete is "my" in every call, yet c-0, big and small are offered too, so the
    // instance completers leave matching by prefix to their caller.
    return complete({command, args, "my"}).candidates;
  };
  EXPECT_THAT(offers(CompleteComponents(factory), {}), IsEmpty());
  // Without a cluster name there is nothing to ask for; this must be checked before the
  // completions below send requests.
  EXPECT_THAT(server.Requests(), IsEmpty());
  EXPECT_THAT(offers(CompleteComponents(factory), {"c"}), ElementsAre("mysql"));
  // Pods are chosen by their instance label, which leaves out d-0.
  EXPECT_THAT(offers(CompleteInstances(factory), {"c"}), ElementsAre("c-0"));
  EXPECT_THAT(offers(CompleteInstanceTemplates(factory), {"c"}), ElementsAre("big", "small"));
}

}  // namespace
}  // namespace quarx::util
