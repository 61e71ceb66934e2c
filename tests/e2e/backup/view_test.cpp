// Listing and describing backups, restores and policies.

#include "tests/e2e/backup/fixture.h"

namespace quarx {
namespace {

using Views = BackupTest;

// Squeezed leaves single spaces between cells, so an empty cell vanishes and the rest of its row
// moves left. The logs row goes from 9Gi straight to Retain because it has no duration, and it
// ends at its create time because it has neither completion nor expiration.
TEST_F(Views, TablesShowEachKind) {
  Add("BackupPolicyTemplate",
      "metadata: {name: t1, creationTimestamp: '2024-03-05T14:00:00Z'}, spec: {serviceKind: mysql}, "
      "status: {phase: Available}");
  Add("ActionSet",
      "metadata: {name: a1, creationTimestamp: '2024-03-05T14:00:00Z'}, spec: {backupType: Full}, "
      "status: {phase: Available}");
  const Case cases[] = {
      {"dp list-backups --cluster c1",
       "NAME NAMESPACE SOURCE-CLUSTER METHOD STATUS TOTAL-SIZE DURATION DELETION-POLICY CREATE-TIME "
       "COMPLETION-TIME EXPIRATION\n"
       "full default c1 xtra Completed 1.5Gi 3m20s Delete Mar 05,2024 14:00 UTC+0000 Mar 05,2024 14:04 "
       "UTC+0000 Apr 04,2024 14:04 UTC+0000\n"
       "logs default c1 binlog Running(AvailablePods: 2) 9Gi Retain Mar 05,2024 14:00 UTC+0000\n"},
      {"dp list-restores",
       "NAME NAMESPACE CLUSTER BACKUP RESTORE-TIME STATUS DURATION CREATE-TIME COMPLETION-TIME\n"
       "r1 default c2 full 2024-03-05T14:02:00Z Completed 95s Mar 05,2024 15:00 UTC+0000 "
       "Mar 05,2024 15:01 UTC+0000\n"},
      {"cluster list-bp",
       "NAME NAMESPACE DEFAULT CLUSTER COMPONENT CREATE-TIME STATUS\n"
       "p1 default true c1 mysql Mar 05,2024 14:00 UTC+0000 Available\n"
       "p2 default True c2 Mar 05,2024 14:00 UTC+0000\n"},
      {"dp list-bpt",
       "NAME SERVICE-KIND STATUS CREATED-TIME\nt1 mysql Available Mar 05,2024 14:00 UTC+0000\n"},
      {"dp list-as", "NAME BACKUP-TYPE STATUS CREATED-TIME\na1 Full Available Mar 05,2024 14:00 UTC+0000\n"},
  };
  // The expected tables are compared as they stand, so they have to be written with single spaces
  // already.
  for (const auto& [command, table] : cases) EXPECT_EQ(Squeezed(Quarx(command).out), table);
}

// Names given to dp are names of backups, while names given to cluster are clusters whose backups
// are wanted. A label narrows either choice: c1 has full and logs, and tier=gold leaves full. Rows
// do not follow the order of the arguments, as "other logs" comes back as logs, other.
TEST_F(Views, EachGroupSelectsInItsOwnWay) {
  ExpectFirstColumn({
      {"dp ls-backups other logs", "NAME logs other"},
      {"dp ls-backups --cluster c1 -l tier=gold", "NAME full"},
      {"dp ls-backups -n vault", "NAME sizeless"},
      {"dp list-bp --cluster c2", "NAME p2"},
      {"cluster ls-backup c1 c2 -l tier=gold", "NAME full other"},
      {"cluster ls-backup -A --names sizeless,logs", "NAME logs sizeless"},
  });
  EXPECT_THAT(data::ParseJson(Quarx("cluster list-backups c2 -o json").out),
              Holds("items: [{metadata: {name: other}}]"));
  // The fixture's one restore, r1, went into c2, so c1 has none. The notice goes to the error
  // stream, which keeps it out of a table that is piped on.
  EXPECT_EQ(Quarx("cluster list-restores c1").err, "No restores found in default namespace.\n");
  EXPECT_EQ(Quarx("dp list-as").err, "No actionsets found\n");
}

TEST_F(Views, DescribesABackupWithItsWarnings) {
  Apply(R"(
    {apiVersion: v1, kind: Event, metadata: {name: e1}, type: Warning, reason: Slow, message: disk is busy,
     involvedObject: {kind: Backup, namespace: default, name: full, uid: uid-full}})");
  // One missing name makes the whole command fail, yet the description of full must still be on
  // the output.
  const ProgramResult result = Quarx("dp describe-backup full nope");
  EXPECT_THAT(result, Fails(R"("nope" not found)"));
  EXPECT_THAT(result.out, HasSubstr("disk is busy"));
  // Checked before squeezing, because the summary line separates its fields with tabs and ends
  // with one.
  EXPECT_THAT(result.out, StartsWith("Name: full\tCluster: c1\tNamespace: default\t\n"));
  // The expected text stops right after the events heading; the event's message has its own check
  // above.
  EXPECT_THAT(Squeezed(result.out), HasSubstr(Squeezed(R"(
Spec:
  Method: xtra
  Policy Name: p1

Actions:
  copy:
    ActionType: Job
    WorkloadName: job-1
    TargetPodName: c1-0
    Phase: Completed
  verify:
    FailureReason: slow
    Start Time: Mar 05,2024 14:02 UTC+0000

Extras:
=================== 1 ===================
  logFile: bin.1
=================== 2 ===================
  shard: 2

Status:
  Phase: Completed
  FailureReason: retried
  Total Size: 1.5Gi
  ActionSet Name: xtra-set
  Repository: main
  PVC Name: claim
  Duration: 3m20s
  Expiration Time: Apr 04,2024 14:04 UTC+0000
  Start Time: Mar 05,2024 14:01 UTC+0000
  Completion Time: Mar 05,2024 14:04 UTC+0000
  Failure Reason: retried
  Path: /data/full
  Time Range End: Mar 05,2024 14:03 UTC+0000

Volume Snapshots:
  Name: s1
  Content Name: content-1
  Volume Name: data
  Size: 1Gi

Warning Events:
)")));
}

TEST_F(Views, DescribesOnlyTheStagesThatARestoreHas) {
  EXPECT_EQ(Quarx("cluster describe-restore c2").out, R"(Summary:
  Name:               r1
  Cluster:            c2
  Component:          mysql
  Namespace:          default
  Phase:              Completed
  Duration:           95s

Backup:
  Backup Name:        full
  Backup Namespace:   default
  Restore Time:       2024-03-05T14:02:00Z
  Source Target:      primary

Restore Env:
  MODE:               fast

PrepareData Actions:
=================== 1 ===================
  Action Name:        fetch
  Backup Name:        full
  Workload Name:      Job/j1
  Status:             Completed
  Message:            done
  End Time:           Mar 05,2024 15:01 UTC+0000

Warning Events: <none>
)");
}

// Names and values both come from the server; a value of several lines is read in full.
TEST_F(Views, DescriptionsCleanNamesAndShowEveryLineOfAValue) {
  server.Patch("backups", "full", R"(status: {failureReason: "quota\ne\e[2Jxceeded",
      actions: [{name: "copy\e]0;t\a", actionType: Job}], extras: [{"log\e[1mFile": "bin.1\u009b"}]})");
  const std::string backup = Quarx("dp describe-backup full").out;
  // Padding counts what is shown. The escape becomes the two characters ^[ and counts as two,
  // while the bell stays in the text and takes no column: eleven visible characters and nine
  // spaces make twenty.
  EXPECT_THAT(backup, HasSubstr("  copy^[]0;t\a:         \n    ActionType:         Job\n"));
  // A further line of a value is indented by 22 spaces, which puts it under the first and keeps it
  // from looking like a label.
  EXPECT_THAT(backup, HasSubstr("  FailureReason:      quota\n                      e^[[2Jxceeded\n"));
  EXPECT_THAT(backup, HasSubstr("^[[1mFile:"));
  EXPECT_THAT(backup, HasSubstr("bin.1\\u009b\n"));

  // Two more line endings: the break that closes "fast\nslow\n" must not add an empty line, and
  // \r\n counts as one break with no \r left over.
  server.Patch("restores", "r1",
               R"({spec: {env: [{name: "MODE\e[2J", value: "fast\nslow\n"}]},
                   status: {actions: {prepareData: [{name: fetch, message: "no room\r\non \u009bn1"}]}}})");
  const std::string restore = Quarx("cluster describe-restore c2").out;
  EXPECT_THAT(restore, HasSubstr("  MODE^[[2J:          fast\n                      slow\n\nPrepareData"));
  EXPECT_THAT(restore, HasSubstr("  Message:            no room\n                      on \\u009bn1\n"));
  for (const std::string& out : {backup, restore}) {
    EXPECT_THAT(out, Not(HasSubstr("\x1b")));
    EXPECT_THAT(out, Not(HasSubstr("\u009b")));
  }
}

TEST_F(Views, DescribesPoliciesWhoseMethodsSayNothingOfSnapshots) {
  // snap has no action set, so after squeezing its true follows the name directly.
  EXPECT_EQ(Squeezed(Quarx("cluster desc-bp c1").out), Squeezed(R"(Summary:
  Name: p1
  Cluster: c1
  Component: mysql
  Namespace: default
  Default: true

Backup Methods:
NAME ACTIONSET SNAPSHOT-VOLUMES
xtra xtra-set false
snap true
)"));
  // p2 belongs to c2 but is found although c1 is given, so --names decides over the cluster. Its
  // default mark is listed as True in the table above and still described as false: the
  // description accepts just the lower-case true.
  EXPECT_THAT(Quarx("cluster desc-bp c1 --names p2"),
              Succeeds("  Default:            false\n  Backup Repo Name:   main\n"));
}

TEST_F(Views, DescriptionsNeedSomethingToDescribe) {
  // Finding nothing is an error when describing, c3 being a cluster without backups. The --names
  // flag that describes policies does not exist for restores.
  ExpectRefused({
      {"dp describe-restore", "restores name should be specified"},
      {"cluster describe-backup-policy", "missing cluster name or backuppolicies name"},
      {"cluster describe-backup c3", "can not found any backups"},
      {"cluster describe-restore --names r1", "unknown flag: --names"},
  });
}

}  // namespace
}  // namespace quarx
