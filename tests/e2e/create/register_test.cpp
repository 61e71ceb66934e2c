/*
 * Checks how charts are registered as cluster types: from a file, an address or a repository. Two
 * things carry the state between commands, the file of types and the cache of archives, and the
 * tests examine both after each success, failure or run in parallel. What a type really serves is
 * found with a dry run, since each test chart can carry a definition of its own. Some tests write
 * the file or the cache directly, to stand for damage or for what an older version left.
 */
#include <list>

#include <sys/stat.h>

#include "tests/e2e/create/fixture.h"
#include "tests/support/file_server.h"
#include "tests/support/scoped_variable.h"

namespace quarx {
namespace {

using ::testing::AllOf;
using ::testing::SizeIs;

using RegisterTest = ClusterTypeTest;

// A list of lists, for which no flag can be made. The schema itself is valid, so the chart loads
// and is turned down for its flags alone.
constexpr char kSchemaWithoutFlags[] =
    R"({"properties": {"grid": {"type": "array", "items": {"type": "array"}}}})";

// Changes when a file is replaced.
ino_t InodeOf(const std::string& path) {
  // Zeroed first, so that a failed stat yields 0 after it has been reported.
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_ino;
}

TEST_F(RegisterTest, RegistersAFileUnderANameAndAnAlias) {
  Write("some.dir/db.tgz", TestChart().Archive());
  EXPECT_EQ(Quarx("cluster register my-db -S some.dir/db.tgz --alias md").out,
            "  cluster type \"my-db\" register successful.\n"
            "  Use \"quarx cluster create my-db\" to create a my-db cluster\n");
  EXPECT_EQ(ReadFile(TypesFile()),
            "- name: my-db\n  helmChartUrl: some.dir/db.tgz\n  alias: md\n  chartName: db.tgz\n");
  EXPECT_EQ(DefinitionOf("md"), "db");

  // Registering a name again replaces its record. The next line takes the name of a built-in type,
  // and an alias equal to another type's name; the checks below show that the registered mysql
  // wins over the built-in one, and that a name wins over an alias.
  ASSERT_THAT(Register("my-db", {.component_def = "newer"}), Succeeds());
  ASSERT_THAT(Register("mysql", {.component_def = "mine"}, "--alias my-db"), Succeeds());
  EXPECT_THAT(RegisteredTypes(), ElementsAre("my-db", "mysql"));
  EXPECT_EQ(DefinitionOf("my-db"), "newer");
  EXPECT_EQ(DefinitionOf("mysql"), "mine");
}

TEST_F(RegisterTest, DownloadsAnAddressAndKeepsItsPasswordOutOfTheFile) {
  FileServer files;
  files.Serve("/db-1.0.0.tgz", TestChart().Archive());
  // Puts a user and a password between the scheme and the host. The file is then searched for the
  // plain address, which cannot match if they are still in between.
  const std::string address = ReplaceAll(files.Url("/db-1.0.0.tgz"), "://", "://ann:hunter2@");
  EXPECT_THAT(Quarx("cluster register db --source " + address), Succeeds());
  EXPECT_THAT(ReadFile(TypesFile()), HasSubstr(files.Url("/db-1.0.0.tgz")));
  EXPECT_THAT(Quarx("cluster register other --source " + files.Url("/gone.tgz")), Fails("404"));
  // The failed download must leave nothing behind in the cache.
  EXPECT_THAT(CachedCharts(), ElementsAre("db-1.0.0.tgz"));
}

// A source's address may hold a token, as older versions held its password too.
TEST_F(RegisterTest, TheFileOfTypesIsItsOwnersAlone) {
  FileServer files;
  files.Serve("/db.tgz", TestChart().Archive());
  // With 022 the folder gets 0755 and with 077 it gets 0700, but the file has to be 0600 under
  // both. The folder is removed on each pass, so that everything is created anew under the mask.
  for (const mode_t mask : {022, 077}) {
    const ScopedUmask scoped(mask);
    RemoveAll(HomePath(".quarx"));
    ASSERT_THAT(Quarx("cluster register db --source " + files.Url("/db.tgz?token=s3cr3t")), Succeeds());
    EXPECT_THAT(ReadFile(TypesFile()), HasSubstr("s3cr3t"));
    EXPECT_EQ(Stat(TypesFile()).permissions, 0600U);
    EXPECT_EQ(Stat(HomePath(".quarx/charts")).permissions, 0777U & ~mask);

    // As an older version left it: the next command that reads it makes it private again.
    ASSERT_EQ(chmod(TypesFile().c_str(), 0644), 0);
    ASSERT_THAT(Quarx("cluster create"), Succeeds());
    EXPECT_EQ(Stat(TypesFile()).permissions, 0600U);
  }
}

TEST_F(RegisterTest, PullsAVersionOrTheNewestFromARepository) {
  FileServer files;
  files.Serve("/index.yaml", R"(
      apiVersion: v1
      entries:
        db-cluster:
        - {name: db-cluster, version: 1.0.0, urls: [one.tgz]}
        - {name: db-cluster, version: 2.0.0, urls: [two.tgz]})");
  files.Serve("/one.tgz", TestChart{.component_def = "one"}.Archive());
  files.Serve("/two.tgz", TestChart{.component_def = "two"}.Archive());

  // The version picks the older entry; without one, as below, the newest is taken. The engine db
  // is looked up as db-cluster, and the cached archives are named after chart and version, not
  // after the one.tgz and two.tgz that the index points to.
  EXPECT_THAT(Quarx("cluster register old --engine db --version 1.0.0 --repo " + files.Url()), Succeeds());
  // Takes the place of --repo in the next command.
  env["QUARX_ADDON_CHART_REPO_URL"] = files.Url();
  EXPECT_THAT(Quarx("cluster register new --engine db"), Succeeds());
  EXPECT_THAT(CachedCharts(), ElementsAre("db-cluster-1.0.0.tgz", "db-cluster-2.0.0.tgz"));
  EXPECT_EQ(DefinitionOf("old"), "one");
  EXPECT_EQ(DefinitionOf("new"), "two");
}

TEST_F(RegisterTest, WarnsOnceOfEachEntryOfTheIndexThatHelmSkips) {
  FileServer files;
  // Three versions are malformed: one ends in a dash, one has four numbers and one is a letter.
  // Two of them would look newer than 1.0.0, but two.tgz is not served, so choosing either would
  // fail.
  files.Serve("/index.yaml", R"(
      apiVersion: v1
      entries:
        db-cluster:
        - {name: db-cluster, version: 1.0.0, urls: [one.tgz]}
        - {name: db-cluster, version: 2.0.0-, urls: [two.tgz]}
        - {name: db-cluster, version: 1.7.0.0, urls: [two.tgz]}
        other:
        - {name: other, version: x})");
  files.Serve("/one.tgz", TestChart{.component_def = "one"}.Archive());

  const ProgramResult result = Quarx("cluster register xx --engine db --repo " + files.Url());
  EXPECT_THAT(result, Succeeds());
  EXPECT_EQ(DefinitionOf("xx"), "one");
  Strings warnings = SplitLines(result.err);
  // Other lines on stderr are of no interest here.
  std::erase_if(warnings, [](const std::string& line) { return !line.starts_with("Warning: skipping"); });
  // The path of the cached index varies, so the text is matched in two pieces around it.
  const auto skipped = [](std::string_view chart, std::string_view version) {
    return AllOf(
        HasSubstr(fmt::format("loading invalid entry for chart \"{}\" \"{}\" from /", chart, version)),
        HasSubstr(fmt::format("-index.yaml: validation: chart.metadata.version \"{}\" is invalid", version)));
  };
  // The exact list shows that no entry is warned of twice. Within db-cluster the entry that comes
  // last in the index is reported first.
  EXPECT_THAT(warnings, ElementsAre(skipped("db-cluster", "1.7.0.0"), skipped("db-cluster", "2.0.0-"),
                                    skipped("other", "x")));
}

TEST_F(RegisterTest, AFailureLeavesAWorkingRegistrationAlone) {
  ASSERT_THAT(Register("db", {}), Succeeds());
  // Each chart is broken in one respect: no schema, no values, a schema that is not valid JSON,
  // and one that yields no flags.
  const std::pair<TestChart, std::string> charts[] = {
      {{.schema = ""}, "register cluster chart of db failed, schema of the chart doesn't exist"},
      {{.values = ""}, "register cluster chart of db failed, values of the chart doesn't exist"},
      {{.schema = "{"}, "validation failed: "},
      {{.schema = kSchemaWithoutFlags}, "the chart of db pre-check unsuccssful: unsupported build flags"},
  };
  // The source in the home folder is overwritten on every pass, while the copy in the cache has to
  // stay the good one.
  for (const auto& [chart, message] : charts) EXPECT_THAT(Register("db", chart), Fails(message));

  // Six replicas exceed the default schema's maximum of 5, so the chart's own values fail its
  // schema.
  const ProgramResult mismatch = Register("db", {.values = "replicas: 6"});
  EXPECT_THAT(mismatch, Fails("- replicas: Must be less than or equal to 5\n"));
  EXPECT_EQ(mismatch.out, "Values do not match the schema:\n");

  Write("db.tgz", "plain text");
  // The source now is plain text. A missing relative path and a missing absolute one give
  // different errors, and a name with a dot or of 17 characters cannot become a subcommand.
  const std::pair<std::string, std::string> lines[] = {
      {"db -S db.tgz", "file 'db.tgz' does not appear to be a valid chart file"},
      {"db -S gone/db.tgz", "which is neither a URL nor a file that can be found locally"},
      {"db -S /gone/db.tgz", "no such file or directory"},
      {"d.b -S db.tgz", "cluster type d.b is not appropriate as a subcommand"},
      {"seventeen-letters -S db.tgz", "is not appropriate as a subcommand"},
      {"-S db.tgz", "accepts 1 arg(s), received 0"},
  };
  for (const auto& [arguments, message] : lines) {
    EXPECT_THAT(Quarx("cluster register " + arguments), Fails(message));
  }

  EXPECT_THAT(CachedCharts(), ElementsAre("db.tgz"));
  EXPECT_EQ(DefinitionOf("db"), "db");
}

TEST_F(RegisterTest, NeitherCopiesNorRemovesASourceThatLiesInTheCache) {
  const std::string cached = Write(".quarx/charts/db.tgz", TestChart().Archive());
  const ino_t before = InodeOf(cached);
  // The detour through the parent folder must still be recognised as the cached file itself.
  // Copying it over would give it another inode.
  EXPECT_THAT(Quarx("cluster register db -S .quarx/charts/../charts/db.tgz"), Succeeds());
  EXPECT_EQ(InodeOf(cached), before);

  // Registration fails, yet the archive has to stay: it is the user's source and not a copy made
  // by the command.
  Write(".quarx/charts/bad.tgz", TestChart{.schema = ""}.Archive());
  EXPECT_THAT(Quarx("cluster register bad -S .quarx/charts/bad.tgz"), Fails("schema of the chart"));
  EXPECT_THAT(CachedCharts(), ElementsAre("bad.tgz", "db.tgz"));
}

// Archives of the same name from different places are kept apart: the type that has a name keeps it, and
// the next type's archive goes under another.
TEST_F(RegisterTest, TypesWhoseSourcesShareAFileNameKeepTheirOwnCharts) {
  Write("one/chart.tgz", TestChart{.component_def = "one"}.Archive());
  Write("two/chart.tgz", TestChart{.component_def = "two"}.Archive());
  Write("three/chart.tgz", TestChart{.component_def = "three"}.Archive());
  // t1 gets the plain name chart.tgz, so t2's archive is stored as t2-chart.tgz. When t1 registers
  // again from a third place, it reuses the name it already holds.
  ASSERT_THAT(Quarx("cluster register t1 --source one/chart.tgz"), Succeeds());
  ASSERT_THAT(Quarx("cluster register t2 --source two/chart.tgz"), Succeeds());
  ASSERT_THAT(Quarx("cluster register t1 --source three/chart.tgz"), Succeeds());
  EXPECT_EQ(DefinitionOf("t1"), "three");
  EXPECT_EQ(DefinitionOf("t2"), "two");
  EXPECT_EQ(ReadFile(TypesFile()),
            "- name: t1\n  helmChartUrl: three/chart.tgz\n  alias: \"\"\n  chartName: chart.tgz\n"
            "- name: t2\n  helmChartUrl: two/chart.tgz\n  alias: \"\"\n  chartName: t2-chart.tgz\n");

  // The names that a file holds stay, also where an older version gave two types one archive; the type
  // that registers again takes one of its own.
  Write(".quarx/cluster_types",
        "- {name: t1, helmChartUrl: three/chart.tgz, alias: '', chartName: chart.tgz}\n"
        "- {name: a, helmChartUrl: two/chart.tgz, alias: '', chartName: t2-chart.tgz}\n"
        "- {name: t2, helmChartUrl: two/chart.tgz, alias: '', chartName: t2-chart.tgz}\n");
  // Here a and t2 share t2-chart.tgz. Overwriting it would change what a serves, and chart.tgz
  // belongs to t1, so t2 moves on to t2-2-chart.tgz.
  ASSERT_THAT(Quarx("cluster register t2 --source one/chart.tgz"), Succeeds());
  EXPECT_EQ(DefinitionOf("t1"), "three");
  EXPECT_EQ(DefinitionOf("a"), "two");
  EXPECT_EQ(DefinitionOf("t2"), "one");
  EXPECT_THAT(ReadFile(TypesFile()), HasSubstr("chartName: t2-2-chart.tgz"));
}

TEST_F(RegisterTest, RunsAtOnceLoseNoType) {
  constexpr size_t kRuns = 20;
  // Gives the runs that only read something to prune.
  Write(".quarx/cluster_types", "- {name: stale, chartName: gone.tgz}");
  for (size_t i = 0; i < kRuns; ++i) Write(fmt::format("db{}.tgz", i), TestChart().Archive());
  // A list does not move its elements as it grows, so each running process stays where it was
  // made.
  std::list<Process> runs;
  // Both kinds of run change the file: one adds a type, the other drops the stale record. Without
  // a lock around reading and writing, one could overwrite what another had just added.
  for (size_t i = 0; i < kRuns; ++i) {
    runs.emplace_back(InHome(BuiltProgram("quarx"), fmt::format("cluster register db{0} -S db{0}.tgz", i)));
    runs.emplace_back(InHome(BuiltProgram("quarx"), "cluster create --help"));
  }
  // Waiting starts after all forty are launched; waiting inside the loop above would run them one
  // by one.
  for (Process& run : runs) EXPECT_THAT(run.Wait(), Succeeds());
  // Exactly twenty names: each registration survived and the stale record is gone.
  EXPECT_THAT(RegisteredTypes(), AllOf(SizeIs(kRuns), Not(::testing::Contains("stale"))));
}

// Another program that holds the lock of the types for long is waited for only as long as helm waits for
// its own lock, and then the registration ends, naming the lock, with the file and the cache as they were.
TEST_F(RegisterTest, ALockHeldForLongEndsTheRegistration) {
  ASSERT_THAT(Register("db", {}), Succeeds());
  const std::string before = ReadFile(TypesFile());
  // The lock lasts as long as this variable, so it has to stay in scope until the registration has
  // ended.
  const File lock = LockFile(TypesFile() + ".lock");
  EXPECT_THAT(Register("other", {}),
              Fails(fmt::format("timed out after 30s waiting for the lock {}.lock", TypesFile())));
  EXPECT_EQ(ReadFile(TypesFile()), before);
  EXPECT_THAT(CachedCharts(), ElementsAre("db.tgz"));
}

TEST_F(RegisterTest, WritesTheFileOnlyWhenItIsMissingOrChanges) {
  // Any create command makes the file if there is none, with an empty list in it.
  ASSERT_THAT(Quarx("cluster create"), Succeeds());
  EXPECT_EQ(ReadFile(TypesFile()), "[]\n");
  ASSERT_THAT(Register("db", {}), Succeeds());
  const ino_t before = InodeOf(TypesFile());
  // Neither a command that just reads nor a registration that changes nothing may replace the
  // file; an equal inode shows that it was left in place.
  for (const char* line : {"cluster create", "cluster register db -S db.tgz"}) {
    ASSERT_THAT(Quarx(line), Succeeds());
    EXPECT_EQ(InodeOf(TypesFile()), before) << line;
  }
}

TEST_F(RegisterTest, ATypeWhoseChartCannotBeLoadedIsUnregisteredOnceItIsNeeded) {
  for (const char* type : {"good", "gone", "mysql", "torn"}) ASSERT_THAT(Register(type, {}), Succeeds());
  Write(".quarx/charts/mysql.tgz", "plain text");
  // The first 40 bytes still begin like an archive but cannot be unpacked, so the error differs
  // from that for plain text.
  Write(".quarx/charts/torn.tgz", TestChart().Archive().substr(0, 40));

  // None of these opens a broken chart.
  for (const char* line :
       {"--help", "cluster --help", "cluster create etcd --help", "cluster create good -h"}) {
    EXPECT_THAT(Quarx(line).out, Not(HasSubstr("Failed add"))) << line;
  }
  // All four records are still there, since pruning waits until a command has to load the charts.
  EXPECT_THAT(RegisteredTypes(), SizeIs(4));

  RemoveAll(HomePath(".quarx/charts/gone.tgz"));
  // Listing the types loads every chart, and each broken one is reported with its own reason:
  // missing, not an archive, or cut short. The output holds more lines than these, so they are
  // matched as a subset.
  EXPECT_THAT(
      SplitLines(Quarx("cluster create").out),
      ::testing::IsSupersetOf(std::vector<::testing::Matcher<std::string>>{
          StartsWith("Failed add 'gone' to 'create' sub command due to open "),
          StartsWith("Failed add 'mysql' to 'create' sub command due to file 'mysql.tgz' does not appear"),
          "Failed add 'torn' to 'create' sub command due to failed to load cluster helm chart torn"}));
  // The records and the leftover archives go together. With its registration gone, mysql is served
  // by the built-in chart again.
  EXPECT_THAT(RegisteredTypes(), ElementsAre("good"));
  EXPECT_THAT(CachedCharts(), ElementsAre("good.tgz"));
  EXPECT_EQ(DefinitionOf("mysql"), "mysql-8.0");
}

TEST_F(RegisterTest, ATypeWithoutFlagsLosesOnlyItsCommand) {
  ASSERT_THAT(Register("db", {}), Succeeds());
  // Put directly into the cache, because registering would refuse it. The chart loads but gives no
  // flags, so the type has no command, yet its record stays, unlike that of a chart that cannot be
  // loaded.
  Write(".quarx/charts/db.tgz", TestChart{.schema = kSchemaWithoutFlags}.Archive());
  EXPECT_THAT(Quarx("cluster create"),
              AllOf(Succeeds("Failed add 'db' to 'create' sub command due to unsupported"),
                    Succeeds("Create a mysql cluster.")));
  EXPECT_EQ(Quarx("cluster create db c1").status, 1);
  EXPECT_THAT(RegisteredTypes(), ElementsAre("db"));
}

TEST_F(RegisterTest, WhatCannotBeReadCostsNoRegistration) {
  ASSERT_THAT(Register("db", {}), Succeeds());
  const std::string records = ReadFile(TypesFile());
  RemoveAll(HomePath(".quarx/charts"));
  // With a file where the folder should be, nothing can be learned about the archives. That is no
  // proof that they are gone, so the records must not be pruned.
  Write(".quarx/charts", "not a folder");
  const ProgramResult result = Quarx("cluster create -v 2");
  EXPECT_THAT(result, Succeeds("Failed add 'db'"));
  EXPECT_THAT(result.err, HasSubstr("charts cache dir"));
  EXPECT_EQ(ReadFile(TypesFile()), records);

  // Valid YAML, but a map where a list is expected. The command reports it, still offers the
  // built-in types, and leaves the file as it is instead of replacing it with an empty list.
  Write(".quarx/cluster_types", "name: db");
  EXPECT_THAT(Quarx("cluster create mysql --help"),
              AllOf(Succeeds("expected a list"), Succeeds("--replicas")));
  EXPECT_EQ(ReadFile(TypesFile()), "name: db");
}

}  // namespace
}  // namespace quarx
