// Asking for backups and restores.

#include "lib/data/yaml.h"
#include "tests/e2e/backup/fixture.h"

namespace quarx {
namespace {

using ::testing::MatchesRegex;

class Requests : public BackupTest {
 protected:
  void ExpectSpec(std::string_view request, std::string_view yaml) const {
    const Value spec = data::Get(Get("opsrequests", request), {"spec"});
    EXPECT_EQ(spec, data::ParseYaml(yaml));
  }
};

TEST_F(Requests, BackupFollowsTheDefaultPolicy) {
  EXPECT_EQ(
      Quarx("dp backup b1 --cluster c1 --method xtra --retention-period 1mo").out,
      "Backup b1 created successfully, you can view the progress:\n\tquarx dp list-backups b1 -n default\n");
  ExpectSpec("b1", R"(
    {clusterName: c1, type: Backup, force: false, ttlSecondsAfterSucceed: 30,
     backup: {backupName: b1, backupPolicyName: p1, backupMethod: xtra, deletionPolicy: Delete,
              retentionPeriod: 1mo}})");
  EXPECT_THAT(Quarx("dp backup b1 --cluster c1 --method xtra"), Fails("already exists"));
}

TEST_F(Requests, ClusterBackupGeneratesANameAndCanBeTriedFirst) {
  const std::string command =
      "cluster backup c1 c2 --method snap --parent-backup full --deletion-policy Retain";
  EXPECT_THAT(Quarx(command + " --name mine --dry-run"), Succeeds("backupName: mine"));
  EXPECT_THAT(Writes(), IsEmpty());

  const ProgramResult result = Quarx(command);
  const Value request = Only("opsrequests");
  const std::string name = data::GetString(request, {"metadata", "name"});
  EXPECT_THAT(name, MatchesRegex("backup-default-c1-[0-9]{14}"));
  EXPECT_THAT(result, Succeeds("\tquarx cluster list-backups --names=" + name + " -n default\n"));
  EXPECT_THAT(request,
              Holds("spec: {clusterName: c1, backup: {parentBackupName: full, deletionPolicy: Retain}}"));
}

// Every example of the backup commands runs as written on a cluster whose default policy has two methods, of
// which one takes volume snapshots.
TEST_F(Requests, EveryExampleOfABackupRuns) {
  Apply("{apiVersion: apps.dorvane.io/v1, kind: Cluster, metadata: {name: mycluster}}");
  Add("BackupPolicy", R"(
    metadata: {name: mycluster-mysql, labels: {app.kubernetes.io/instance: mycluster},
               annotations: {dataprotection.dorvane.io/is-default-policy: "true"}},
    spec: {backupMethods: [{name: xtrabackup}, {name: volume-snapshot, snapshotVolumes: true}, {name: mymethod}]})");
  Add("BackupPolicy", R"(
    metadata: {name: mypolicy, labels: {app.kubernetes.io/instance: mycluster}},
    spec: {backupMethods: [{name: volume-snapshot, snapshotVolumes: true}, {name: mymethod}]})");
  for (const std::string_view parent : {"parent-backup-name", "myparentbackup"}) {
    Add("Backup", fmt::format("metadata: {{name: {}, labels: {{app.kubernetes.io/instance: mycluster}}}}, "
                              "status: {{phase: Completed}}",
                              parent));
  }
  int examples = 0;
  for (const std::string_view command : {"cluster backup", "dp backup"}) {
    const ProgramResult help = Quarx(fmt::format("{} --help", command));
    for (const std::string& line : SplitLines(help.out.substr(0, help.out.find("Options:")))) {
      const std::string_view words = Trim(line);
      if (!words.starts_with("quarx ")) continue;
      ++examples;
      const std::string example = ReplaceAll(words.substr(6), "<backup-policy-name>", "mypolicy");
      EXPECT_THAT(Quarx(example), Succeeds("created successfully")) << example;
      for (const std::string& request : server.Names("opsrequests")) server.Remove("opsrequests", request);
    }
  }
  EXPECT_GE(examples, 6);
}

TEST_F(Requests, BackupIsCheckedAgainstWhatIsStored) {
  Apply("{apiVersion: apps.dorvane.io/v1, kind: Cluster, metadata: {name: bare}}");
  const std::string backup = "cluster backup c1 --method xtra ";
  ExpectRefused({
      {"dp backup b1", "error: missing cluster name"},
      {"cluster backup", "error: missing cluster name"},
      {"cluster backup nope", R"(clusters.apps.dorvane.io "nope" not found)"},
      {"cluster backup bare", R"(not found any backup policy for cluster "bare")"},
      {"cluster backup c2", R"(not found any default backup policy for cluster "c2")"},
      {"cluster backup c1", "backup method can not be empty, you can specify it by --method"},
      {"cluster backup c1 --method Xtra",
       "specified backup method Xtra does not exist in backup policy p1, available methods: [xtra, snap]"},
      {backup + "--policy nope", R"("nope" not found)"},
      {backup + "--retention-period 3s", "invalid retention period, please refer to examples"},
      {backup + "--retention-period -1d", "retention period -1d is not positive"},
      {backup + "--retention-period 0m", "retention period 0m is not positive"},
      {backup + "--retention-period -0y", "retention period -0y is not positive"},
      {backup + "--retention-period 1d-2d", "retention period 1d-2d is not positive"},
      {backup + "--deletion-policy Bogus",
       "invalid deletion policy Bogus, supported values: [Delete, Retain]"},
      {backup + "--deletion-policy retain", "invalid deletion policy retain"},
      {backup + "--policy p2", "backup policy p2 does not belong to cluster c1"},
      {"dp backup b1 --cluster c1 --method snap --policy p2",
       "backup policy p2 does not belong to cluster c1"},
      {backup + "--parent-backup logs", "parent backup logs is not completed"},
      {backup + "--parent-backup other", "parent backup other is not belong to cluster c1"},
  });

  server.Patch("backuppolicies", "p2", R"(
    metadata: {labels: {app.kubernetes.io/instance: c1},
               annotations: {dataprotection.dorvane.io/is-default-policy: "true"}})");
  ExpectRefused({{backup, R"(cluster "c1" has multiple default backup policies)"}});
}

// A policy made by hand often carries no labels; only its target says whose pods it backs up.
TEST_F(Requests, AHandMadePolicyWithoutLabelsIsStillTaken) {
  Add("BackupPolicy", R"(metadata: {name: handmade},
      spec: {backupRepoName: main, backupMethods: [{name: dump}],
             target: {podSelector: {matchLabels: {app.kubernetes.io/instance: c1}}}})");
  EXPECT_THAT(Quarx("cluster backup c1 --policy handmade --method dump"), Succeeds());
  EXPECT_THAT(Only("opsrequests"), Holds("spec: {clusterName: c1, backup: {backupPolicyName: handmade}}"));
}

TEST_F(Requests, BackupNeedsTheRepositoryOfItsPolicyOrOneDefault) {
  const std::string by_default = "cluster backup c1 --method snap";
  const std::string by_name = "cluster backup c2 --method snap --policy p2";
  Add("BackupRepo",
      "metadata: {name: second, annotations: {dataprotection.dorvane.io/is-default-repo: 'true'}}");
  ExpectRefused({{by_default, "cluster c1 has multiple default backuprepos"}});
  EXPECT_THAT(Quarx(by_name), Succeeds());

  server.Remove("backuprepos", "main");
  Add("BackupRepo", "metadata: {name: second}");
  ExpectRefused({{by_default, "no default backuprepo exists"}, {by_name, R"("main" not found)"}});
  server.Remove("backuprepos", "second");
  ExpectRefused({{by_default, "no backuprepo found"}});
}

TEST_F(Requests, RestoreCarriesItsSettings) {
  EXPECT_EQ(Quarx("cluster restore copy --backup full --restore-key a*,b --restore-key-ignore-errors "
                  "--restore-to-time 'Mar 05,2024 14:02:00 UTC+0800' --volume-restore-policy Serial "
                  "--restore-after-cluster-running")
                .out,
            "Cluster copy created\n");
  ExpectSpec("copy", R"(
    {clusterName: copy, type: Restore, force: false, ttlSecondsAfterSucceed: 30,
     restore: {backupName: full, restorePointInTime: "Mar 05,2024 14:02:00 UTC+0800", volumeRestorePolicy: Serial,
               deferPostReadyUntilClusterRunning: true,
               env: [{name: DP_RESTORE_KEY_PATTERNS, value: "a*,b"},
                     {name: DP_RESTORE_KEY_IGNORE_ERRORS, value: "true"}]}})");
  EXPECT_THAT(Quarx("dp restore full --cluster two --restore-to-time 2024-03-05T14:02:00+08:00"),
              Succeeds("Cluster two created\n"));
}

TEST_F(Requests, RestoreNamesTheNewClusterItself) {
  const ProgramResult result = Quarx("dp restore full");
  const std::string name = data::GetString(Only("opsrequests"), {"metadata", "name"});
  EXPECT_THAT(name, MatchesRegex("[a-z]+[0-9]{2}"));
  EXPECT_EQ(result.out, "Cluster " + name + " created\n");
  EXPECT_THAT(
      Only("opsrequests"),
      Holds("spec: {restore: {env: null, volumeRestorePolicy: Parallel}, clusterName: " + name + "}"));
}

TEST_F(Requests, RestoreLooksForTheBackupInItsOwnNamespace) {
  const std::string missing =
      "failed to find the backup, please confirm the specified name and namespace of backup. ";
  ExpectRefused({
      {"cluster restore copy", "must be specified one of the --backup \n"},
      {"dp restore sizeless", missing + R"(backups.dataprotection.dorvane.io "sizeless" not found)"},
      {"cluster restore copy --backup full --backup-namespace vault", missing},
      {"dp restore full --restore-to-time 2024-02-30T00:00:00Z", "invalid --restore-to-time"},
      {"cluster restore c1 --backup full", "cluster c1 already exists"},
      {"dp restore full --cluster c2", "cluster c2 already exists"},
      {"cluster restore c2 --backup full --dry-run", "cluster c2 already exists"},
  });
  EXPECT_THAT(Quarx("cluster restore copy --backup sizeless --backup-namespace vault"), Succeeds());
  EXPECT_THAT(Get("opsrequests", "copy"), Holds("spec: {restore: {backupNamespace: vault}}"));
}

TEST_F(Requests, CompletionOffersWhatTheClusterHas) {
  ExpectFirstColumn({
      {"__complete dp backup b1 --cluster c", "c1 c2 :4"},
      {"__complete dp backup b1 --cluster c2 --policy p", "p2 :4"},
      {"__complete cluster backup c1 --method ''", "snap xtra :4"},
      {"__complete cluster backup --method ''", "dump snap xtra :4"},
      {"__complete cluster backup --deletion-policy ''", "Retain Delete :4"},
      {"__complete dp delete-backup full ''", "logs other :4"},
      {"__complete cluster list-restores ''", "c1 c2 :4"},
  });
}

}  // namespace
}  // namespace quarx
