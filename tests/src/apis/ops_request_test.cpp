/*
 * Tests the methods of OpsRequest, its spec and a switchover entry on objects held in memory,
 * mostly decoded from YAML. They cover how a request reports force and completion, how conditions
 * are merged by type, how a list becomes a map and how a spec is written back as JSON.
 * SetStatusCondition changes the request in place, so the calls in its test build on one another.
 */
#include "src/apis/operations/v1alpha1/ops_request.h"

#include "tests/src/apis/from_yaml.h"

namespace quarx::operations::v1alpha1 {
namespace {

TEST(OpsRequest, AStartCannotBeForced) {
  EXPECT_TRUE(FromYaml<OpsRequest>("spec: {type: Stop, force: true}").Force());
  EXPECT_FALSE(FromYaml<OpsRequest>("spec: {type: Start, force: true}").Force());
  EXPECT_FALSE(FromYaml<OpsRequest>("spec: {type: Stop}").Force());
}

TEST(OpsRequest, IsCompleteJudgesTheGivenPhasesOrElseItsOwn) {
  const auto running = FromYaml<OpsRequest>("status: {phase: Running}");
  const auto aborted = FromYaml<OpsRequest>("status: {phase: Aborted}");
  EXPECT_FALSE(running.IsComplete());
  EXPECT_TRUE(aborted.IsComplete());
  // The given phases replace the request's own, so even a running request counts as complete here.
  // In the next check Cancelling is not a final phase, and that one entry is enough for false.
  EXPECT_TRUE(running.IsComplete({"Succeed", "Failed", "Cancelled"}));
  EXPECT_FALSE(aborted.IsComplete({"Succeed", "Cancelling"}));
}

TEST(OpsRequest, AConditionsTransitionTimeChangesOnlyWithItsStatus) {
  auto request = FromYaml<OpsRequest>(
      R"(status: {conditions: [{type: A, status: "False", lastTransitionTime: "2020-01-01T00:00:00Z"}]})");
  // The reference is to the vector and not to an element, so it stays valid when condition B is
  // appended. The time is copied because the change to "True" overwrites it.
  const std::vector<kube::Condition>& conditions = request.status.conditions;
  const kube::Timestamp first = conditions[0].lastTransitionTime;

  request.SetStatusCondition({.type = "A", .status = "False", .message = "still"});
  EXPECT_EQ(conditions[0].message, "still");
  EXPECT_EQ(conditions[0].lastTransitionTime, first);

  request.SetStatusCondition({.type = "A", .status = "True"});
  request.SetStatusCondition({.type = "B", .status = "True"});
  ASSERT_EQ(conditions.size(), 2);
  EXPECT_EQ(conditions[0].status, "True");
  EXPECT_GT(conditions[0].lastTransitionTime, first);
  EXPECT_GT(conditions[1].lastTransitionTime, first);
}

TEST(OpsRequest, TheLaterExposeEntryOfAComponentCounts) {
  const Map<Expose> entries =
      FromYaml<OpsRequestSpec>(
          "expose: [{componentName: a, switch: Enable}, {}, {componentName: a, switch: Disable}]")
          .ToExposeListToMap();
  // The entry without a component is kept under the empty key, so three entries give two.
  ASSERT_THAT(Keys(entries), ElementsAre("", "a"));
  EXPECT_EQ(entries.at("a").switch_, "Disable");
}

TEST(OpsRequest, ASwitchoverPrefersTheNameOfTheComponentObject) {
  EXPECT_EQ(Switchover{.componentName = "mysql"}.GetComponentName(), "mysql");
  // The outer parentheses keep the macro from splitting its argument at the comma inside the
  // braces.
  EXPECT_EQ((Switchover{.componentName = "mysql", .componentObjectName = "c-mysql"}.GetComponentName()),
            "c-mysql");
}

TEST(OpsRequest, WritesInlineKeysInPlaceAndKeepsAStatedZero) {
  const auto spec = FromYaml<OpsRequestSpec>(R"(
custom: {}
reconfigures: [{parameters: [{key: k}]}]
verticalScaling: [{instances: [{limits: {cpu: 2}, name: t}], requests: {cpu: 0.5}, componentName: a}]
horizontalScaling: [{scaleOut: {replicaChanges: 0, fromBackup: {}}, scaleIn: {}}])");
  // Comparing text instead of values makes the order of keys count. The stated replicaChanges of 0
  // is written, while scaleIn, which states none, stays empty; a cpu of 0.5 becomes 500m.
  EXPECT_EQ(
      data::ToJson(data::Encode(spec), {.keys = data::KeyOrder::kAsGiven}),
      R"({"type":"","horizontalScaling":[{"componentName":"","scaleOut":{"fromBackup":{"name":""},)"
      R"("replicaChanges":0},"scaleIn":{}}],"verticalScaling":[{"componentName":"a","requests":{"cpu":"500m"},)"
      R"("instances":[{"name":"t","limits":{"cpu":"2"}}]}],)"
      R"("reconfigures":[{"componentName":"","parameters":[{"key":"k","value":null}]}],)"
      R"("custom":{"opsDefinitionName":"","maxConcurrentComponents":0,"components":null}})");
}

}  // namespace
}  // namespace quarx::operations::v1alpha1
