#include <csignal>
#include <future>

#include "lib/base/encoding.h"
#include "lib/data/yaml.h"
#include "tests/e2e/plugin/fixture.h"
#include "tests/support/archives.h"

namespace quarx {
namespace {

using InstallTest = PluginTest;

TEST_F(InstallTest, TheLifeOfAPlugin) {
  Publish("my-tool", "v1.0.0-rc.1");
  EXPECT_EQ(Quarx("plugin install krew/my-tool").out,
            "Installing plugin: my-tool\nInstalled plugin: my-tool\n"
            "\\\n | Use this plugin:\n | \tkubectl my-tool\n/\n");
  EXPECT_EQ(Quarx("my-tool --fast").out, "my-tool v1.0.0-rc.1 --fast\n");

  const std::string receipt_path = PluginHome("receipts/my-tool.yaml");
  Value receipt = data::ParseYaml(ReadFile(receipt_path));
  EXPECT_EQ(receipt.at_pointer("/status/source/name"), "krew");
  EXPECT_EQ(receipt.at_pointer("/spec/platforms/0/files"), nullptr);
  EXPECT_TRUE(receipt.at_pointer("/metadata/creationTimestamp").is_string());
  receipt.at_pointer("/metadata/creationTimestamp") = "2020-01-02T03:04:05Z";
  WriteFile(receipt_path, data::ToYaml(receipt));

  Publish("my-tool", "v1.0.0");
  EXPECT_THAT(Quarx("plugin upgrade my-tool"), Succeeds("Plugin \"krew/my-tool\" is already upgraded\n"));
  EXPECT_THAT(Quarx("plugin index update"), Succeeds("Updated the local copy of plugin index \"krew\"\n"));
  EXPECT_THAT(Quarx("plugin install my-tool"), Succeeds("plugin \"my-tool\" is already installed\n"));
  EXPECT_EQ(Quarx("plugin upgrade --all ignored").out, "Upgrading plugin: krew/my-tool\n");
  EXPECT_EQ(Quarx("my-tool").out, "my-tool v1.0.0\n");
  EXPECT_THAT(Entries("store/my-tool"), ElementsAre("v1.0.0"));
  EXPECT_THAT(ReadFile(receipt_path),
              AllOf(HasSubstr("2020-01-02T03:04:05Z"), HasSubstr("version: v1.0.0\n")));

  EXPECT_THAT(Quarx("plugin uninstall my-tool"), Succeeds());
  EXPECT_THAT(Quarx("my-tool"), Fails("unknown command"));
  for (const char* folder : {"bin", "store", "receipts"}) EXPECT_THAT(Entries(folder), IsEmpty()) << folder;
  EXPECT_THAT(ListDirectory(HomePath("tmp")), IsEmpty());
}

TEST_F(InstallTest, PlacesTheFilesOfAZipAndShowsTheCaveats) {
  const std::string archive =
      MakeZip({{"tool-1/bin/tool", "#!/bin/sh\necho zipped", '0', 0755}, {"tool-1/LICENSE"}, {"junk"}});
  const std::string manifest =
      Offer("tool", "v1.0.0", archive, "bin: bin/tool, files: [{from: 'tool-*/*', to: .}]");
  const std::string digest = Sha256Hex(archive);
  index.Commit(
      {{"cli-plugins/tool.yaml", ReplaceAll(manifest, digest, ToUpper(digest)) +
                                     "  homepage: https://tool.example\n  caveats: \"one\\ntwo\\n\\n\"\n"}});

  const ProgramResult result = Quarx("plugin install tool default/tool");
  EXPECT_THAT(result, Succeeds());
  EXPECT_THAT(result.out, EndsWith(" | Documentation:\n | \thttps://tool.example\n"
                                   " | Caveats:\n | \\\n |  | one\n |  | two\n | /\n/\n"
                                   "Installing plugin: tool\n"));
  EXPECT_THAT(Entries("store/tool/v1.0.0"), ElementsAre("LICENSE", "bin"));
  EXPECT_EQ(Quarx("tool").out, "zipped\n");
}

TEST_F(InstallTest, ResolvesAllNamesFirstAndThenGoesOnPastAFailure) {
  const std::string archive = PluginArchive("hello");
  index.Commit({{"plugins/good.yaml", Offer("good", "v1.0.0", archive)},
                {"plugins/alien.yaml", ReplaceAll(Offer("alien", "v1.0.0", archive), "operator: Exists",
                                                  "operator: In, values: [plan9]")}});
  EXPECT_THAT(Quarx("plugin install good other/good"),
              Fails("error: plugin \"other/good\" does not exist in the other plugin index\n"));
  EXPECT_THAT(Entries("receipts"), IsEmpty());

  EXPECT_THAT(Quarx("plugin install alien good"),
              Fails("error: failed to install some plugins: [alien]: plugin \"alien\" does not offer "
                    "installation for this platform\n"));
  EXPECT_THAT(Entries("receipts"), ElementsAre("good.yaml"));

  env["QAURX_OS"] = "plan9";
  EXPECT_THAT(Quarx("plugin install alien"), Succeeds("Installed plugin: alien\n"));
  env["QAURX_OS"] = "aix";
  env["QUARX_ARCH"] = "ppc";
  EXPECT_THAT(Quarx("plugin upgrade alien"),
              Fails("does not offer installation for this platform (aix/ppc)\n"));
}

TEST_F(InstallTest, OnlyAGoodHigherVersionReplacesTheInstalledOne) {
  Publish("tool", "v1.2.0+a");
  ASSERT_THAT(Quarx("plugin install tool"), Succeeds());
  const std::string archive = PluginArchive("new");
  const std::pair<std::string, ::testing::Matcher<const ProgramResult&>> cases[] = {
      {Offer("tool", "v1.2.0+b", archive), Succeeds("is already upgraded")},
      {Offer("tool", "v1.1.9", archive), Succeeds("is already upgraded")},
      {PluginManifest("tool", "v1.10.0", server.Url("/gone"), archive), Fails("checksum does not match")},
      {Offer("tool", "v1.10.0", archive, "bin: missing"), Fails("cannot be found in extracted archive")},
      {Offer("tool", "v1.10.0", archive, "bin: ."), Fails("cannot be found in extracted archive")},
  };
  for (const auto& [manifest, outcome] : cases) {
    SCOPED_TRACE(manifest);
    WriteFile(PluginHome("index/default/plugins/tool.yaml"), manifest);
    EXPECT_THAT(Quarx("plugin upgrade tool"), outcome);
    EXPECT_EQ(Quarx("tool").out, "tool v1.2.0+a\n");
    EXPECT_THAT(ReadFile(PluginHome("receipts/tool.yaml")), HasSubstr("version: v1.2.0+a\n"));
  }
  EXPECT_THAT(Quarx("plugin upgrade"), Fails("error: no plugin name specified\n"));
}

TEST_F(InstallTest, UpgradingAllGoesOnPastAFailureAndNamesThoseThatFailed) {
  for (const char* name : {"broken", "gone", "good"}) Publish(name, "v1.0.0");
  ASSERT_THAT(Quarx("plugin install broken gone good"), Succeeds());
  Publish("good", "v1.1.0");
  ASSERT_THAT(Quarx("plugin index update"), Succeeds());
  WriteFile(PluginHome("index/default/plugins/broken.yaml"),
            PluginManifest("broken", "v1.1.0", server.Url("/gone"), PluginArchive("new")));
  RemoveAll(PluginHome("index/default/plugins/gone.yaml"));
  WriteFile(PluginHome("receipts/unread.yaml"), "not: [a receipt");

  const ProgramResult result = Quarx("plugin upgrade --all");
  EXPECT_THAT(result, Fails("error: failed to upgrade some plugins: [unread default/broken default/gone]: "
                            "failed to parse plugin install receipt "));
  EXPECT_THAT(result, Fails("checksum does not match"));
  EXPECT_THAT(result.err, HasSubstr("gone.yaml"));
  EXPECT_THAT(result.err, HasSubstr("unread.yaml"));
  EXPECT_THAT(result.out, HasSubstr("Upgrading plugin: default/good\n"));
  EXPECT_EQ(Quarx("good").out, "good v1.1.0\n");
  EXPECT_EQ(Quarx("broken").out, "broken v1.0.0\n");

  // Named ones stop at the first failure.
  Publish("good", "v1.2.0");
  ASSERT_THAT(Quarx("plugin index update"), Succeeds());
  RemoveAll(PluginHome("index/default/plugins/gone.yaml"));
  EXPECT_THAT(Quarx("plugin upgrade gone good"), Fails("gone.yaml"));
  EXPECT_EQ(Quarx("good").out, "good v1.1.0\n");
}

TEST_F(InstallTest, UninstallStopsAtTheFirstFailureAndSparesWhatIsNoLink) {
  Publish("one", "v1.0.0");
  Publish("two", "v1.0.0");
  ASSERT_THAT(Quarx("plugin install one two"), Succeeds());
  RemoveAll(PluginHome("bin/quarx-one"));
  EXPECT_THAT(Quarx("plugin uninstall one default/two two"),
              Fails("error: failed to uninstall plugin default/two: plugin is not installed\n"));
  EXPECT_THAT(Entries("store"), ElementsAre("two"));

  for (const char* link : {"bin/quarx-one", "bin/quarx-two"}) {
    RemoveAll(PluginHome(link));
    WriteFile(PluginHome(link), "mine", 0600);
  }
  EXPECT_THAT(Quarx("plugin uninstall two"), Fails("is not a symlink (mode=-rw-------)"));
  EXPECT_THAT(Quarx("plugin install one"), Fails("failed to remove old symlink"));
  EXPECT_THAT(Entries("receipts"), ElementsAre("two.yaml"));
  EXPECT_EQ(ReadFile(PluginHome("bin/quarx-one")), "mine");
}

TEST_F(InstallTest, AnInterruptedDownloadLeavesNothingAndEndsTheRun) {
  Publish("slow", "v1.0.0");
  Publish("next", "v1.0.0");
  const auto asked = std::make_shared<std::promise<void>>();
  server.Handle("/slow/v1.0.0", [asked](const HttpRequest&) {
    asked->set_value();
    return HttpResponse{.delivery = Delivery::kStalled};
  });
  Process quarx(InHome(BuiltProgram("quarx"), "plugin install slow next"));
  ASSERT_EQ(asked->get_future().wait_for(std::chrono::minutes(1)), std::future_status::ready);
  quarx.Signal(SIGINT);
  EXPECT_EQ(quarx.Wait().status, 128 + SIGINT);
  EXPECT_THAT(ListDirectory(HomePath("tmp")), IsEmpty());
  EXPECT_THAT(Entries("receipts"), IsEmpty());
}

}  // namespace
}  // namespace quarx
