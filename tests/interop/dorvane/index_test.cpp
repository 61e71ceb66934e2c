// What the real helm and quarx make of a platform index with entries that cannot be loaded.
#include <algorithm>

#include "tests/support/platform.h"

namespace quarx {
namespace {

using ::testing::SizeIs;
using PlatformIndexTest = PlatformTest;

// The words of each warning, without what stands before "skipping", once each and sorted.
Strings Skipped(std::string_view err) {
  Strings warnings;
  // Lines without the phrase are dropped, and what stands before it is cut away because each
  // program may open its line in its own way.
  for (const std::string& line : SplitLines(err)) {
    const size_t start = line.find("skipping loading invalid entry");
    if (start != std::string::npos) warnings.push_back(line.substr(start));
  }
  // The sort has to come first: unique drops only neighbours that are equal, so unsorted repeats
  // would survive. Sorted lists can also be compared whole, whatever order the two programs warn
  // in.
  std::ranges::sort(warnings);
  warnings.erase(std::ranges::unique(warnings).begin(), warnings.end());
  return warnings;
}

// The first word of each row after the header.
Strings FirstColumn(std::string_view table) {
  Strings words;
  // A row without words makes at(0) throw, so the table may hold no blank lines.
  for (const std::string& row : SplitLines(table)) words.push_back(SplitWords(row).at(0));
  // The header goes before the sort, which would otherwise move it in among the rows. The table
  // must have at least that one line.
  words.erase(words.begin());
  std::ranges::sort(words);
  return words;
}

TEST_F(PlatformIndexTest, SkipsTheEntriesThatHelmSkips) {
  REQUIRE_PEER("helm");
  // Each with a version of its own, for what Helm's loader checks of an entry's metadata.
  const std::string_view entries[] = {
      "{apiVersion: v2, name: dorvane, version: 1.0.2, urls: [charts/dorvane-1.0.2.tgz]}",
      "{apiVersion: v2, name: dorvane, version: v1.1, urls: [charts/dorvane-1.1.0.tgz]}",
      "{apiVersion: v2, name: dorvane, version: 0.9.0-beta.01}",
      "{apiVersion: v2, name: dorvane, version: abc}",
      "{apiVersion: v2, name: dorvane, version: ''}",
      "{apiVersion: v2, name: dorvane}",
      "{urls: [x.tgz]}",
      "{apiVersion: v2, version: 3.0.0}",
      "{apiVersion: v2, name: \"\\x01\", version: 3.0.1}",
      "{apiVersion: v2, name: a/dorvane, version: 8.0.0}",
      "{apiVersion: v2, name: dorvane/, version: 8.0.1}",
      "{apiVersion: v2, name: /, version: 1.1.6}",
      "{apiVersion: v2, name: //, version: 8.0.2}",
      "{apiVersion: v2, name: other, version: 1.1.1}",
      "{apiVersion: v2, name: ., version: 1.1.2}",
      "{apiVersion: v2, name: .., version: 1.1.3}",
      "{apiVersion: v2, name: 'a\\b', version: 1.1.4}",
      "{apiVersion: v2, name: \"dor\\tvane\\u00a0\", version: 1.1.5}",
      "{name: dorvane, version: 1.2.0}",
      "{apiVersion: '', name: dorvane, version: 1.2.1}",
      "{apiVersion: v3, name: dorvane, version: 1.2.2}",
      "{apiVersion: v2, name: dorvane, type: bogus, version: 5.0.0}",
      "{apiVersion: v2, name: dorvane, type: Application, version: 5.0.1}",
      "{apiVersion: v2, name: dorvane, type: ' library', version: 5.0.2}",
      "{apiVersion: v2, name: dorvane, type: library, version: 1.3.0}",
      "{apiVersion: v2, name: dorvane, type: '', version: 1.3.1}",
      "{apiVersion: v2, name: dorvane, version: 6.0.0, maintainers: [{name: a}, null]}",
      "{apiVersion: v2, name: dorvane, version: 6.0.1, dependencies: [null]}",
      "{apiVersion: v2, name: dorvane, version: 6.0.2, dependencies: [{name: x, alias: a b}]}",
      "{apiVersion: v2, name: dorvane, version: 1.4.0, dependencies: [{name: x}, {name: x}]}",
      "{apiVersion: v2, name: dorvane, version: 1.4.1, dependencies: [{name: x}, {name: x}, {name: z, alias: "
      "b/c}]}",
      "{apiVersion: v2, name: dorvane, version: 6.0.3, dependencies: [{name: z, alias: b/c}, {name: x}, "
      "{name: x}]}",
  };
  // Doubled braces come out as single ones. The entries are passed as an argument, so their own
  // braces are not read as format fields. All of them stand under the one key dorvane, whatever
  // name they carry inside.
  files.Serve("/index.yaml",
              fmt::format("{{apiVersion: v1, entries: {{dorvane: [{}]}}}}", Join(entries, ", ")));

  // The default limit must not cut the list, as all 15 good versions are counted below.
  const ProgramResult listed = Quarx("dorvane list-versions --devel --limit 0");
  ASSERT_THAT(listed, Succeeds());
  // Without --versions helm would print only the newest version of the chart.
  const ProgramResult searched = Helm("search repo dorvane --versions --devel");
  ASSERT_THAT(searched, Succeeds());
  Strings versions = FirstColumn(listed.out);
  // Counted before "1.1.0" is taken out. Of the 32 entries 17 are skipped. The order of checks
  // matters: 1.4.1 stays listed because its repeated dependency is met first, which helm lets
  // pass, while 6.0.3 has the same dependencies with the bad alias in front and is skipped.
  EXPECT_THAT(versions, SizeIs(15));
  std::erase(versions, "1.1.0");  // listed as helm reads it, "v1.1"
  Strings helm_versions;
  // The chart version is the second column of helm's table, after the name, so the header leaves
  // the word "CHART" here, which the next step removes.
  for (const std::string& row : SplitLines(searched.out)) helm_versions.push_back(SplitWords(row).at(1));
  helm_versions.erase(helm_versions.begin());
  std::ranges::sort(helm_versions);
  // The same entry that was taken out of the other list as "1.1.0". The rest must agree as
  // written, repeats included.
  std::erase(helm_versions, "v1.1");
  EXPECT_EQ(versions, helm_versions);
  // 17 entries are skipped but only 16 texts are left, since equal warnings are folded into one.
  // The count also keeps the comparison below from passing on two empty lists.
  EXPECT_THAT(Skipped(listed.err), SizeIs(16));
  EXPECT_EQ(Skipped(listed.err), Skipped(searched.err));

  // One or more versions for each kind of fault: no name, a slash in the name, an unknown type,
  // and a bad maintainer or dependency. As no two entries share a version, a refusal can only
  // concern the entry meant.
  for (const std::string_view version : {"3.0.0", "8.0.0", "5.0.0", "6.0.0", "6.0.1", "6.0.2", "6.0.3"}) {
    EXPECT_THAT(Helm(fmt::format("pull dorvane/dorvane --version {}", version)),
                Fails("not found in dorvane index"));
    // 1.0.2 is a good entry, so the failure comes from the second version.
    EXPECT_THAT(Quarx(fmt::format("dorvane compare 1.0.2 {}", version)), Fails("does not exist")) << version;
  }
}

}  // namespace
}  // namespace quarx
