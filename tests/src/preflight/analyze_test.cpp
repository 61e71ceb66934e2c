/*
 * Feeds analyzers with collected files made up in memory and compares the verdicts and messages
 * they give. A test fills the files or the chart values, then passes one YAML entry to Standard,
 * Own, Host or When; these wrap it into a spec, decode it, run the cluster or the host analysis
 * and turn the results into text. The raw results of the latest run remain in the fixture, for
 * checks of title and strictness. The last test reads region names from addresses without the
 * fixture.
 */
#include "src/preflight/analyze.h"

#include "lib/data/yaml.h"
#include "src/preflight/host_checks.h"
#include "tests/support/matchers.h"

namespace quarx::preflight {
namespace {

constexpr char kOutcomes[] = "outcomes: [{fail: {message: f}}, {warn: {message: w}}, {pass: {message: p}}]";

class AnalyzeTest : public ::testing::Test {
 protected:
  // The items are the YAML text of a list, stored as if a collector had gathered them.
  void PutList(std::string_view name, std::string_view items) {
    files.PutList(name, data::GetArray(data::ParseYaml(items)));
  }

  // Each gives "<verdict> <message>" for every result of one entry.
  std::string Standard(std::string_view entry) { return Cluster("analyzers", entry); }
  std::string Own(std::string_view entry) { return Cluster("extendAnalyzers", entry); }
  // The list is the key of the spec under which the entry is put; "analyzers" reaches the other
  // kind of host entry.
  std::string Host(std::string_view entry, std::string_view list = "extendAnalyzers") {
    return Keep(AnalyzeHost(data::Decode<v1beta2::HostPreflightSpec>(Spec(list, entry)), files));
  }

  // What an analyzer makes of one condition: "pass " when it holds, "warn " when it does not.
  std::string When(std::string_view analyzer, std::string_view when) {
    // The warn outcome has no condition and so catches what the first lets through. Neither has a
    // message, which is why the text ends in a blank. The condition stands in single quotes
    // because YAML would give a leading ">" a meaning of its own.
    return Standard(
        fmt::format("{}: {{outcomes: [{{pass: {{when: '{}'}}}}, {{warn: {{}}}}]}}", analyzer, when));
  }

  // Files and values outlive a call, so a later call in the same test still sees what was put
  // before it.
  CollectedFiles files;
  helm::ValueOptions values;
  // Replaced by each call, so checks of results[0] must directly follow the call they are about.
  AnalyzeResults results;

 private:
  // "OUTCOMES" stands for one outcome of each verdict.
  static Value Spec(std::string_view list, std::string_view entry) {
    // The entry gets its own braces here: "cpu: {}" under "analyzers" becomes "analyzers: [{cpu:
    // {}}]", and an empty entry becomes an analyzer with nothing set.
    return data::ParseYaml(fmt::format("{}: [{{{}}}]", list, ReplaceAll(entry, "OUTCOMES", kOutcomes)));
  }

  std::string Cluster(std::string_view list, std::string_view entry) {
    return Keep(AnalyzeCluster(data::Decode<v1beta2::PreflightSpec>(Spec(list, entry)), files, values));
  }

  std::string Keep(AnalyzeResults latest) {
    // The verdict's number is the index, so the order must follow the enum, and a verdict added
    // there needs a name here or the lookup runs past the end.
    constexpr std::string_view kVerdicts[] = {"none", "pass", "warn", "fail"};
    results = std::move(latest);
    Strings lines;
    for (const auto& [title, finding, strict] : results) {
      lines.push_back(fmt::format("{} {}", kVerdicts[static_cast<int>(finding.verdict)], finding.message));
    }
    // An entry without results, such as an excluded one, gives the empty string; several results
    // give one line each.
    return Join(lines, "\n");
  }
};

TEST_F(AnalyzeTest, ClusterVersionIgnoresTheSuffixOfAProvider) {
  files.Put(kClusterVersionFile, R"({"string": "v1.20.0-eks-1"})");
  // By the rules of semantic versions, 1.20.0-eks-1 would come before 1.20.0 and the first two
  // conditions would not hold. They pass because only 1.20.0 is compared.
  for (const char* when : {">= 1.20.0", "== 1.20.0", "> 1.19.9 < 1.21.0", "< 1.0.0 || 1.20.x"}) {
    EXPECT_EQ(When("clusterVersion", when), "pass ") << when;
  }
  EXPECT_EQ(When("clusterVersion", "< 1.20.0"), "warn ");
  EXPECT_THAT(When("clusterVersion", "new"),
              StartsWith(R"(fail Analyzer Failed: analyze: condition "new": )"));
}

TEST_F(AnalyzeTest, NodeResourcesCountsAndMeasures) {
  PutList(kNodeList, R"(
    - status: {capacity: {cpu: 2, memory: 8Gi, pods: 110}, allocatable: {cpu: 1500m, ephemeral-storage: 1G}}
    - status: {capacity: {cpu: 4, memory: 4Gi, pods: 10}, allocatable: {cpu: 3900m}})");
  // Worked from the two nodes: CPU 1500m + 3900m = 5.4, pods 110 + 10 = 120, and the smaller
  // memory 4Gi = 4096Mi. A bare "<= 2" compares the number of nodes. The second node names no
  // ephemeral storage, which counts as 0 and becomes the minimum.
  for (const char* when :
       {"count() < 3", "count()==2", "<= 2", "min(memoryCapacity) = 4096Mi", "max(cpuCapacity) > 3",
        "sum(cpuAllocatable) = 5.4", "sum(podCapacity) >= 120", "min(ephemeralStorageAllocatable) = 0"}) {
    EXPECT_EQ(When("nodeResources", when), "pass ") << when;
  }
  for (const char* when :
       {"count() < 2", "count() != 2", "min(cpuCapacity) > 2", "max(cpuAllocatable) >= 4"}) {
    EXPECT_EQ(When("nodeResources", when), "warn ") << when;
  }
  // A condition that cannot be read must fail the analyzer, and not count as one that does not
  // hold, which would give "warn ".
  for (const char* when :
       {"count()", "count() <> 1", "count() < x", "avg(cpuCapacity) > 1", "min(gpu) > 1", "min( > 1"}) {
    EXPECT_THAT(When("nodeResources", when), StartsWith("fail Analyzer Failed")) << when;
  }
}

TEST_F(AnalyzeTest, DeploymentStatusComparesReadyReplicas) {
  // The first deployment has no readyReplicas, which reads as 0 and so satisfies "< 1", whatever
  // its replicas say.
  PutList(DeploymentList("ns"), R"(
    - {metadata: {name: down}, status: {replicas: 2}}
    - {metadata: {name: up}, status: {readyReplicas: 2}})");
  const auto check = [&](std::string_view name, std::string_view first_outcome) {
    return Standard(
        fmt::format("deploymentStatus: {{name: {}, namespace: ns, outcomes: [{}, {{pass: {{message: p}}}}]}}",
                    name, first_outcome));
  };
  EXPECT_EQ(check("down", "{warn: {when: '< 1', message: w}}"), "warn w");
  EXPECT_EQ(check("up", "{warn: {when: '< 1', message: w}}"), "pass p");
  EXPECT_EQ(check("up", "{warn: {when: absent, message: w}}"), "pass p");
  EXPECT_EQ(check("gone", "{warn: {when: absent, message: w}}"), "warn w");
  // Without an outcome for "absent", a missing deployment fails with a built-in message. Neither
  // "< 1" nor the unconditional pass after it is applied.
  EXPECT_EQ(check("gone", "{warn: {when: '< 1'}}"), R"(fail The deployment "gone" was not found)");
  EXPECT_EQ(results[0].title, "gone Status");
}

TEST_F(AnalyzeTest, CustomResourceDefinitionLooksForTheName) {
  PutList(kDefinitionList, "[{metadata: {name: a.b}}]");
  EXPECT_EQ(Standard("customResourceDefinition: {customResourceDefinitionName: a.b, OUTCOMES}"), "pass p");
  // The whole name must match: "a" does not find a.b.
  EXPECT_EQ(Standard("customResourceDefinition: {customResourceDefinitionName: a, OUTCOMES}"), "fail f");
  EXPECT_EQ(Standard("customResourceDefinition: {customResourceDefinitionName: a, outcomes: [{pass: {}}]}"),
            R"(fail The CRD "a" was not found)");
}

TEST_F(AnalyzeTest, WhatCannotBeEvaluatedFails) {
  EXPECT_EQ(Standard("nodeResources: {checkName: T1, OUTCOMES}"),
            "fail Analyzer Failed: analyze: file cluster-resources/nodes.json was not collected");
  EXPECT_EQ(results[0].title, "T1");
  // The error takes the place of the list. It must surface as a failure, since reading it as an
  // empty list would make "count() = 0" hold.
  files.PutListError(kNodeList, Error("forbidden"));
  EXPECT_EQ(When("nodeResources", "count() = 0"), "fail Analyzer Failed: analyze: forbidden");
  EXPECT_EQ(Standard("nodeResources: {filters: {cpuCapacity: 8}}"),
            R"(fail Analyzer Failed: analyze: the setting "filters" is not supported)");
  EXPECT_EQ(Standard("distribution: {checkName: D}"),
            R"(fail Analyzer Failed: the analyzer "distribution" is not supported)");
  EXPECT_EQ(results[0].title, "D");
  // A known analyzer in a list that does not support it is reported by its name, while an empty or
  // unknown entry below is only called invalid.
  EXPECT_EQ(Host("cpu: {}", "analyzers"), R"(fail Analyzer Failed: the analyzer "cpu" is not supported)");
  EXPECT_EQ(Standard(""), "fail Analyzer Failed: invalid analyzer");
  EXPECT_EQ(Own("other: {}"), "fail Analyzer Failed: invalid analyzer");
  EXPECT_EQ(Host("other: {}"), "fail Analyzer Failed: invalid host analyzer");
  EXPECT_EQ(results[0].title, "nil analyzer");
}

TEST_F(AnalyzeTest, ExcludeAndStrictAreBooleansOrTexts) {
  EXPECT_EQ(Own("clusterAccess: {exclude: true, OUTCOMES}"), "");
  EXPECT_EQ(Standard("nodeResources: {exclude: T}"), "");
  EXPECT_EQ(Standard("distribution: {exclude: 'true'}"), "");
  // The text "yes" does not count as true, so the entry is still evaluated, whereas "1" does and
  // makes the result strict. The outcome is fail because no cluster version file was put.
  EXPECT_EQ(Own("clusterAccess: {exclude: 'yes', strict: '1', OUTCOMES}"), "fail f");
  EXPECT_TRUE(results[0].strict);
}

TEST_F(AnalyzeTest, ClusterAccessTakesTheLastOutcomeThatFits) {
  // The file only has to be there; an empty object is enough for access to pass.
  files.Put(kClusterVersionFile, "{}");
  EXPECT_EQ(Own("clusterAccess: {outcomes: [{pass: {message: a}}, {pass: {message: b}}]}, taint: {}"),
            "pass b");
  // No pass outcome is given, so the result stays without verdict and message; the fail outcome is
  // not used in its place.
  EXPECT_EQ(Own("clusterAccess: {outcomes: [{fail: {message: f}}]}"), "none ");
}

TEST_F(AnalyzeTest, StorageClassIsTheDefaultOrOfTheType) {
  files.PutListError(kStorageClassList, Error("down"));
  // A list that could not be fetched gives a warning with the cause, and the outcomes are not
  // consulted.
  EXPECT_EQ(Own("storageClass: {OUTCOMES}"), "warn get storage class failed, err:down");

  PutList(kStorageClassList, R"(
    - metadata: {annotations: {storageclass.kubernetes.io/is-default-class: "True"}}
      provisioner: ebs
      parameters: {type: gp3})");
  // With no type asked for, the class must be the default one, and the annotation "True" with a
  // capital letter is not accepted as such.
  EXPECT_EQ(Own("storageClass: {OUTCOMES}"), "warn w");
  // The check needs a warn message here and only pass is given, which is itself a failure.
  EXPECT_EQ(Own("storageClass: {outcomes: [{pass: {}}]}"), "fail there is a missing outcome message");
  EXPECT_EQ(Own("storageClass: {storageClassType: gp3, OUTCOMES}"), "pass p");
  EXPECT_EQ(Own("storageClass: {storageClassType: gp3, provisioner: ebs, OUTCOMES}"), "pass p");
  // Type and provisioner must both fit: gp3 matches, but nfs is not ebs.
  EXPECT_EQ(Own("storageClass: {storageClassType: gp3, provisioner: nfs, OUTCOMES}"), "warn w");
  EXPECT_EQ(Own("storageClass: {storageClassType: gp2, OUTCOMES}"), "warn w");
}

TEST_F(AnalyzeTest, EveryComponentMustFindANodeWhoseTaintsItTolerates) {
  const std::string dev = "{key: dev, value: x, effect: NoSchedule}";
  const std::string evict = "{key: evict, effect: NoExecute}";
  const std::string soft = "{key: soft, effect: PreferNoSchedule}";
  const std::string failed = "fail f Taint check failed components: ";
  const std::string tolerates_dev = R"(tolerations=[{"key":"dev","value":"x"}])";
  // The name "dorvane" stands for tolerations set at the top level of the values; others go by the
  // path before ".tolerations". A PreferNoSchedule taint bars nobody, and an Exists toleration
  // without a key accepts every taint. A toleration of dev without a value does not fit dev=x, so
  // a.b fails. Malformed items and a value that is no list are passed over.
  const struct {
    // Of each node.
    Strings taints;
    Strings values;
    std::string result;
  } cases[] = {
      {{dev, ""}, {}, "pass p"},
      {{dev}, {}, "fail f"},
      {{soft}, {}, "pass p"},
      {{evict, dev + "," + soft}, {tolerates_dev}, "pass p"},
      {{dev + "," + evict}, {tolerates_dev}, failed + "dorvane"},
      {{dev + "," + evict}, {R"(tolerations=[{"operator":"Exists"}])"}, "pass p"},
      {{dev}, {tolerates_dev, "z.tolerations=[]", R"(a.b.tolerations=[{"key":"dev"}])"}, failed + "a.b, z"},
      {{dev}, {R"(tolerations=[1,{"key":2},{"key":"dev","value":"x"}])", R"(a.tolerations="x")"}, "pass p"},
      {{}, {tolerates_dev}, failed + "dorvane"},
  };
  for (const auto& test : cases) {
    Strings nodes;
    // An empty text makes a node without taints, while an empty list of texts makes a cluster
    // without nodes, where even a tolerant component finds no place.
    for (const std::string& taints : test.taints) nodes.push_back("{spec: {taints: [" + taints + "]}}");
    PutList(kNodeList, "[" + Join(nodes, ",") + "]");
    values.json_values = test.values;
    // The tolerations in the entry itself do not help: with one dev node and no chart values the
    // result is still "fail f".
    EXPECT_EQ(Own("taint: {tolerations: {x: [{operator: Exists}]}, OUTCOMES}"), test.result)
        << Join(nodes, " ") << Join(test.values, " ");
  }

  values.json_values = {"a={"};
  EXPECT_THAT(Own("taint: {OUTCOMES}"),
              StartsWith("fail Analyzer Failed: analyze: failed parsing --set-json"));
  files.PutListError(kNodeList, Error("down"));
  EXPECT_EQ(Own("taint: {OUTCOMES}"), "fail get nodes from k8s failed, err:down");
}

TEST_F(AnalyzeTest, HostChecksOnlyWarn) {
  EXPECT_EQ(Host("hostUtility: {}"),
            "fail Analyzer Failed: analyze: failed to get collected file name: "
            "host-collectors/utility/utility.json: "
            "file host-collectors/utility/utility.json was not collected");
  files.Put("host-collectors/utility/c.json", R"({"name": "tool", "path": "", "error": "not found"})");
  // The collector name picks the file, c.json here and utility.json by default. A fail outcome
  // comes back as a warning, and strict is dropped as well.
  EXPECT_EQ(Host("hostUtility: {collectorName: c, strict: true, outcomes: [{fail: {message: f}}]}"),
            "warn f");
  EXPECT_EQ(results[0].title, "Host c Utility Info");
  EXPECT_FALSE(results[0].strict);

  files.Put("host-collectors/extend/region_name.json", R"({"regionName": "cn-1"})");
  // Names are compared without regard to case, and the region found is appended to the message.
  EXPECT_EQ(Host("clusterRegion: {regionNames: [a, CN-1], OUTCOMES}"),
            "pass p target cluster region is cn-1.");
  EXPECT_EQ(Host("clusterRegion: {outcomes: [{fail: {message: f}}]}"),
            "warn f target cluster region is cn-1.");
}

TEST(Region, IsReadFromAnEksAddressOfSevenParts) {
  // The host a.b.cn-1.eks.c.d.e has seven parts and the region is the third. The provider's name
  // may be in either case.
  EXPECT_EQ(ResolveRegionNameByEndPoint("EKS", "https://a.b.cn-1.eks.c.d.e"), "cn-1");
  EXPECT_EQ(ResolveRegionNameByEndPoint("gke", "https://a.b.cn-1.eks.c.d.e"), "");
  EXPECT_EQ(ResolveRegionNameByEndPoint("eks", "https://a.b.cn-1.eks.c.d"), "");
}

}  // namespace
}  // namespace quarx::preflight
