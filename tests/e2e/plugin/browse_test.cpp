#include <unistd.h>

#include "lib/base/encoding.h"
#include "tests/e2e/plugin/fixture.h"

namespace quarx {
namespace {

using BrowseTest = PluginTest;

TEST_F(BrowseTest, SearchCoversEveryIndexAndSkipsBadManifests) {
  const auto described = [&](const std::string& name, std::string_view description) {
    return ReplaceAll(Offer(name, "v1.0.0", PluginArchive("")), "Says hello", description);
  };
  index.Commit({{"plugins/broken.yaml", "a: ["},
                {"plugins/log-sync.yaml", described("log-sync", "Copies")},
                {"plugins/cut.yaml", described("cut", "Reparé")},
                {"plugins/other.yaml", described("other", "Lists all the objects belonging to a namespace")},
                {"cli-plugins/follow.yaml", described("follow", "Tail logs of many pods")}});
  ASSERT_THAT(Quarx("plugin install krew/follow"), Succeeds());

  const ProgramResult result = Quarx("plugin search LO gs --limit 6");
  EXPECT_EQ(Squeezed(result.out),
            "INDEX NAME DESCRIPTION INSTALLED\n"
            "default log-sync Copies no\ndefault follow Tail l... yes\n"
            "krew log-sync Copies no\nkrew follow Tail l... yes\n");
  EXPECT_THAT(result.err,
              HasSubstr("failed to read or parse plugin manifest \"broken\": failed to parse yaml"));
  EXPECT_THAT(Quarx("plugin search logs --limit 3"), Succeeds("Tail logs of many pods"));
  EXPECT_THAT(Quarx("plugin search cut --limit 6"), Succeeds("Repar..."));
  EXPECT_EQ(Squeezed(Quarx("plugin search ''").out), "INDEX NAME DESCRIPTION INSTALLED\n");
}

TEST_F(BrowseTest, DescribeShowsWhatTheManifestHas) {
  const std::string manifest = PluginManifest("tool", "v1.0.0", "https://tool.example/a.zip", "bytes");
  index.Commit({{"plugins/full.yaml", manifest + "  homepage: home\n  description: Long\n  caveats: Mind\n"},
                {"plugins/bare.yaml", ReplaceAll(manifest, "Exists", "Resembles")}});
  EXPECT_EQ(Quarx("plugin describe krew/full").out,
            "NAME: tool\nINDEX: krew\nURI: https://tool.example/a.zip\nSHA256: " + Sha256Hex("bytes") +
                "\nVERSION: v1.0.0\nHOMEPAGE: home\nDESCRIPTION: \nLong\nCAVEATS:\n\\\n | Mind\n/\n");
  EXPECT_EQ(Quarx("plugin describe bare").out, "NAME: tool\nINDEX: default\nVERSION: v1.0.0\n");
  EXPECT_THAT(Quarx("plugin describe none"), Fails("default/plugins/none.yaml: no such file or directory"));
}

TEST_F(BrowseTest, ListWarnsOfPluginsThatWouldNotRun) {
  // The machine's own plug-ins must stay out of sight, so git is all that PATH has of it.
  MakeDirectories(HomePath("bin/quarx-folder"));
  ASSERT_EQ(symlink(LookPath("git").value().c_str(), HomePath("bin/git").c_str()), 0);
  env["PATH"] = fmt::format("{0}: :/nowhere:{0}:{1}", HomePath("bin"), HomePath("later"));
  EXPECT_THAT(Quarx("plugin list"),
              Fails("error: unable to find any quarx or kubectl plugins in your PATH\n"));

  WriteScript("quarx-good", "");
  WriteScript("kubectl-good", "");
  WriteScript("quarxy-other", "");
  const ProgramResult clean = Quarx("plugin list");
  EXPECT_THAT(clean, Succeeds());
  EXPECT_EQ(Squeezed(clean.out),
            fmt::format("NAME PATH\nkubectl-good {0}\nquarx-good {0}\n", HomePath("bin")));

  WriteScript("quarx-version", "");
  EXPECT_EQ(Quarx("plugin list").err,
            fmt::format("warning: \"{}\" overwrites existing quarx command: \"quarx version\"\n"
                        "error: one plugin warining was found\n",
                        HomePath("bin/quarx-version")));
  RemoveAll(HomePath("bin/quarx-version"));
  WriteScript("quarx-plugin-index-foo", "");

  Write("later/quarx-good", "");
  ASSERT_EQ(symlink("gone", HomePath("later/quarx-dangling").c_str()), 0);
  EXPECT_THAT(
      Quarx("plugin list"),
      AllOf(Fails("overwrites existing quarx command: \"quarx plugin index\""),
            Fails("quarx-good\" identified as a quarx or kubectl plugin, but it is not executable"),
            Fails("is overshadowed by a similarly named plugin: " + HomePath("bin/quarx-good")),
            Fails("quarx-dangling as an executable file"), Fails("error: 4 plugin warnings were found\n")));
}

}  // namespace
}  // namespace quarx
