/*
 * Tests how archives, file lists and folders are turned into a Chart, and which of them are
 * refused. Archives are built in memory and folders in a temporary directory, so each test holds
 * its whole input. Error checks look for a part of the message only, as the texts may carry more
 * context around it.
 */
#include "lib/helm/loader.h"

#include <unistd.h>

#include "lib/base/files.h"
#include "tests/support/archives.h"
#include "tests/support/matchers.h"

namespace quarx::helm {
namespace {

// The least metadata that passes validation. It ends with a newline, so that a test can append one
// more field.
std::string Head(std::string_view name) {
  return fmt::format("apiVersion: v2\nname: {}\nversion: 1.0.0\n", name);
}

Strings NamesOf(const std::vector<File>& files) {
  Strings names;
  for (const File& file : files) names.push_back(file.name);
  return names;
}

TEST(Loader, SortsTheFilesOfAnArchive) {
  // Unquoted numbers lose their trailing zeros: 1.0 becomes "1" and 1.10 becomes "1.1". Keys match
  // whatever their case, as appversion shows. In the description the tab turns into a space and
  // the control character is dropped. The byte order mark before the values must not become part
  // of the first key.
  const Chart chart = LoadChartArchive(MakeTarGz({
      {"app/", "", '5'},
      {"app/Chart.yaml", "name: app\nversion: 1.0\nappversion: 1.10\ndescription: \"a\\tb\\u0001\""},
      {"app/requirements.yaml", "dependencies: [{name: db, version: 1, alias: main}]"},
      {"app/values.yaml", "\xEF\xBB\xBFreplicas: 3"},
      {"app/values.schema.json", "{}"},
      {"app/templates/pod.yaml"},
      {"app/crds/a.yaml"},
      {"app/crds/README.md"},
      {"app/charts/_unused/junk"},
      {"app/charts/db-1.0.0.tgz", MakeTarGz({{"db/Chart.yaml", Head("db")}, {"db/crds/b.json"}})},
      {"app/charts/db-1.0.0.tgz.prov"},
      {"app/charts/web/Chart.yaml", Head("web")},
  }));
  EXPECT_EQ(data::Encode(chart.metadata),
            data::ParseJson(R"({"name": "app", "version": "1", "description": "a b",
      "apiVersion": "v1", "appVersion": "1.1",
      "dependencies": [{"name": "db", "version": "1", "repository": "", "alias": "main"}]})"));
  EXPECT_EQ(chart.values, (Object{{"replicas", 3.0}}));
  EXPECT_EQ(chart.schema, "{}");
  EXPECT_THAT(NamesOf(chart.templates), ElementsAre("templates/pod.yaml"));
  // The folder charts/_unused is skipped because of its underscore, while the provenance file next
  // to the archive counts as an ordinary file.
  EXPECT_THAT(NamesOf(chart.files),
              ElementsAre("requirements.yaml", "crds/a.yaml", "crds/README.md", "charts/db-1.0.0.tgz.prov"));
  ASSERT_EQ(chart.subcharts.size(), 2);
  EXPECT_EQ(chart.subcharts[1].name(), "web");
  const std::vector<CrdFile> crds = CrdFiles(chart);
  // The README in the crds folder is no definition, but the JSON file of the subchart is one.
  ASSERT_EQ(crds.size(), 2);
  // The path is built from the subchart's name, "db", not from its archive's name.
  EXPECT_EQ(crds[1].path, "app/charts/db/crds/b.json");
}

TEST(Loader, RefusesBadArchives) {
  // Backslashes count as separators. In "app//etc/passwd" the base folder is cut off first, which
  // leaves the absolute path "/etc/passwd".
  const std::pair<ArchiveEntry, std::string_view> cases[] = {
      {{"app/../../evil"}, "references parent directory"},
      {{"../evil"}, "references parent directory"},
      {{"app\\..\\evil"}, "references parent directory"},
      {{"app//etc/passwd"}, "absolute paths"},
      {{"loose"}, "content outside the base directory"},
      {{"Chart.yaml"}, "chart yaml not in base directory"},
      {{"app/files/key", "/etc/passwd", '2'}, "a link or special file"},
      {{"app/values.yaml", "- a list"}, "cannot load values.yaml"},
      {{"app/charts/README.md"}, "subchart README.md in app: Chart.yaml file is missing"},
      {{"app/charts/db.tgz", "text"}, "subchart db.tgz in app: gzip: invalid header"},
  };
  for (const auto& [entry, message] : cases) {
    // The chart is valid but for the one added entry, so the error must come from that entry.
    const std::string bytes = MakeTarGz({{"app/Chart.yaml", Head("app")}, entry});
    EXPECT_THAT(ErrorOf([&] { LoadChartArchive(bytes); }), HasSubstr(message));
  }
}

TEST(Loader, NestedArchivesShareOneBudget) {
  // Zeros pack into a tiny archive, so it is the unpacked size that counts. Two halves fill the
  // limit exactly and the Chart.yaml files push it over, which is why the second archive is blamed
  // and not the first.
  const std::string half =
      MakeTarGz({{"db/Chart.yaml", Head("db")}, {"db/zeros", std::string(kMaxChartSize / 2, '\0')}});
  EXPECT_THAT(ErrorOf([&] {
                LoadChartFiles({{"Chart.yaml", Head("app")}, {"charts/a.tgz", half}, {"charts/b.tgz", half}});
              }),
              HasSubstr("subchart b.tgz in app: the unpacked content is larger"));
}

TEST(Loader, ValidatesTheMetadata) {
  // An alias takes the place of a dependency's name, so "b" next to "c" with alias "b" is a
  // duplicate. Type errors follow the wording of Go's JSON decoder and give the field in its
  // declared spelling, even where the input says "Name".
  const std::pair<std::string, std::string_view> cases[] = {
      {"version: 1.0.0", "validation: chart.metadata.name is required"},
      {"{name: ../up, version: 1.0.0}", R"(name "../up" is invalid)"},
      {"{name: a, version: latest}", R"(version "latest" is invalid)"},
      {Head("a") + "type: other", "must be application or library"},
      {Head("a") + "dependencies: [{name: b, alias: ../c}]", "disallowed characters in the alias"},
      {Head("a") + "dependencies: [{name: b}, {name: c, alias: b}]", "more than one dependency"},
      {Head("a") + "keywords: none",
       "cannot load Chart.yaml: error unmarshaling JSON: while decoding JSON: json: cannot unmarshal string "
       "into "
       "Go struct field Metadata.keywords of type []string"},
      {Head("a") + "maintainers: [{name: a}, {Name: {x: 1}}]",
       "object into Go struct field Maintainer.maintainers.name"},
      {Head("a") + "dependencies: [{name: b, tags: [[1]]}]",
       "array into Go struct field Dependency.dependencies.tags of type string"},
  };
  for (const auto& [text, message] : cases) {
    const std::vector<File> files = {{"Chart.yaml", text}};
    EXPECT_THAT(ErrorOf([&] { LoadChartFiles(files); }), HasSubstr(message));
  }
}

TEST(Loader, ReadsAFolderLessWhatItIgnores) {
  const TempDirectory folder("chart-");
  const auto write = [&](std::string_view name, std::string_view content = "") {
    MakeDirectories(DirName(JoinPath(folder.path(), name)));
    WriteFile(JoinPath(folder.path(), name), content);
  };
  write("Chart.yaml", Head("app"));
  write(".helmignore", "# notes\n*.bak\n ci/ \n/top\ndocs/*.md\n");
  for (const char* name : {"a.bak", "ci/x", "docs/a.md", "docs/deep/b.md", "files/b.bak", "files/ci",
                           "files/top", "templates/.swap", "templates/pod.yaml", "top"}) {
    write(name);
  }
  const Chart chart = LoadChart(folder.path());
  EXPECT_THAT(NamesOf(chart.files), ElementsAre(".helmignore", "docs/deep/b.md", "files/ci", "files/top"));
  // No pattern above names templates/.swap; hidden files in the templates folder are left out by
  // default.
  EXPECT_THAT(NamesOf(chart.templates), ElementsAre("templates/pod.yaml"));

  // The link points back to its own folder and is followed until the system gives up. It is made
  // last because the folder cannot be loaded afterwards.
  ASSERT_EQ(symlink(".", JoinPath(folder.path(), "loop").c_str()), 0);
  EXPECT_THAT(ErrorOf([&] { LoadChart(folder.path()); }), HasSubstr("too many levels of symbolic links"));
}

}  // namespace
}  // namespace quarx::helm
