#include <numeric>

#include "lib/archive/gzip.h"
#include "tests/e2e/plugin/fixture.h"
#include "tests/support/archives.h"

namespace quarx {
namespace {

// Three megabytes that unpack to a file of three gigabytes.
std::string MakeBomb() {
  constexpr size_t kMebibyte = 1 << 20, kMebibytes = 3 << 10;
  constexpr size_t kHeaderSize = 512, kSizeField = 124, kChecksumField = 148;
  std::string header = archive::Gunzip(MakeTarGz({{"zeros"}}), kMebibyte).substr(0, kHeaderSize);
  header.replace(kSizeField, 11, fmt::format("{:011o}", kMebibytes * kMebibyte));
  header.replace(kChecksumField, 8, 8, ' ');
  header.replace(kChecksumField, 7, fmt::format("{:07o}", std::accumulate(header.begin(), header.end(), 0)));
  return archive::Gzip(header) + Repeat(archive::Gzip(std::string(kMebibyte, '\0')), kMebibytes + 1);
}

class HostileTest : public PluginTest {
 protected:
  HostileTest() {
    Write("precious", "untouched");
    EXPECT_THAT(Quarx("plugin install"), Succeeds());
    MakeDirectories(PluginHome("index/default/plugins"));
  }

  void ExpectRefused(std::string_view command, const std::string& message) const {
    SCOPED_TRACE(message);
    const Strings before = OutsideTheStore();
    EXPECT_THAT(Quarx(command), Fails(message));
    EXPECT_EQ(OutsideTheStore(), before);
    EXPECT_EQ(ReadFile(HomePath("precious")), "untouched");
  }

  void ExpectInstallRefused(const std::string& manifest, const std::string& message) const {
    WriteFile(PluginHome("index/default/plugins/evil.yaml"), manifest);
    ExpectRefused("plugin install evil", message);
  }

  // Receipts, links and temporary files included.
  Strings OutsideTheStore() const {
    return SplitLines(RunProgram(InHome("find", ". ( -name .git -o -name store ) -prune -o -print")).out);
  }

  const std::string good = PluginArchive("hello");
};

TEST_F(HostileTest, BadDownloadsAreNeverUnpacked) {
  // Unpacking this one would fail with another message.
  server.Serve("/swapped", MakeTarGz({{"../escaped"}}));
  server.Answer("/cut", {.body = good, .delivery = Delivery::kCut});
  const std::pair<std::string, std::string> cases[] = {
      {server.Url("/swapped"),
       "error: failed to install some plugins: [evil]: install failed: failed to unpack into staging dir: "
       "failed to unpack the plugin archive: checksum does not match, want: "},
      {server.Url("/missing"), "checksum does not match"},
      {server.Url("/cut"), "could not read archive"},
      {"http://user:secret@127.0.0.1:1/a", "failed to download \"http://127.0.0.1:1/a\""},
      {"file://" + Write("local.tgz", good), "failed to obtain plugin archive"},
  };
  for (const auto& [url, message] : cases) {
    ExpectInstallRefused(PluginManifest("evil", "v1.0.0", url, good), message);
  }
  ExpectInstallRefused(ReplaceAll(Offer("evil", "v1.0.0", good), "sha256: '", "sha256: 'ABCx"),
                       "want: ab, got ");
  EXPECT_THAT(Entries("store"), IsEmpty());
}

TEST_F(HostileTest, ArchivesStayInTheirFolder) {
  const std::string precious = HomePath("precious");
  const std::pair<std::string, std::string> cases[] = {
      {MakeTarGz({{"run"}, {"../../precious"}}), "suspicious entry \"../../precious\""},
      {MakeZip({{"a/../../../precious"}}), "suspicious entry \"a/../../../precious\""},
      {MakeTarGz({{precious}}), "absolute entry"},
      {MakeZip({{precious}}), "absolute entry"},
      {MakeTarGz({{"home", HomePath(), '2'}, {"home/precious"}}), "unable to handle file type 50"},
      {MakeTarGz({{"run", precious, '1'}, {"run"}}), "unable to handle file type 49"},
      {MakeZip({{"home", HomePath(), '2'}, {"home/precious"}}), "failed to create directory for zip entry"},
      {MakeBomb(), "larger than the maximum"},
      {good.substr(0, good.size() / 2), "failed to extract file"},
      {"\n<HTML>Moved", "mime type \"text/html\" for archive file is not a supported archive format"},
      {MakeZip({}), "mime type \"application/octet-stream\""},
  };
  for (const auto& [archive, message] : cases) {
    ExpectInstallRefused(Offer("evil", "v1.0.0", archive), message);
  }
  EXPECT_THAT(Entries("store"), IsEmpty());
}

TEST_F(HostileTest, ManifestsStayInTheirFolder) {
  const std::pair<std::string, std::string> cases[] = {
      {"bin: ../../../../../precious", "does not extend the sub-fullPath"},
      {"bin: /bin/sh", "cannot be found in extracted archive"},
      {"bin: run, files: [{from: ../../precious, to: run}]", "is out of bounds"},
      {"bin: run, files: [{from: run, to: ../../precious}]", "is out of bounds"},
      {"bin: run, files: [{from: '../../prec*', to: .}]", "is not a subpath"},
      {"bin: run, files: [{from: '*', to: ../..}]", "is not a subpath"},
  };
  for (const auto& [placement, message] : cases) {
    ExpectInstallRefused(Offer("evil", "v1.0.0", good, placement), message);
  }
  ExpectInstallRefused(Offer("../../../precious", "v1.0.0", good),
                       "name \"../../../precious\" is not allowed");
  ExpectInstallRefused(Offer("evil", "v1.0.0-a/../../..", good), "failed to parse version");
}

TEST_F(HostileTest, NamesOnTheCommandLineStayInTheirFolder) {
  // What each name below would reach, were it joined to its folder.
  const std::string manifest = Offer("tool", "v1.0.0", good);
  Write("precious.yaml", manifest);
  Write(".quarx/plugins/plugins/tool.yaml", manifest);
  Write(".quarx/plugins/receipts/...yaml", manifest);
  const std::pair<std::string, std::string> cases[] = {
      {"index delete ..", "error: invalid index name \"..\"\n"},
      {"index delete .", "invalid index name"},
      {"index delete default/plugins", "invalid index name"},
      {"index delete ''", "error: index name must be specified\n"},
      {"index add ../../../clone " + index.url(), "invalid index name"},
      {"install ../tool", "invalid index name"},
      {"describe ../tool", "invalid index name"},
      {"install default/../../../../../precious", "does not exist in the default plugin index"},
      {"install default/../../../precious", "does not exist in the default plugin index"},
      {"describe default/../../../../../precious", "no such file"},
      {"uninstall ../../../precious", "plugin is not installed"},
      {"uninstall ..", "plugin is not installed"},
      {"upgrade ../../../precious", "no such file"},
  };
  for (const auto& [command, message] : cases) ExpectRefused("plugin " + command, message);
}

}  // namespace
}  // namespace quarx
