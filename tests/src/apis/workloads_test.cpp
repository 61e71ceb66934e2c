/*
 * Tests when an InstanceSet counts as ready and how it converts between v1alpha1 and v1. Going to
 * v1, whatever the newer shape cannot hold is written as JSON into an annotation; coming back,
 * ConvertFrom reads that annotation, merges it with the fields and removes it from the object it
 * was given. The round trip therefore depends on calling ConvertTo first and on passing a set that
 * can be changed.
 */
#include "lib/data/patch.h"
#include "lib/data/yaml.h"
#include "src/apis/workloads/v1alpha1/conversion.h"
#include "tests/src/apis/from_yaml.h"
#include "tests/support/matchers.h"

namespace quarx::workloads {
namespace {

// The key under which the conversion to v1 stores the v1alpha1 data it has to carry along.
constexpr char kAnnotation[] = "dv-increment-converter";

TEST(InstanceSet, IsReadyOnceItHasCaughtUpWithItsSpec) {
  const struct {
    std::string_view change;
    bool instances_ready;
    bool set_ready;
  } cases[] = {
      {"{}", true, true},
      {"metadata: {generation: 2}", false, false},
      {"{spec: {replicas: null}, status: null}", false, false},
      {"status: {initReplicas: 1}", false, false},
      {"status: {replicas: 2}", false, false},
      {"status: {readyReplicas: 0}", false, false},
      {"status: {updatedReplicas: 0}", false, false},
      {"spec: {minReadySeconds: 1}", false, false},
      {"{spec: {minReadySeconds: 1}, status: {availableReplicas: 1}}", true, true},
      {"spec: {roles: [{}]}", true, false},
      {"{spec: {roles: [{}]}, status: {membersStatus: [{}]}}", true, true},
      {"{spec: {roles: [{}]}, status: {membersStatus: [{}, {}]}}", true, false},
  };
  // Each change is a merge patch on this ready set, in which null removes a key. Without a replica
  // count the set is still not ready, so a missing count is not taken as zero. With
  // minReadySeconds the available replicas count too, and with roles the set needs exactly one
  // member status per replica, so two for one replica fail.
  const Value ready =
      data::ParseYaml("{spec: {replicas: 1}, status: {replicas: 1, readyReplicas: 1, updatedReplicas: 1}}");
  for (const auto& [change, instances_ready, set_ready] : cases) {
    const auto set = data::Decode<v1::InstanceSet>(data::ApplyMergePatch(ready, data::ParseYaml(change)));
    EXPECT_EQ(set.IsInstancesReady(), instances_ready) << change;
    EXPECT_EQ(set.IsInstanceSetReady(), set_ready) << change;
  }
}

TEST(InstanceSetConversion, TranslatesRolesAndTheUpdateStrategy) {
  const v1::InstanceSet hub = ConvertTo(FromYaml<v1alpha1::InstanceSet>(R"(
spec:
  memberUpdateStrategy: Serial
  updateStrategy: {partition: 2, maxUnavailable: 25%, memberUpdateStrategy: Parallel}
  roles:
  - {accessMode: ReadWrite, canVote: true}
  - {accessMode: Readonly}
  - {accessMode: None}
  - {accessMode: readonly}
)"));
  std::vector<int64_t> priorities;
  for (const auto& role : hub.spec.roles) priorities.push_back(role.updatePriority);
  // The access mode is compared with its exact case, so "readonly" is unknown and gets 0 while
  // "Readonly" gets 3.
  EXPECT_THAT(priorities, ElementsAre(4, 3, 1, 0));
  // The value inside updateStrategy beats the one beside it, and the partition of 2 becomes the
  // replicas of the rolling update.
  EXPECT_EQ(hub.spec.memberUpdateStrategy, "Parallel");
  EXPECT_EQ(data::Encode(hub.spec).at("instanceUpdateStrategy"),
            data::ParseYaml("rollingUpdate: {replicas: 2, maxUnavailable: 25%}"));
}

TEST(InstanceSetConversion, AnnotatesOnlyWhenThereIsSomethingToCarry) {
  const v1::InstanceSet plain = ConvertTo(v1alpha1::InstanceSet());
  EXPECT_THAT(plain.metadata.annotations, IsEmpty());
  // The strategy is created even when the source has none.
  EXPECT_TRUE(plain.spec.instanceUpdateStrategy);

  const v1::InstanceSet hub = ConvertTo(FromYaml<v1alpha1::InstanceSet>("spec: {roles: [{name: a}]}"));
  EXPECT_EQ(
      ValueOf(hub.metadata.annotations, kAnnotation),
      R"({"spec":{"roles":[{"name":"a","accessMode":"","canVote":false,"isLeader":false}]},"status":{}})");
}

TEST(InstanceSetConversion, RestoresWhatTheAnnotationCarries) {
  auto set = FromYaml<v1alpha1::InstanceSet>(R"(
metadata: {name: s, annotations: {other: kept}}
spec:
  replicas: 3
  service: {spec: {type: NodePort}}
  template: {spec: {containers: [{name: db, tty: true}]}}
  instances: [{name: big, replicas: 0, image: lost}]
  memberUpdateStrategy: Serial
  updateStrategy: {partition: 2, maxUnavailable: 1, memberUpdateStrategy: Serial}
  roles: [{name: leader, accessMode: ReadWrite, canVote: true, isLeader: true}]
  roleProbe: {customHandler: [{command: [probe]}]}
  credential: {username: {value: root}}
  membershipReconfiguration: {promoteAction: {image: lost}}
status:
  readyReplicas: 2
  readyWithoutPrimary: true
  membersStatus: [{podName: s-0, role: {name: leader, isLeader: true}}]
)");
  v1::InstanceSet hub = ConvertTo(set);
  const v1alpha1::InstanceSet back = v1alpha1::ConvertFrom(hub);

  // These four values are carried by neither the v1 fields nor the annotation, so they are cleared
  // from the expected set before it is compared.
  set.spec.service.reset();
  set.spec.instances.front().image.reset();
  set.spec.membershipReconfiguration->promoteAction.reset();
  set.status.readyWithoutPrimary = false;
  EXPECT_EQ(data::Encode(back), data::Encode(set));
  // ConvertFrom has taken its own annotation out of the hub and left the user's in place.
  EXPECT_THAT(Keys(hub.metadata.annotations), ElementsAre("other"));
}

TEST(InstanceSetConversion, ScalesThePartition) {
  // A percentage is taken of the total and rounded down: 50% of 5 is 2.5 and gives 2, and without
  // a total it gives 0. A plain number is kept even above the total, but a quoted one without a
  // percent sign gives 0.
  const struct {
    std::string_view total;
    std::string_view replicas;
    int32_t partition;
  } cases[] = {{"5", "50%", 2}, {"5", "'50'", 0}, {"5", "7", 7}, {"null", "7", 7}, {"null", "50%", 0}};
  for (const auto& [total, replicas, partition] : cases) {
    auto hub = FromYaml<v1::InstanceSet>(
        fmt::format("spec: {{replicas: {}, instanceUpdateStrategy: {{rollingUpdate: {{replicas: {}}}}}}}",
                    total, replicas));
    EXPECT_EQ(v1alpha1::ConvertFrom(hub).spec.updateStrategy.value().partition, partition) << replicas;
  }
}

TEST(InstanceSetConversion, TrustsTheAnnotationOverTheRolesUnlessItIsBroken) {
  auto hub = FromYaml<v1::InstanceSet>("spec: {roles: [{name: a}]}");
  EXPECT_EQ(v1alpha1::ConvertFrom(hub).spec.roles.size(), 1);
  // An annotation that can be read but lists no roles still overrides the role in the spec.
  hub.metadata.annotations[kAnnotation] = "{}";
  EXPECT_THAT(v1alpha1::ConvertFrom(hub).spec.roles, IsEmpty());

  hub.metadata.annotations[kAnnotation] = "";
  // A failed conversion must leave the annotation where it was, so that the data it holds is not
  // lost.
  EXPECT_THROW(v1alpha1::ConvertFrom(hub), Error);
  EXPECT_TRUE(hub.metadata.annotations.contains(kAnnotation));
}

}  // namespace
}  // namespace quarx::workloads
