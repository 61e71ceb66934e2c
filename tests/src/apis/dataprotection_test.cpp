/*
 * Checks the helper methods and the encoding of the backup and restore records. Objects are
 * decoded from short YAML texts or built directly, then asked for times, stages, access methods,
 * names or offered backup methods. Many cases turn on the difference between absent, null and
 * empty, and on exact comparison of named values. The last test combines several policies, since
 * the choice of methods depends on phase, annotation and requested name together.
 */
#include "src/apis/dataprotection/v1alpha1/action_set.h"
#include "src/apis/dataprotection/v1alpha1/backup.h"
#include "src/apis/dataprotection/v1alpha1/backup_policy.h"
#include "src/apis/dataprotection/v1alpha1/backup_repo.h"
#include "src/apis/dataprotection/v1alpha1/backup_schedule.h"
#include "src/apis/dataprotection/v1alpha1/restore.h"
#include "tests/src/apis/from_yaml.h"

namespace quarx::dataprotection::v1alpha1 {
namespace {

TEST(Backup, TakesEachEndFromTheTimeRangeOrElseFromTheRun) {
  auto backup = FromYaml<Backup>(R"(status:
    startTimestamp: "2024-01-01T00:00:00Z"
    completionTimestamp: "2024-01-02T00:00:00Z"
    timeRange: {end: "2024-01-03T00:00:00Z", timeZone: "+08:00"})");
  // The time range has no start, so the start of the run is used, while the end comes from the
  // range.
  EXPECT_EQ(backup.GetStartTime(), backup.status.startTimestamp);
  EXPECT_EQ(backup.GetEndTime(), backup.status.timeRange->end);
  EXPECT_EQ(backup.GetTimeZone(), "+08:00");

  // Moves the one given time to the other end, so that each getter now takes the opposite source.
  std::swap(backup.status.timeRange->start, backup.status.timeRange->end);
  EXPECT_EQ(backup.GetStartTime(), backup.status.timeRange->start);
  EXPECT_EQ(backup.GetEndTime(), backup.status.completionTimestamp);

  // With neither a range nor a run there is no time to report, and the getters return an empty
  // optional.
  EXPECT_FALSE(Backup().GetStartTime());
  EXPECT_FALSE(Backup().GetEndTime());
  EXPECT_EQ(Backup().GetTimeZone(), "");
}

TEST(Backup, KeepsAnAbsentMapAmongItsExtras) {
  // Null and {} are different entries, and both must come back unchanged, in their places.
  const Value status = data::ParseYaml("extras: [{a: b}, null, {}]");
  EXPECT_EQ(data::Encode(data::Decode<BackupStatus>(status)), status);
}

TEST(PodSelector, HoldsItsLabelSelectorInline) {
  // matchLabels stands beside strategy in the text, without a key for the label selector. Decoding
  // gathers it into labelSelector, and encoding has to spread it out again.
  const Value written = data::ParseYaml("{matchLabels: {app: db}, strategy: Any}");
  const auto selector = data::Decode<PodSelector>(written);
  ASSERT_TRUE(selector.labelSelector);
  EXPECT_EQ(selector.labelSelector->matchLabels, (StringMap{{"app", "db"}}));
  EXPECT_EQ(data::Encode(selector), written);
  // Without label keys the selector must stay absent: in Kubernetes an empty label selector
  // matches every object.
  EXPECT_FALSE(FromYaml<PodSelector>("strategy: Any").labelSelector);
}

TEST(ActionSet, HasAStageOnlyWhenItHasActionsForIt) {
  // An empty prepareData map already counts as a stage, but an empty postReady list does not, as
  // it holds no action.
  const auto prepares = FromYaml<ActionSet>("spec: {restore: {prepareData: {}, postReady: []}}");
  EXPECT_TRUE(prepares.HasPrepareDataStage());
  EXPECT_FALSE(prepares.HasPostReadyStage());
  const auto follows_up = FromYaml<ActionSet>("spec: {restore: {postReady: [{}]}}");
  EXPECT_FALSE(follows_up.HasPrepareDataStage());
  EXPECT_TRUE(follows_up.HasPostReadyStage());
  EXPECT_FALSE(ActionSet().HasPrepareDataStage() || ActionSet().HasPostReadyStage());
}

TEST(DataProtection, ComparesNamedValuesExactly) {
  // An empty method counts as Mount, so a repo that names none is mounted. "mount" in lower case
  // is neither of the two.
  const std::tuple<const char*, bool, bool> cases[] = {
      {"", true, false}, {"Mount", true, false}, {"Tool", false, true}, {"mount", false, false}};
  for (const auto& [method, by_mount, by_tool] : cases) {
    BackupRepo repo;
    repo.spec.accessMethod = method;
    EXPECT_EQ(repo.AccessByMount(), by_mount) << method;
    EXPECT_EQ(repo.AccessByTool(), by_tool) << method;
  }
  EXPECT_TRUE(PrepareDataConfig{.volumeClaimRestorePolicy = "Serial"}.IsSerialPolicy());
  EXPECT_FALSE(PrepareDataConfig{.volumeClaimRestorePolicy = "serial"}.IsSerialPolicy());
}

TEST(SchedulePolicy, IsKnownByItsMethodWhenItHasNoName) {
  EXPECT_EQ(FromYaml<SchedulePolicy>("{backupMethod: dump}").GetScheduleName(), "dump");
  EXPECT_EQ(FromYaml<SchedulePolicy>("{backupMethod: dump, name: nightly}").GetScheduleName(), "nightly");
}

TEST(BackupPolicy, OffersTheMethodsOfAvailableDefaultOrNamedPolicies) {
  // Three policies: main is default and available, broken is default but unavailable, and other is
  // available with the annotation "True", which is not the exact "true" that marks a default.
  const auto policies = data::DecodeEach<BackupPolicy>(data::ParseYaml(R"(
- metadata: {name: main, annotations: {dataprotection.dorvane.io/is-default-policy: "true"}}
  spec:
    backupMethods: [{name: snap1, snapshotVolumes: true}, {name: snap2, snapshotVolumes: true},
                    {name: dump, snapshotVolumes: false}]
  status: {phase: Available}
- metadata: {name: broken, annotations: {dataprotection.dorvane.io/is-default-policy: "true"}}
  spec: {backupMethods: [{name: lost, snapshotVolumes: true}]}
  status: {phase: Unavailable}
- metadata: {name: other, annotations: {dataprotection.dorvane.io/is-default-policy: "True"}}
  spec: {backupMethods: [{name: wal}]}
  status: {phase: Available})")
                                                           .get_array());

  const OfferedMethods by_default = GetBackupMethodsFromBackupPolicy(policies, "");
  // Two methods take volume snapshots, and the later one becomes the default. The names come out
  // sorted, with dump ahead of snap1 although it is listed last.
  EXPECT_EQ(by_default.default_method, "snap2");
  EXPECT_THAT(by_default.names, ElementsAre("dump", "snap1", "snap2"));
  // Asking by name makes the default annotation irrelevant. The one method here takes no
  // snapshots, so there is no default method.
  const OfferedMethods by_name = GetBackupMethodsFromBackupPolicy(policies, "other");
  EXPECT_EQ(by_name.default_method, "");
  EXPECT_THAT(by_name.names, ElementsAre("wal"));
  // Naming a policy does not get round its phase: an unavailable one offers nothing.
  EXPECT_THAT(GetBackupMethodsFromBackupPolicy(policies, "broken").names, IsEmpty());
}

}  // namespace
}  // namespace quarx::dataprotection::v1alpha1
