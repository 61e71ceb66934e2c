#include "tests/e2e/addon/fixture.h"

namespace quarx {
namespace {

// Of mysql, 1.0.0 is the newest version, 0.9.2 is in use and 0.9.1 is neither.
class PurgeTest : public AddonTest {
 protected:
  PurgeTest() {
    ApplySampleAddons();
    ApplyDefinitions(
        {"mysql-8.0-0.9.1", "mysql-8.0-0.9.2", "mysql-8.0-1.0.0", "mysql-8.0.30-1.0.0", "mysql"});
    ApplyReleased("v1", "ConfigMap", "scripts-0.9.1");
    ApplyReleased("v1", "ConfigMap", "scripts-8.0.30-tools-1.0.0");
    ApplyReleased("v1", "ConfigMap", "not-kept-0.9.1", "mysql", "");
    ApplyReleased("v1", "ConfigMap", "of-redis-0.9.1", "redis");
    ApplyReleased("apps.dorvane.io/v1beta1", "ConfigConstraint", "rules-0.9.1");
    ApplyCluster("orders", "mysql", "{componentSpecs: [{componentDef: mysql-8.0-0.9.2}]}");
  }
};

TEST_F(PurgeTest, RemovesEachKeptObjectOfTheUnusedVersionsOnce) {
  ApplyCluster("users", "mysql", "{componentSpecs: [{componentDef: mysql-8.0-0.9.2, replicas: many}]}");
  ApplyCluster("cache", "redis", "{componentSpecs: [{componentDef: redis-0.9.1}]}");
  const std::string plan =
      "The following version is the newest version:\n  - 1.0.0\n"
      "The following versions are currently in use:\n  - Version: 0.9.2\n"
      "    - Cluster: orders, Namespace: shop\n    - Cluster: users, Namespace: shop\n"
      "The following versions will be purged:\n  - 0.9.1\n"
      "The following resources will be purged:\n"
      "  - componentdefinitions/mysql-8.0-0.9.1\n  - configmaps/scripts-0.9.1\n"
      "  - configconstraints/rules-0.9.1\n";
  EXPECT_EQ(Quarx("addon purge mysql --all --versions 0.9.1 --dry-run").out, plan);
  EXPECT_THAT(Quarx("addon purge mysql --all", "yes\n"), Succeeds("Purge operation aborted.\n"));
  EXPECT_THAT(Quarx("addon purge mysql --all"), Fails());
  EXPECT_THAT(Writes(), IsEmpty());

  EXPECT_THAT(Quarx("addon purge mysql --all", "y\n"),
              Succeeds("Purged resource: configconstraints/rules-0.9.1\n"));
  EXPECT_THAT(Writes(),
              ElementsAre("delete componentdefinitions mysql-8.0-0.9.1", "delete configmaps scripts-0.9.1",
                          "delete configconstraints rules-0.9.1"));
  EXPECT_THAT(Quarx("addon purge mysql --all").out, EndsWith("No resources need to be purged:\n"));
}

TEST_F(PurgeTest, RefusesVersionsThatMustStay) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "no addon provided; please specify the name of addon"},
      {"gone --all", "failed to retrieve versions for resource gone: failed to get addon: "},
      {"mysql --dry-run", "no versions specified and --all flag is not set"},
      {"mysql --versions 0.9.1,0.8.0", "specified version 0.8.0 does not exist for resource mysql"},
      {"mysql --versions 1.0.0", "version 1.0.0 cannot be purged as it is the newest version"},
      {"mysql --versions 8.0.30-1.0.0", "version 8.0.30-1.0.0 cannot be purged as it is the newest version"},
      {"mysql --all --versions 0.9.2", "version 0.9.2 cannot be purged as it is currently in use"},
  };
  for (const auto& [line, message] : cases) {
    EXPECT_THAT(Quarx("addon purge --auto-approve " + line), Fails(message));
  }

  server.Patch("addons", "mysql", "metadata: {labels: {addon.dorvane.io/version: v1.0.0}}");
  EXPECT_THAT(Quarx("addon purge mysql --versions 1.0.0"), Fails("it is the newest version"));
  EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(PurgeTest, AClusterWithoutTheLabelProtectsItsVersion) {
  ApplyDefinitions({"mysql-8.0.30-0.9.1"});
  Apply(
      "{apiVersion: apps.dorvane.io/v1, kind: ShardingDefinition, metadata: {name: shard}, "
      "spec: {template: {compDef: mysql-8.0-0.9.1}}}");
  for (const std::string spec : {"{componentSpecs: [{componentDef: mysql-8.0-0.9.1}]}",
                                 "{shardings: [{template: {componentDef: mysql-8.0-0.9.1}}]}",
                                 "{shardings: [{shardingDef: shard, template: {}}]}",
                                 "{componentSpecs: [{componentDef: mysql-8.0.30-0.9.1}]}",
                                 "{componentSpecs: [{componentDef: mysql-8.0}]}",
                                 "{componentSpecs: [{componentDef: '^mysql-[58]'}]}"}) {
    ApplyCluster("handmade", "", spec);
    EXPECT_THAT(Quarx("addon purge mysql --versions 0.9.1 --dry-run"), Fails("currently in use")) << spec;
  }
  // A whole name is no prefix, and neither is a missing one.
  ApplyCluster("handmade", "", "{componentSpecs: [{componentDef: mysql}, {name: db}]}");
  EXPECT_THAT(Quarx("addon purge mysql --versions 0.9.1 --dry-run"), Succeeds());
}

// A cluster put together from components carries no label that names the add-on.
TEST_F(PurgeTest, DisableAndUninstallAskForClustersThatNameADefinition) {
  server.Remove("clusters", "orders", "shop");
  ApplyCluster("cache", "redis",
               "{componentSpecs: [{componentDef: redis-1.0.0}, {componentDef: mysql-5}], "
               "shardings: [{shardingDef: gone, template: {}}]}");
  EXPECT_THAT(Quarx("addon disable mysql --dry-run=client"), Succeeds("disabled (dry run)"));
  for (const std::string spec : {"{componentSpecs: [{name: db}, {componentDef: mysql-8.0-1.0.0}]}",
                                 "{shardings: [{template: {componentDef: mysql-8.0-0.9.1}}]}",
                                 "{componentSpecs: [{componentDef: '^mysql-8\\.0-'}]}"}) {
    SCOPED_TRACE(spec);
    ApplyCluster("handmade", "", spec);
    for (const std::string command : {"addon disable mysql", "addon uninstall mysql"}) {
      const ProgramResult refused = Quarx(command);
      EXPECT_THAT(refused, Fails());
      EXPECT_THAT(refused.out, StartsWith("There are addons are being used by clusters:\n"
                                          "cluster name: handmade namespace: shop addon: mysql\n"
                                          "In used addons [mysql] to be deleted\n"));
    }
    EXPECT_THAT(Writes(), IsEmpty());
  }

  EXPECT_THAT(Quarx("addon disable mysql", "mysql\n"), Succeeds("mysql disabled\n"));
  EXPECT_THAT(Quarx("addon uninstall mysql", "mysql\n"), Succeeds("addon mysql uninstalled successfully"));
}

TEST_F(PurgeTest, OnlyAKindThatIsNotServedMayGoUnlisted) {
  const RequestFilter legacy_constraints{.path = "/apis/apps.dorvane.io/v1alpha1/configconstraints"};
  server.Forbid(legacy_constraints);
  EXPECT_THAT(Quarx("addon uninstall mysql --auto-approve"),
              Fails("failed to list resources for configconstraints: "));
  EXPECT_THAT(Writes(), IsEmpty());

  server.ClearFaults();
  server.Inject(legacy_constraints, Fault::Refuse(404));
  server.Forbid({.verb = "delete", .resource = "configmaps"});
  EXPECT_THAT(Quarx("addon uninstall mysql --auto-approve"),
              Fails("failed to purge resource configmaps/scripts-0.9.1: "));
  EXPECT_FALSE(Get("addons", "mysql").is_null());
}

TEST_F(PurgeTest, UninstallTakesTheNewestVersionButNotAnOlderOneInUse) {
  ApplyCluster("fresh", "mysql", "{componentSpecs: [{componentDef: mysql-8.0.30-1.0.0}]}");
  ApplyCluster("logs", "loki");
  EXPECT_THAT(Quarx("addon uninstall"), Succeeds());
  EXPECT_THAT(Quarx("addon uninstall mysql loki", "mysql\n"), Fails());
  EXPECT_THAT(Writes(), IsEmpty());

  EXPECT_THAT(Quarx("addon uninstall mysql loki", "loki mysql\n"),
              Succeeds("addon loki uninstalled successfully"));
  EXPECT_THAT(Names("addons"), ElementsAre("prometheus"));
  EXPECT_THAT(Names("componentdefinitions"), ElementsAre("mysql", "mysql-8.0-0.9.2"));
  EXPECT_THAT(Names("configmaps"), ElementsAre("not-kept-0.9.1", "of-redis-0.9.1"));
  EXPECT_THAT(Names("configconstraints"), IsEmpty());
}

}  // namespace
}  // namespace quarx
