/*
 * Packs small archives in memory, extracts them into a temporary folder and checks what lands on
 * disk or which error comes out. The parameterised tests run once with the tar functions and once
 * with the zip functions, so both formats must keep the same rules. Extraction goes to "inner",
 * one level below the temporary folder, so that an entry which climbs out by one step still lands
 * where a test can see it.
 */
#include "lib/archive/extract.h"

#include "lib/base/encoding.h"
#include "lib/base/files.h"
#include "tests/support/archives.h"
#include "tests/support/matchers.h"

namespace quarx::archive {
namespace {

struct Kind {
  std::string (*make)(const std::vector<ArchiveEntry>&);
  void (*extract)(std::string_view, const std::string&, size_t);
};

constexpr Kind kTar{MakeTarGz, ExtractTarGz};
constexpr Kind kZip{MakeZip, ExtractZip};

class ExtractTest : public ::testing::TestWithParam<Kind> {
 protected:
  void Extract(const Kind& kind, const std::vector<ArchiveEntry>& entries, size_t limit = kMaxExtractedSize) {
    kind.extract(kind.make(entries), Path(""), limit);
  }
  std::string Path(std::string_view name) const { return JoinPath(outer.path(), "inner", name); }

  TempDirectory outer{"extract-"};
};

// The name is chosen by position, so kTar must stay first in the list.
INSTANTIATE_TEST_SUITE_P(Formats, ExtractTest, ::testing::Values(kTar, kZip),
                         [](const auto& info) { return info.index == 0 ? "Tar" : "Zip"; });

TEST_P(ExtractTest, WritesFilesAndFolders) {
  // The second "bin/tool" must replace the first; as it is shorter, leftovers of the old content
  // would show. Of mode 04700 only 0700 may remain, without the set-user-ID bit.
  Extract(GetParam(), {{"empty/", "", '5', 0700},
                       {"bin/tool", "a first, longer content", '0', 04700},
                       {"bin/tool", "second", '0', 04700},
                       {"doc/läs mig", "text"}});
  EXPECT_EQ(Stat(Path("empty")).permissions, 0700);
  EXPECT_EQ(Stat(Path("bin/tool")).permissions, 0700);
  EXPECT_EQ(ReadFile(Path("bin/tool")), "second");
  EXPECT_EQ(ReadFile(Path("doc/läs mig")), "text");
}

TEST_P(ExtractTest, RefusesNamesThatCouldEscape) {
  // "x..y" climbs nowhere, yet it is refused like the others.
  for (const char* name : {"../evil", "a/../../evil", "x..y"}) {
    EXPECT_THAT(ErrorOf([&] { Extract(GetParam(), {{name, "x"}}); }), HasSubstr("with suspicious entry"));
  }
  EXPECT_THAT(ErrorOf([&] {
                Extract(GetParam(), {{outer.path() + "/evil", "x"}});
              }),
              HasSubstr("with absolute entry"));
  // Not even "inner" may be there after the refusals.
  EXPECT_THAT(ListDirectory(outer.path()), IsEmpty());
}

TEST_P(ExtractTest, StopsAtTheLimit) {
  EXPECT_THAT(ErrorOf([&] {
                Extract(GetParam(), {{"big", std::string(1'000'000, 'a')}}, 100'000);
              }),
              HasSubstr("larger than the maximum of 100000 bytes"));
  EXPECT_FALSE(FileExists(Path("big")));
  // Each half fits, but together they make 120,000 bytes; the limit holds for the sum, even where
  // one entry replaces another.
  const std::vector<ArchiveEntry> halves(2, {"half", std::string(60'000, 'a')});
  EXPECT_THAT(ErrorOf([&] { Extract(GetParam(), halves, 100'000); }), HasSubstr("larger than the maximum"));
  // Entries without content count too: 300 of them pass 100,000 only if each adds more than 333
  // bytes on average.
  EXPECT_THAT(ErrorOf([&] { Extract(GetParam(), std::vector<ArchiveEntry>(300, {"nothing"}), 100'000); }),
              HasSubstr("larger than the maximum"));
}

TEST_P(ExtractTest, ReportsATruncatedArchive) {
  // Random bytes hardly compress, so the archive stays longer than 200,000 bytes and the cut falls
  // inside it.
  const std::string bytes = GetParam().make({{"file", RandomBytes(300'000)}});
  EXPECT_THROW(GetParam().extract(bytes.substr(0, 200'000), Path(""), kMaxExtractedSize), Error);
}

// The formats differ here, so the test names them itself; GetParam has no value in a TEST_F. Types
// 50 and 49 are the character codes of '2' and '1'.
TEST_F(ExtractTest, NeverMakesALink) {
  EXPECT_EQ(ErrorOf([&] {
              Extract(kTar, {{"link", "/etc", '2'}});
            }),
            R"(unable to handle file type 50 for "link" in tar)");
  EXPECT_THAT(ErrorOf([&] { Extract(kTar, {{"link", "/etc/passwd", '1'}}); }), HasSubstr("file type 49"));
  Extract(kZip, {{"link", "/etc", '2'}});
  // Reading "/etc" back proves a regular file, since a read through a link would reach the folder.
  EXPECT_EQ(ReadFile(Path("link")), "/etc");
}

}  // namespace
}  // namespace quarx::archive
