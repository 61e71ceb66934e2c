/*
 * Checks how versions are read, ordered and matched against constraints. Parse fills up missing
 * numbers, ParseLenient also takes a fourth one, and ParseStrict wants exactly three and explains
 * a refusal. The constraint tests build on Parse for the versions they try.
 */
#include "lib/base/semver.h"

#include "tests/support/matchers.h"

namespace quarx {
namespace {

TEST(SemVer, FillsUpMissingNumbers) {
  EXPECT_EQ(SemVer::Parse("v1.2").String(), "1.2.0");
  EXPECT_EQ(SemVer::Parse("1-rc.1+b-7").String(), "1.0.0-rc.1+b-7");
  EXPECT_THAT(SemVer::ParseLenient("v20.10.5.1-ce").numbers(), ElementsAre(20, 10, 5, 1));
  // Among these are a zero-prefixed pre-release number and a number too large for 64 bits.
  for (const char* text :
       {"", "v", "1.", "1.2.3.4", "1.2.3-", "1.2.3-01", "1.x", " 1", "99999999999999999999"}) {
    EXPECT_FALSE(SemVer::TryParse(text)) << text;
  }
}

TEST(SemVer, OrdersByPrecedence) {
  // Each entry must be below the next: numeric parts compare as numbers (2 before 10) and come
  // before words, a longer pre-release follows its own beginning, and the release follows all its
  // pre-releases.
  const Strings ascending = {"1.0.0-2",    "1.0.0-10", "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.a",
                             "1.0.0-beta", "1.0.0",    "1.0.0.1",     "1.2",           "1.10"};
  for (size_t i = 1; i < ascending.size(); ++i) {
    EXPECT_TRUE(SemVer::ParseLenient(ascending[i - 1]) < SemVer::ParseLenient(ascending[i])) << ascending[i];
  }
  // Build metadata after "+" plays no part in equality.
  EXPECT_TRUE(SemVer::Parse("1.0.0+a") == SemVer::Parse("v1+b"));
}

TEST(SemVer, StrictParsingSaysWhatIsWrong) {
  const std::pair<const char*, const char*> cases[] = {
      {"v1.2.3-rc.1+x", "(no error)"},
      {"vx", R"(could not parse "vx" as version)"},
      {"v1.2", R"(illegal version string "v1.2")"},
      {"v1.02.3", R"(illegal zero-prefixed version component "02" in "v1.02.3")"},
      {"v1.2.3_a", R"(could not parse pre-release/metadata (_a) in version "v1.2.3_a")"},
  };
  for (const auto& [text, error] : cases) EXPECT_EQ(ErrorOf([&] { SemVer::ParseStrict(text); }), error);
}

TEST(VersionConstraint, AdmitsVersionsInRange) {
  // A pre-release is admitted only if the constraint names one, as "-0" does in the first case. A
  // shortened version stands for its whole range, so ">1.2" refuses 1.2.5 and "1.2 - 1.4" admits
  // 1.4.9. "||" binds more loosely than a comma, which lets 2.7.0 in despite "< 1.4". After a
  // major number of 0, "^" holds the minor number fixed.
  const struct {
    const char* constraint;
    Strings admitted;
    Strings refused;
  } cases[] = {
      {">=1.19-0", {"v1.19.0", "1.27.3-eks-2d98532"}, {"1.18.9"}},
      {">0.0.0", {"0.0.1"}, {"1.0.0-rc.1", "0.0.0"}},
      {">= 1.2, < 1.4 || 2.x", {"1.3.9", "2.7.0"}, {"1.4.0", "3.0.0"}},
      {"1.2 - 1.4", {"1.2.0", "1.4.9"}, {"1.5.0"}},
      {">1.2 <=1.3", {"1.3.7"}, {"1.2.5", "1.4.0"}},
      {"~1.2.3", {"1.2.9"}, {"1.2.2", "1.3.0"}},
      {"^1.2", {"1.9.0"}, {"2.0.0"}},
      {"^0.2.3", {"0.2.4"}, {"0.3.0"}},
      {"!=1.2.x", {"1.3.0"}, {"1.2.7"}},
      {"*", {"0.0.0", "7.1.0"}, {"7.1.0-a"}},
  };
  for (const auto& [text, admitted, refused] : cases) {
    const auto constraint = VersionConstraint::Parse(text);
    for (const auto& version : admitted) {
      EXPECT_TRUE(constraint.Admits(SemVer::Parse(version))) << text << " " << version;
    }
    for (const auto& version : refused) {
      EXPECT_FALSE(constraint.Admits(SemVer::Parse(version))) << text << " " << version;
    }
  }
  for (const char* text : {"", "latest", ">=", "1 ||", "1,", "1.2.3.4", "1 -"}) {
    EXPECT_FALSE(VersionConstraint::TryParse(text)) << text;
  }
}

}  // namespace
}  // namespace quarx
