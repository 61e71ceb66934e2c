/*
 * Checks the helper methods of two older API records, the cluster and the configuration, with no
 * server involved. Most tests decode a short YAML text with FromYaml and then question the
 * resulting object. The cluster tests derive states, claim names and template names from metadata
 * and spec, while the configuration tests look at what survives decoding and encoding and at
 * lookups by item name.
 */
#include "src/apis/apps/v1alpha1/cluster.h"
#include "src/apis/apps/v1alpha1/configuration.h"
#include "tests/src/apis/from_yaml.h"

namespace quarx::apps::v1alpha1 {
namespace {

TEST(LegacyCluster, IsNeverDeletingWhenItMustNotBeTerminated) {
  auto cluster = FromYaml<Cluster>(
      R"({metadata: {generation: 2, deletionTimestamp: "2024-01-01T00:00:00Z"}, status: {observedGeneration: 2}})");
  EXPECT_TRUE(cluster.IsDeleting());
  EXPECT_FALSE(cluster.IsStatusUpdating());
  // Generation 2 is already observed, so this policy alone turns the answer to true, although the
  // deletion timestamp is still set. Raising the generation to 3 leaves the status one behind, and
  // the answer is false again.
  cluster.spec.terminationPolicy = "DoNotTerminate";
  EXPECT_TRUE(cluster.IsStatusUpdating());
  cluster.metadata.generation = 3;
  EXPECT_FALSE(cluster.IsStatusUpdating());
  EXPECT_FALSE(Cluster().IsDeleting());
}

TEST(LegacyCluster, NamesTheClaimsOfEveryReplica) {
  const auto cluster = FromYaml<Cluster>(R"(
metadata: {name: c}
spec: {componentSpecs: [{name: db, componentDefRef: mysql, replicas: 2, volumeClaimTemplates: [{name: data}, {name: log}]}]})");
  EXPECT_THAT(cluster.GetVolumeClaimNames("db"),
              ElementsAre("data-c-db-0", "data-c-db-1", "log-c-db-0", "log-c-db-1"));
  EXPECT_THAT(cluster.GetVolumeClaimNames("db", {"log"}), ElementsAre("log-c-db-0", "log-c-db-1"));
  // One unknown name, tmp, empties the whole result even though log is defined.
  EXPECT_THAT(cluster.GetVolumeClaimNames("db", {"log", "tmp"}), IsEmpty());
  EXPECT_THAT(cluster.GetVolumeClaimNames("proxy"), IsEmpty());
  EXPECT_EQ(cluster.spec.GetComponentDefRefName("db"), "mysql");
  EXPECT_EQ(cluster.spec.GetComponentDefRefName("proxy"), "");
}

TEST(LegacyCluster, APodNameWithoutAnOrdinalHasNoTemplate) {
  // The prefix c-db- and the ordinal 3 are cut off, which leaves tpl-a with its own hyphen.
  EXPECT_EQ(GetInstanceTemplateName("c", "db", "c-db-tpl-a-3"), "tpl-a");
  EXPECT_EQ(GetInstanceTemplateName("c", "db", "pod"), "");
}

TEST(LegacyCluster, DisableExporterFallsBackOnTheOppositeOfMonitor) {
  // With neither key set the answer is empty rather than false, and a stated disableExporter wins
  // over monitor.
  const std::pair<const char*, std::optional<bool>> cases[] = {
      {"{}", std::nullopt},
      {"monitor: true", false},
      {"monitor: false", true},
      {"{monitor: true, disableExporter: true}", true}};
  for (const auto& [yaml, disabled] : cases) {
    EXPECT_EQ(FromYaml<ClusterComponentSpec>(yaml).GetDisableExporter(), disabled) << yaml;
  }
}

TEST(LegacyCluster, ClaimsWithoutAClassGetTheDefaultOne) {
  const auto component = FromYaml<ClusterComponentSpec>(R"(volumeClaimTemplates:
- name: data
  labels: {a: b}
  annotations: {c: d}
  spec: {accessModes: [ReadWriteOnce], resources: {requests: {storage: 1Gi}}, storageClassName: ssd, volumeMode: Block}
- {name: log, spec: {storageClassName: ""}})");
  const auto claims = component.ToVolumeClaimTemplates("fast");
  ASSERT_EQ(claims.size(), 2);
  EXPECT_EQ(claims[0].metadata.name, "data");
  EXPECT_EQ(claims[0].metadata.labels, (StringMap{{"a", "b"}}));
  EXPECT_EQ(claims[0].metadata.annotations, (StringMap{{"c", "d"}}));
  EXPECT_EQ(data::Encode(claims[0].spec), data::Encode(component.volumeClaimTemplates[0].spec));
  EXPECT_EQ(claims[1].spec.storageClassName, "fast");
  EXPECT_EQ(component.ToVolumeClaimTemplates("")[1].spec.storageClassName, std::nullopt);
}

TEST(LegacyCluster, OnlyTheStatusCreatesItsMessageMap) {
  ClusterComponentStatus status;
  // The free function is given a map that does not exist yet and drops the message. The member
  // creates the map, after which the free function can add Pod/b to it.
  SetObjectMessage(status.message, "Pod", "a", "lost");
  EXPECT_EQ(status.GetObjectMessage("Pod", "a"), "");
  status.SetObjectMessage("Pod", "a", "first");
  SetObjectMessage(status.message, "Pod", "b", "second");
  EXPECT_EQ(status.GetMessage(), (StringMap{{"Pod/a", "first"}, {"Pod/b", "second"}}));
}

TEST(LegacyConfiguration, KeepsItsPayloadAndNullParameters) {
  // The number is 2^53 + 1, which a double cannot hold, so the comparison fails if integers pass
  // through floating point. The parameter "gone" must come back as null, neither dropped nor
  // turned into text.
  const Value item = data::ParseYaml(R"(
name: my.cnf
payload: {big: 9007199254740993, nested: [{a: null}]}
configSpec: null
importTemplateRef: null
configFileParams: {f: {content: null, parameters: {gone: null, kept: ""}}})");
  EXPECT_EQ(data::Encode(data::Decode<ConfigurationItemDetail>(item)), item);
  EXPECT_EQ(ErrorOf([] { FromYaml<ConfigurationItemDetail>("payload: []"); }),
            "payload: expected object, got array");
}

TEST(LegacyConfiguration, FindsTemplatesAndTheContainersTheyAreInjectedInto) {
  const auto spec = FromYaml<ConfigurationSpec>(R"(configItemDetails:
- {name: bare}
- {name: old, configSpec: {asEnvFrom: [a]}}
- {name: new, configSpec: {asEnvFrom: [a], injectEnvTo: [b]}})");
  EXPECT_EQ(spec.GetConfigSpec("bare"), nullptr);
  EXPECT_EQ(spec.GetConfigSpec("missing"), nullptr);
  EXPECT_TRUE(spec.GetConfigSpec("old")->InjectEnvEnabled());
  EXPECT_THAT(spec.GetConfigSpec("old")->ContainersInjectedTo(), ElementsAre("a"));
  // injectEnvTo takes precedence; asEnvFrom names the containers only when the former is missing,
  // as in "old".
  EXPECT_THAT(spec.GetConfigSpec("new")->ContainersInjectedTo(), ElementsAre("b"));
  EXPECT_FALSE(ComponentConfigSpec().InjectEnvEnabled());
}

}  // namespace
}  // namespace quarx::apps::v1alpha1
