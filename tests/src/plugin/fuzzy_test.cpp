/*
 * Pins when a plugin search counts as a hit, with a loose rule for names and a stricter one for
 * descriptions.
 */
#include "src/plugin/fuzzy.h"

#include "tests/support/matchers.h"

namespace quarx::plugin {
namespace {

TEST(FuzzyTest, NamesNeedTheLettersAndDescriptionsAGoodMatch) {
  // A name needs the letters in order, however far apart, so "ae" misses "tea". A description
  // needs them close together or at the capitals of a word: "rq" finds ResourceQuota but not
  // resourcequota. An empty keyword finds nothing.
  const struct {
    const char *keyword, *name, *description;
    bool hit;
  } cases[] = {
      {"ea", "get-every-single-kind-of-resource-at-once", "", true},
      {"ae", "tea", "tea", false},
      {"", "any", "any", false},
      {"ÜBER", "über", "", true},
      {"pod", "x", "Opens a prompt on the old node that runs some pod", true},
      {"pod", "x", "Opens a prompt on the old node that runs a daemon", false},
      {"rq", "x", "Shows each ResourceQuota", true},
      {"rq", "x", "Shows each resourcequota", false},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(FuzzySearchByNameAndDesc(test.keyword, test.name, test.description), test.hit)
        << test.keyword << " in " << test.name << ", " << test.description;
  }
}

}  // namespace
}  // namespace quarx::plugin
