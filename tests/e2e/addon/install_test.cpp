#include <thread>

#include "tests/e2e/addon/fixture.h"

namespace quarx {
namespace {

using InstallTest = AddonTest;

TEST_F(InstallTest, AnAddonFromSearchToUninstall) {
  RunPlatform("1.0.0");
  Publish({{"tide", "1.9.0"}, {"tide", "1.10.0"}, {"tide", "1.2.0"}});
  EXPECT_THAT(Squeezed(Quarx("addon search").out), HasSubstr("tide uninstalled"));

  ASSERT_THAT(Quarx("addon install tide --version 1.2.0"), Succeeds("addon tide installed successfully\n"));
  EXPECT_THAT(Squeezed(Quarx("addon search").out), HasSubstr("tide installed"));
  EXPECT_EQ(DefinitionOfNewCluster("tide"), "tide-1.2.0");

  EXPECT_THAT(Quarx("addon enable tide --replicas 3"), Succeeds("tide enabled"));
  EXPECT_THAT(Quarx("addon disable tide"), Succeeds("tide disabled"));

  ASSERT_THAT(Quarx("addon upgrade tide"), Succeeds("Addon tide-1.10.0 upgrade successed.\n"));
  EXPECT_THAT(Get("addons", "tide"), Holds(R"(
      metadata: {labels: {addon.dorvane.io/version: 1.10.0}}
      spec: {install: {enabled: false, replicas: 3}})"));
  EXPECT_EQ(DefinitionOfNewCluster("tide"), "tide-1.10.0");

  ApplyReleased("apps.dorvane.io/v1", "ComponentDefinition", "tide-1.2.0", "tide");
  ApplyReleased("apps.dorvane.io/v1", "ComponentDefinition", "tide-1.10.0", "tide");
  EXPECT_THAT(Quarx("addon purge tide --all", "y\n"), Succeeds());
  EXPECT_THAT(Names("componentdefinitions"), ElementsAre("tide-1.10.0"));

  EXPECT_THAT(Quarx("addon uninstall tide"),
              Succeeds("addon tide uninstalled successfully\ncluster chart removed successfully\n"));
  EXPECT_THAT(Names("addons"), IsEmpty());
  EXPECT_THAT(Names("componentdefinitions"), IsEmpty());
  EXPECT_THAT(Quarx("cluster create --help").out, Not(HasSubstr("tide")));
}

TEST_F(InstallTest, RefusesWhatItCannotFind) {
  Publish({{"db", "1.0.0"}});
  const std::pair<std::string, std::string> cases[] = {
      {"install db", "required flag(s) \"version\" not set"},
      {"install db --version=", "please specify the version, run 'quarx addon search db'"},
      {"install db --version abc", "the version abc does not comply with the standards"},
      {"install db --version 1.0", "addon 'db-1.0' not found in the index 'dorvane'"},
      {"install '' --version 1.0.0", "addon '-1.0.0' not found"},
      {"install db --version 1.0.0 --index mine", "addon 'db-1.0.0' not found in the index 'mine'"},
      {"install db --version 1.0.0 --path gone", "addon 'db-1.0.0' not found in the index 'dorvane'"},
      {"install db --version 1.0.0 --force", "Dorvane is not yet installed，please install it first"},
      {"upgrade other", "addon 'other' not found in the index 'dorvane'"},
      {"upgrade db", "addon db not found. please use 'quarx addon install db' first"},
  };
  for (const auto& [line, message] : cases) EXPECT_THAT(Quarx("addon " + line), Fails(message));
  EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(InstallTest, EveryPlatformMustSatisfyTheConstraint) {
  const struct {
    std::string constraint;
    Strings platforms;
    ::testing::Matcher<const ProgramResult&> outcome;
    std::string flags = {};
  } cases[] = {
      {">=1.0.0, <2.0.0", {"1.0.1-beta.2"}, Succeeds("installed")},
      {"=1.0.0", {"1.0.0-beta.1"}, Fails("does not meet the requirements")},
      {"nonsense", {"1.0.0"}, Fails("improper constraint")},
      {"", {"1.0.0"}, Succeeds("Warning: The addon db is missing annotations")},
      {">=1.0.0", {"dev", "1.1.0"}, Succeeds("installed")},
      {">=1.0.0",
       {"1.1.0", "0.9.5"},
       Fails("version 1.1.0,0.9.5 does not meet the requirements \">=1.0.0\"")},
      {">=1.0.0", {"1.1.0", "0.9.5"}, Succeeds("Warning: --force flag will skip"), "--force"},
  };
  Publish({{"db", "1.0.0"}});
  // A folder of manifests needs no index.
  env["QUARX_INDEX_REPO_URL"] = "/out/of/reach";
  for (const auto& [constraint, platforms, outcome, flags] : cases) {
    for (size_t i = 0; i < platforms.size(); ++i) RunPlatform(platforms[i], fmt::format("platform-{}", i));
    Write("db.yaml", AddonManifest{"db", "1.0.0", constraint}.Yaml());
    const ProgramResult result = Quarx("addon install db --version 1.0.0 --path . " + flags);
    EXPECT_THAT(result, outcome) << constraint;
    EXPECT_EQ(Names("addons").size(), result.ok() ? 1u : 0u) << constraint;
    if (result.ok()) server.Remove("addons", "db");
  }
}

TEST_F(InstallTest, TheClusterChartMayHaveAnotherVersionAndItsAbsenceLeavesTheAddon) {
  RunPlatform("1.0.0");
  Publish({{"db", "1.0.0"}, {"db", "1.0.1"}});
  EXPECT_THAT(Quarx("addon install db --version 1.0.0 --cluster-chart-repo " + charts.Url("/gone")), Fails());
  EXPECT_THAT(Names("addons"), ElementsAre("db"));

  EXPECT_THAT(Quarx("addon upgrade db --version 1.0.0 --cluster-chart-version 1.0.1"),
              Succeeds("Warn: addon db current version 1.0.0 is either the latest or newer"));
  EXPECT_EQ(DefinitionOfNewCluster("db"), "db-1.0.1");
}

// The engine step gives up on another program's lock as any other step does, and since it changed nothing,
// it leaves the type as it was, also once that lock is freed.
TEST_F(InstallTest, ALockHeldForLongLeavesTheRegisteredTypeAsItWas) {
  RunPlatform("1.0.0");
  Publish({{"db", "1.0.0"}, {"db", "1.0.1"}});
  ASSERT_THAT(Quarx("addon install db --version 1.0.0"), Succeeds());
  const std::string types = HomePath(".quarx/cluster_types");
  const std::string before = ReadFile(types);

  std::optional<File> lock = LockFile(types + ".lock");
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::seconds(35));
    lock.reset();
  });
  const ProgramResult upgrade = Quarx("addon upgrade db --version 1.0.0 --cluster-chart-version 1.0.1");
  release.join();
  EXPECT_THAT(upgrade, Fails(fmt::format("timed out after 30s waiting for the lock {}.lock", types)));
  // Had the failure taken the type away, it would have done so once the lock was freed.
  EXPECT_EQ(ReadFile(types), before);
  EXPECT_EQ(DefinitionOfNewCluster("db"), "db-1.0.0");
}

TEST_F(InstallTest, UpgradesSideBySideUnderANewName) {
  RunPlatform("1.0.0");
  Publish({{"db", "1.0.0"},
           {.name = "db", .version = "2.0.0", .spec = "{helm: {installValues: {setValues: [a=1]}}}"},
           {.name = "db", .version = "3.0.0", .spec = "{type: Helm}"}});
  ASSERT_THAT(Quarx("addon install db --version 1.0.0"), Succeeds());
  server.ClearRequests();

  EXPECT_THAT(Quarx("addon upgrade db --inplace=false"), Fails("addon db has no spec.helm"));
  EXPECT_THAT(Quarx("addon upgrade db --inplace=false --version 2.0.0"),
              Succeeds("use \"db-2.0.0\" by default"));
  EXPECT_THAT(Quarx("addon upgrade db --inplace=false --version 2.0.0 --name db2"),
              Succeeds("Addon db2-2.0.0 upgrade successed.\n"));
  EXPECT_THAT(Writes(), ElementsAre("create addons db-2.0.0", "create addons db2"));
  EXPECT_THAT(Get("addons", "db2"),
              Holds("spec: {helm: {installValues: {setValues: [a=1, resourceNamePrefix=db2]}}}"));
}

// An older platform owns the definition "db" and the version "db", and the chart renders both anew.
class HandOverTest : public AddonTest {
 protected:
  HandOverTest() {
    RunPlatform("0.9.5", "old");
    RunPlatform("1.0.1", "young");
    ApplyReleased("apps.dorvane.io/v1", "ClusterDefinition", "db", "old");
    Apply("{apiVersion: apps.dorvane.io/v1, kind: ComponentVersion, metadata: {name: db}, spec: {old: 1}}");
    const TestChart chart{"db", "1.0.0", {{"templates/all.yaml", R"(
kind: ClusterDefinition
metadata: {name: db}
spec: {topologies: [{name: "{{ .Release.Name }} {{ .Release.Namespace }} {{ index .Values "a.b" }}"}]}
---
# Nothing here.
---
{kind: ComponentVersion, metadata: {name: db}, spec: {releases: []}}
---
{kind: ComponentVersion, metadata: {name: absent}}
---
{kind: ComponentDefinition, metadata: {name: db}})"}}};
    charts.Serve("/db-1.0.0.tgz", chart.Pack());
    Publish({{"db", "1.0.0"}});
  }

  std::string SpecSetting(std::string_view value) const {
    return fmt::format("{{helm: {{chartLocationURL: '{}', installValues: {{setValues: [{}]}}}}}}",
                       charts.Url("/db-1.0.0.tgz"), value);
  }

  ProgramResult Run(const std::string& verb, const std::string& spec) {
    Write("local/db.yaml", AddonManifest{.name = "db", .version = "1.0.0", .spec = spec}.Yaml());
    server.ClearRequests();
    return Quarx("addon " + verb + " db --version 1.0.0 --path local");
  }
};

TEST_F(HandOverTest, GivesExistingDefinitionsToTheNewRelease) {
  ASSERT_THAT(Run("install", SpecSetting("a.b=c")), Succeeds());
  EXPECT_THAT(Writes(),
              ElementsAre("update clusterdefinitions db", "update componentversions db", "create addons db"));
  EXPECT_THAT(Get("clusterdefinitions", "db"), Holds(R"(
      metadata:
        annotations: {dorvane.io/crd-api-version: apps.dorvane.io/v1, meta.helm.sh/release-name: dv-addon-db,
                      meta.helm.sh/release-namespace: young, helm.sh/resource-policy: keep}
      spec: {topologies: [{name: dbfor-upgrade young c}]})"));
  // It was made by hand, and Helm adopts only what carries its label.
  EXPECT_THAT(Get("componentversions", "db"), Holds(R"(
      metadata:
        labels: {app.kubernetes.io/managed-by: Helm}
        annotations: {meta.helm.sh/release-name: dv-addon-db, meta.helm.sh/release-namespace: young}
      spec: {old: null, releases: []})"));
}

// The chart is kept in the cache of cluster types, but never in place of a registered type's own.
TEST_F(HandOverTest, LeavesTheArchiveOfARegisteredTypeAlone) {
  const std::string held = Write(".quarx/charts/db-1.0.0.tgz", "a type's own");
  Write(".quarx/cluster_types",
        "- {name: mine, helmChartUrl: mine.tgz, alias: '', chartName: db-1.0.0.tgz}\n");
  ASSERT_THAT(Run("install", SpecSetting("a=1")), Succeeds());
  EXPECT_EQ(ReadFile(held), "a type's own");

  Write(".quarx/cluster_types", "[]\n");
  server.Remove("addons", "db", "");
  ASSERT_THAT(Run("install", SpecSetting("a=1")), Succeeds());
  EXPECT_NE(ReadFile(held), "a type's own");
}

TEST_F(HandOverTest, AnUnusableManifestChangesNothing) {
  EXPECT_THAT(Run("install", "{type: Helm}"), Fails("addon db has no spec.helm"));
  EXPECT_THAT(Writes(), IsEmpty());
  EXPECT_THAT(Run("install", SpecSetting("image.tag=1=2")), Fails("invalid install value: image.tag=1=2"));
  EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(HandOverTest, IsSkippedWithoutAPlatformOfTheNewLine) {
  RunPlatform("0.9.6", "young");
  EXPECT_THAT(Run("install", SpecSetting("a=1")), Succeeds());
  EXPECT_THAT(Writes(), ElementsAre("create addons db"));
}

TEST_F(HandOverTest, AnUpgradeHandsOverOnlyFromTheOldLine) {
  Apply(AddonManifest{"db", "0.9.2"}.Yaml());
  EXPECT_THAT(Run("upgrade", SpecSetting("a=1")), Succeeds());
  EXPECT_THAT(Writes(),
              ElementsAre("update clusterdefinitions db", "update componentversions db", "patch addons db"));
  EXPECT_THAT(Run("upgrade", SpecSetting("a=1")), Succeeds());
  EXPECT_THAT(Writes(), ElementsAre("patch addons db"));
}

}  // namespace
}  // namespace quarx
