/*
 * Checks the report of cluster describe: its sections, the rows on data protection, its failures
 * and the number of requests it costs. Most tests start from the fixture's cluster shop and add
 * backup objects labelled as belonging to it. Whole reports are compared with their spacing
 * squeezed, and the rows on data protection are cut out of such a report. Objects applied during a
 * test stay on the server, so later steps build on earlier ones.
 */
#include "tests/e2e/cluster/shop.h"

namespace quarx {
namespace {

using ::testing::SizeIs;

class ClusterDescribeTest : public ShopTest {
 protected:
  // rest holds whole top-level fields, such as "spec: {}", and is pasted in after the metadata.
  // With no labels given a comma is left before the closing brace, which YAML's flow style allows.
  void AddProtection(std::string_view kind, std::string_view name, std::string_view rest,
                     std::string_view labels = "") {
    Apply(
        fmt::format("{{apiVersion: dataprotection.dorvane.io/v1alpha1, kind: {},"
                    " metadata: {{name: {}, labels: {{app.kubernetes.io/instance: shop, {}}}}}, {}}}",
                    kind, name, labels, rest));
  }

  // end is an hour and minute on a fixed day: "10:30" becomes 2024-03-06T10:30:00Z.
  void AddFullBackup(std::string_view name, std::string_view end) {
    AddProtection("Backup", name, fmt::format("status: {{completionTimestamp: '2024-03-06T{}:00Z'}}", end),
                  "dataprotection.dorvane.io/backup-type: Full");
  }

  // The rows lie between the table's last heading and the closing hint. The cut takes the line
  // break of the empty line before the hint, so the last row keeps its own. The result is copied
  // because the views point into the local report.
  std::string ProtectionRows() const {
    const std::string report = Output("cluster describe shop");
    const std::string_view rest = Cut(report, "RECOVERABLE-TIME\n").value().second;
    return std::string(Cut(rest, "\nShow cluster events").value().first);
  }
};

// Topology puts cache before db, while resources and images have db first. A second container's
// image gets a line of its own under its component.
TEST_F(ClusterDescribeTest, PrintsEverySection) {
  EXPECT_EQ(Output("cluster describe shop"), R"(Name: shop Created Time: Mar 05,2024 14:07 UTC+0000
NAMESPACE CLUSTER-DEFINITION TOPOLOGY STATUS TERMINATION-POLICY
default mysql semisync Running Delete

Endpoints:
COMPONENT INTERNAL EXTERNAL
cache(cache-x1) shop-cache-x1.default.svc.cluster.local:6379 10.0.0.1:30001

Topology:
COMPONENT SERVICE-VERSION INSTANCE ROLE STATUS AZ NODE CREATED-TIME
cache(cache-x1) 7.2.4 shop-cache-x1-0 <none> Pending <none> <none> Mar 05,2024 14:09 UTC+0000
db 8.0.30 shop-db-0 primary Running west n1/10.0.0.1 Mar 05,2024 14:08 UTC+0000

Resources Allocation:
COMPONENT INSTANCE-TEMPLATE CPU(REQUEST/LIMIT) MEMORY(REQUEST/LIMIT) STORAGE-SIZE STORAGE-CLASS
db 500m / 1 1Gi / 1Gi data:20Gi standard
cache <none> <none> log:1Gi fast

Images:
COMPONENT COMPONENT-DEFINITION IMAGE
db mysql-8.0 mysql:8
exporter:1
cache redis-7 redis:7

Show cluster events: quarx cluster list-events -n default shop
)");
}

TEST_F(ClusterDescribeTest, ShowsSchedulesAndTheRecoverableTime) {
  AddProtection("BackupPolicy", "policy", "spec: {}");
  AddProtection("BackupSchedule", "schedule", R"(spec: {backupPolicyName: policy, schedules: [
    {backupMethod: dump, enabled: true, cronExpression: '@daily', retentionPeriod: 7d},
    {backupMethod: snapshot, cronExpression: '@weekly'},
    {backupMethod: binlog, enabled: false, cronExpression: '@hourly', retentionPeriod: 1d}]})");
  AddProtection("Backup", "log",
                "spec: {backupMethod: binlog},"
                " status: {timeRange: {start: '2024-03-06T10:00:00Z', end: '2024-03-06T12:00:00Z'}}",
                "dataprotection.dorvane.io/backup-type: Continuous");
  // The log covers 10:00 to 12:00. One full backup ends before it and the other after it, so there
  // is no point to recover from, and the binlog row is left out altogether.
  AddFullBackup("a", "09:30");
  AddFullBackup("b", "12:30");
  EXPECT_EQ(ProtectionRows(), "<none> Enabled @daily dump 7d\n");

  // Now three full backups end within the log's range, added out of order. The earliest, d at
  // 10:30, opens the recoverable time, and the log's end at 12:00 closes it.
  AddFullBackup("c", "11:00");
  AddFullBackup("d", "10:30");
  AddFullBackup("e", "11:30");
  AddProtection("BackupRepo", "main", "status: {isDefault: true}");
  // The snapshot schedule does not say whether it is enabled and gets no row, while binlog with
  // enabled: false is shown as Disabled.
  EXPECT_EQ(
      ProtectionRows(),
      "main Enabled @daily dump 7d\n"
      "main Disabled @hourly binlog 1d Mar 06,2024 10:30:00 UTC+0000 ~ Mar 06,2024 12:00:00 UTC+0000\n");

  // Applying the policy again under the same name replaces it; a repository that it names goes
  // before the default one.
  AddProtection("BackupPolicy", "policy", "spec: {backupRepoName: own}");
  EXPECT_THAT(ProtectionRows(), StartsWith("own Enabled"));
}

TEST_F(ClusterDescribeTest, StopsAtTheFirstFailure) {
  EXPECT_THAT(Quarx("cluster describe"), Fails("cluster name should be specified"));

  // Clusters are described in the order given, so the report on shop is complete, down to its
  // closing hint, before gone fails.
  const ProgramResult result = Quarx("cluster describe shop gone");
  EXPECT_THAT(result, Fails("\"gone\" not found"));
  EXPECT_THAT(result.out, StartsWith("Name: shop\t Created Time: "));
  EXPECT_THAT(result.out, EndsWith("list-events -n default shop\n"));

  server.Forbid({.resource = "backuprepos"});
  EXPECT_THAT(Quarx("cluster describe shop"), Fails("backuprepos.dataprotection.dorvane.io is forbidden"));
}

// What belongs to the clusters, and the backups and their repositories, are read once for all of them.
TEST_F(ClusterDescribeTest, ReadsWhatBelongsToSeveralClustersTogether) {
  // A log and a full backup within its range give shop a recoverable time, so the joint report has
  // to keep it with the right cluster.
  AddProtection("Backup", "log",
                "spec: {backupMethod: binlog},"
                " status: {timeRange: {start: '2024-03-06T10:00:00Z', end: '2024-03-06T12:00:00Z'}}",
                "dataprotection.dorvane.io/backup-type: Continuous");
  AddFullBackup("a", "10:30");
  AddCluster("name: blog", "spec: {clusterDef: mysql}");
  AddCluster("name: wiki", "spec: {clusterDef: mysql}");
  std::string one_by_one;
  for (const char* name : {"shop", "blog", "wiki"})
    one_by_one += Output(fmt::format("cluster describe {}", name));

  // The single runs above sent requests too, and the counts below must not include them.
  server.ClearRequests();
  EXPECT_EQ(Output("cluster describe shop blog wiki"), one_by_one);
  // The clusters themselves are still fetched one by one, by name.
  EXPECT_THAT(server.Requests({.resource = "clusters"}), SizeIs(3));
  for (const char* resource :
       {"pods", "services", "persistentvolumeclaims", "backuppolicies", "backupschedules", "backuprepos"}) {
    EXPECT_THAT(server.Requests({.resource = resource}), SizeIs(1)) << resource;
  }
  // Of the clusters, of the continuous ones and of the full ones.
  EXPECT_THAT(server.Requests({.resource = "backups"}), SizeIs(3));
}

TEST_F(ClusterDescribeTest, TellsMissingShardsFromARefusedList) {
  // The spec still asks for cache, so a list without its shards is an error and not an empty
  // section.
  server.Remove("components", "shop-cache-x1");
  EXPECT_THAT(Quarx("cluster describe shop"),
              Fails("cannot find any component objects for sharding component \"cache\""));
  server.Forbid({.resource = "components"});
  EXPECT_THAT(Quarx("cluster describe shop"), Fails("components.apps.dorvane.io is forbidden"));
}

}  // namespace
}  // namespace quarx
