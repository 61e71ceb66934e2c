/*
 * Checks the records of clusters and their configuration: what survives decoding and encoding
 * again, and what their helper methods answer. ExpectRewritten covers the first part by sending
 * YAML through a record type and comparing the result. The other tests decode a small object, in
 * some cases change its fields step by step, and query it after each change. Lookups, status
 * checks and collected lists are tested with duplicates, absent parts and empty maps, where their
 * answers are least obvious.
 */
#include "lib/data/yaml.h"
#include "src/apis/apps/v1/cluster.h"
#include "src/apis/apps/v1/component_version.h"
#include "src/apis/apps/v1beta1/config_constraint.h"
#include "src/apis/parameters/v1alpha1/component_parameter.h"
#include "tests/src/apis/from_yaml.h"
#include "tests/support/matchers.h"

namespace quarx::apps {
namespace {

template <class T>
void ExpectRewritten(std::string_view from, std::string_view to) {
  // Both sides are compared as parsed values, so layout and quoting do not matter, but a key that
  // is added or lost does.
  EXPECT_EQ(data::Encode(data::Decode<T>(data::ParseYaml(from))), data::ParseYaml(to));
}

TEST(AppsRecords, KeepAbsentNullAndEmptyApart) {
  // An empty list must not collapse into null: the absent releases is written as null, while
  // compDefs stays [].
  ExpectRewritten<v1::ComponentVersionCompatibilityRule>("{compDefs: []}", "{compDefs: [], releases: null}");
  // A false that was given is kept, a null pitrEnabled and an empty repoName disappear, and the
  // absent method is written as an empty string.
  ExpectRewritten<v1::ClusterBackup>("{enabled: false, pitrEnabled: null, repoName: ''}",
                                     "{enabled: false, method: ''}");
  // In Kubernetes an empty class name asks for no storage class, while an absent one asks for the
  // default, so the empty string must survive.
  ExpectRewritten<v1::PersistentVolumeClaimSpec>("{storageClassName: ''}",
                                                 "{resources: {}, storageClassName: ''}");
  ExpectRewritten<parameters::v1alpha1::ParametersInFile>("{parameters: {a: null, b: ''}}",
                                                          "{content: null, parameters: {a: null, b: ''}}");
}

TEST(AppsRecords, KeepUnknownKeysOnlyInsideKubernetesRecords) {
  // The new keys with the values 1 and 4 sit directly in the project's own records and are
  // dropped. Those with 2, 3 and 5 sit in resources, a volume and a toleration, and are kept.
  ExpectRewritten<v1::ClusterComponentSpec>(
      "{name: db, new: 1, resources: {new: 2}, volumes: [{new: 3}], schedulingPolicy: {new: 4, tolerations: "
      "[{new: 5}]}}",
      "{name: db, replicas: 0, resources: {new: 2}, volumes: [{new: 3}], schedulingPolicy: {tolerations: "
      "[{new: 5}]}}");
}

TEST(Cluster, TellsWhetherItIsDeletingOrUpdating) {
  // Generation 2 with 1 observed means that the latest spec has not been processed yet, which is
  // updating but not yet status updating.
  auto cluster = FromYaml<v1::Cluster>("{metadata: {generation: 2}, status: {observedGeneration: 1}}");
  EXPECT_TRUE(cluster.IsUpdating());
  EXPECT_FALSE(cluster.IsStatusUpdating());
  cluster.status.observedGeneration = 2;
  // Once both generations are 2, the spec has been seen and the status is what remains to settle.
  EXPECT_TRUE(cluster.IsStatusUpdating());
  cluster.metadata.deletionTimestamp = {Now()};
  EXPECT_TRUE(cluster.IsDeleting());
  EXPECT_FALSE(cluster.IsStatusUpdating());
  // The policy outweighs the deletion timestamp, which is still set.
  cluster.spec.terminationPolicy = v1::kDoNotTerminate;
  EXPECT_FALSE(cluster.IsDeleting());
}

TEST(Cluster, LooksUpItsParts) {
  auto cluster = FromYaml<v1::Cluster>(
      "spec: {componentSpecs: [{name: a, replicas: 1}, {name: a}], shardings: [{name: s, shards: 3}]}");
  // Two components are called a, and the first is returned. Comparing addresses shows that the
  // result points into the cluster and is not a copy.
  EXPECT_EQ(cluster.GetComponentByName("a"), &cluster.spec.componentSpecs.front());
  EXPECT_EQ(cluster.GetComponentByName("A"), nullptr);
  EXPECT_EQ(cluster.spec.GetShardingByName("s"), &cluster.spec.shardings.front());

  cluster.status.SetComponentStatus("a", {.message = {{"Pod/a-1", "old"}}});
  // Setting the status again replaces it as a whole, so the message about a-1 is gone and reads as
  // empty.
  cluster.status.SetComponentStatus("a", {.message = {{"Pod/a-0", "crashed"}}});
  EXPECT_EQ(cluster.status.components["a"].GetObjectMessage("Pod", "a-0"), "crashed");
  EXPECT_EQ(cluster.status.components["a"].GetObjectMessage("Pod", "a-1"), "");
}

TEST(InstanceTemplate, IsNamedByItsPods) {
  // The last dash and what follows are cut off, then the cluster and component names are taken out
  // wherever they stand: x-c-mysql-tpl-0 becomes x-c-mysql-tpl and then x-tpl. A name without a
  // dash gives an empty result.
  const std::pair<std::string_view, std::string_view> cases[] = {{"c-mysql-12", ""},
                                                                 {"c-mysql-tpl-1", "tpl"},
                                                                 {"c-mysql-a-b-2", "a-b"},
                                                                 {"x-c-mysql-tpl-0", "x-tpl"},
                                                                 {"other-3", "other"},
                                                                 {"nodash", ""},
                                                                 {"", ""}};
  for (const auto& [pod, name] : cases) {
    EXPECT_EQ(v1::GetInstanceTemplateName("c", "mysql", pod), name) << pod;
  }
}

TEST(ConfigConstraint, CollectsEachScriptOnce) {
  const auto spec = FromYaml<v1beta1::ConfigConstraintSpec>(R"(
downwardAPIChangeTriggeredActions:
- scriptConfig: {scriptConfigMapRef: a, namespace: one}
- name: without
- scriptConfig: {scriptConfigMapRef: a, namespace: one}
reloadAction:
  shellTrigger: {scriptConfig: {scriptConfigMapRef: a}}
  tplScriptTrigger: {scriptConfigMapRef: template}
)");
  // The repeated pair appears once, but the same name without a namespace is a separate entry. The
  // action without a script is skipped, and the template trigger's script is not collected.
  EXPECT_THAT(spec.GetScriptConfigs(),
              ElementsAre(v1beta1::ScriptConfig{"a", "one"}, v1beta1::ScriptConfig{"a", ""}));
}

TEST(ConfigConstraint, AnswersWithAndWithoutAReloadAction) {
  const v1beta1::ConfigConstraintSpec empty;
  EXPECT_FALSE(empty.NeedDynamicReloadAction() || empty.ReloadStaticParameters() || empty.BatchReload());
  // The accessors can be called on a spec without a reload action and then return something that
  // tests as false.
  EXPECT_FALSE(empty.ShellTrigger() || empty.GetToolsSetup() || empty.GetPodSelector());

  const auto full = FromYaml<v1beta1::ConfigConstraintSpec>(R"(
mergeReloadAndRestart: false
reloadStaticParamsBeforeRestart: true
reloadAction: {shellTrigger: {batchReload: true, toolsSetup: {}}, targetPodSelector: {}}
)");
  EXPECT_TRUE(full.NeedDynamicReloadAction() && full.ReloadStaticParameters() && full.BatchReload());
  // toolsSetup and targetPodSelector are empty maps here, so being present is enough to be
  // reported.
  EXPECT_TRUE(full.ShellTrigger() && full.GetToolsSetup() && full.GetPodSelector());
}

}  // namespace
}  // namespace quarx::apps
