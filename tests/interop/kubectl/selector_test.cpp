// A selector is taken as kubectl get takes it: what the two list for the same text is the same.
#include "tests/support/cluster.h"

namespace quarx {
namespace {

// Each is a single argument. Go's white space is trimmed at the ends; what is not (a zero-width space, a
// byte mark, a lone byte of UTF-8) goes to the server as it is, and so do blanks inside.
constexpr const char* kSelectors[] = {
    "''",
    "' '",
    "'\t\n\v\f\r'",
    "\u0085",
    "\u00a0",
    "\u1680",
    "\u2003",
    "\u2028",
    "\u2029",
    "\u202f\u205f",
    "\u3000",
    "\u200b",
    "\ufeff",
    "\xc2",
    "tier=gold",
    "' tier=gold '",
    "\u00a0tier=gold",
    "tier=gold\u3000",
    "\u0085tier=gold\u2028",
    "'tier = gold'",
    "tier=gold,\u00a0env=dev",
    "\xa0tier=gold",
    "\u200btier=gold",
    "'\t!tier '",
    "' , '",
    "tier=gold,",
    "'tier in (gold, x)\f'",
};

class SelectorInteropTest : public ClusterTest {
 protected:
  SelectorInteropTest() {
    Apply(R"(
apiVersion: apps.dorvane.io/v1
kind: Cluster
metadata: {name: c1, labels: {tier: gold, env: dev}}
---
apiVersion: apps.dorvane.io/v1
kind: Cluster
metadata: {name: c2}
)");
  }
};

// The first column of the rows, or the status of a failure.
std::string Outcome(const ProgramResult& result) {
  if (result.status != 0) return fmt::format("status {}", result.status);
  Strings names;
  for (const std::string& line : SplitLines(result.out)) {
    if (!line.starts_with("NAME ") && !line.starts_with("No ")) names.push_back(SplitWords(line).at(0));
  }
  return Join(names, " ");
}

TEST_F(SelectorInteropTest, SelectsWhatKubectlSelects) {
  REQUIRE_PEER("kubectl");
  for (const char* selector : kSelectors) {
    for (const char* names : {"", "c2 "}) {
      const std::string arguments = fmt::format("{}-l {}", names, selector);
      const ProgramResult theirs = Kubectl("get clusters.apps.dorvane.io " + arguments);
      EXPECT_EQ(Outcome(Quarx("cluster list " + arguments)), Outcome(theirs)) << arguments << theirs.err;
    }
  }
}

// kubectl refuses a blank selector without names; so do label and delete, whose own messages say so.
TEST_F(SelectorInteropTest, ChangesNothingByABlankSelector) {
  REQUIRE_PEER("kubectl");
  for (const char* blank : {"' '", "\u00a0", "'\u3000\v'"}) {
    EXPECT_THAT(Kubectl(fmt::format("label clusters.apps.dorvane.io -l {} owner=me", blank)),
                Fails("resource(s) were provided, but no name was specified"));
    EXPECT_THAT(Kubectl(fmt::format("delete clusters.apps.dorvane.io -l {}", blank)),
                Fails("resource(s) were provided, but no name was specified"));
    EXPECT_THAT(Quarx(fmt::format("cluster label -l {} owner=me", blank)), Fails("at least one cluster"));
    EXPECT_THAT(Quarx(fmt::format("cluster delete -l {} --auto-approve", blank)),
                Fails("missing cluster name"));
  }
  EXPECT_THAT(Writes(), IsEmpty());
}

}  // namespace
}  // namespace quarx
