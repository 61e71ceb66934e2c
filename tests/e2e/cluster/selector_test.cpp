// A selector loses the Unicode white space at its ends, as kubectl's does, and one that is blank then is no
// selector at all: it neither selects every cluster nor stands in the way of names.
#include "tests/e2e/cluster/shop.h"

namespace quarx {
namespace {

using ::testing::Each;
using ::testing::SizeIs;

// Each is a single argument.
constexpr const char* kBlanks[] = {"' '", "'\t\n\v\f\r'", "\u0085", "\u00a0", "\u2003\u2028\u3000"};

class BlankSelectorTest : public ShopTest {
 protected:
  // Gives "blog" a label that "shop" is not expected to match, so that a real selector, a blank
  // one and a name lead to different results.
  BlankSelectorTest() { AddCluster("name: blog, labels: {tier: gold}"); }

  // The selectors that the lists of this resource sent.
  Strings SentSelectors(std::string_view resource) const {
    // Keeps the order in which the requests were made, which the comparisons below rely on.
    Strings selectors;
    for (const ApiRequest& request : server.Requests({.verb = "list", .resource = std::string(resource)})) {
      selectors.push_back(request.Parameter("labelSelector"));
    }
    return selectors;
  }
};

TEST_F(BlankSelectorTest, NeitherDeletesNorLabelsAnything) {
  for (const char* blank : kBlanks) {
    EXPECT_THAT(Quarx(fmt::format("cluster delete -l {} --auto-approve", blank)),
                Fails("missing cluster name or a lable selector"))
        << blank;
    EXPECT_THAT(Quarx(fmt::format("cluster label -l {} owner=me", blank)),
                Fails("at least one cluster is required"))
        << blank;
    // Here the blank selector yields to --name: the command tries to delete "b1" and learns from
    // the server that there is none.
    EXPECT_THAT(Quarx(fmt::format("cluster delete-backup shop --name b1 -l {} --auto-approve", blank)),
                Fails("\"b1\" not found"))
        << blank;
  }
  // Those attempts on "b1" are the sole writes; the cluster commands were refused before sending
  // one.
  EXPECT_THAT(Writes(), Each("delete backups b1"));
  EXPECT_THAT(Names("clusters"), ElementsAre("blog", "shop"));
}

TEST_F(BlankSelectorTest, LetsNamesThrough) {
  for (const char* blank : kBlanks) {
    for (const char* command : {"list", "list-instances", "list-components"}) {
      const ProgramResult result = Quarx(fmt::format("cluster {} shop -l {}", command, blank));
      EXPECT_THAT(result, Succeeds("shop")) << command << " " << blank;
      // Had the blank selector been taken as "everything", "blog" would appear beside the named
      // cluster.
      EXPECT_THAT(result.out, Not(HasSubstr("blog"))) << command << " " << blank;
    }
  }
  EXPECT_THAT(Quarx("cluster label blog -l ' ' owner=me"), Succeeds());
  EXPECT_THAT(Quarx("cluster delete blog -l '\u3000' --auto-approve"), Succeeds("Cluster blog deleted"));
  EXPECT_THAT(Writes(), ElementsAre("patch clusters blog", "delete clusters blog"));
}

TEST_F(BlankSelectorTest, SendsTheSelectorTrimmed) {
  // Drops what came before, so that SentSelectors() sees the lists of these commands alone.
  server.ClearRequests();
  EXPECT_THAT(Quarx("cluster list -l \u00a0tier=gold\u2028"), Succeeds("\nblog"));
  EXPECT_THAT(Quarx("cluster label -l '\ttier=gold\u3000' owner=me"), Succeeds());
  // Labelling by selector first lists the matching clusters, hence the second entry.
  EXPECT_THAT(SentSelectors("clusters"), ElementsAre("tier=gold", "tier=gold"));
  EXPECT_THAT(Quarx("cluster list-ops shop -l ' '"), Succeeds());
  EXPECT_THAT(Quarx("cluster list-backups shop -l \u00a0"), Succeeds());
  EXPECT_THAT(Quarx("cluster list-ops shop -l ' app=x\f'"), Succeeds());
  // A blank selector adds nothing to the condition on the cluster, not even a stray comma; "app=x"
  // is put before it, without its spaces and form feed.
  EXPECT_THAT(SentSelectors("opsrequests"), ElementsAre("app.kubernetes.io/instance in (shop)",
                                                        "app=x,app.kubernetes.io/instance in (shop)"));
  EXPECT_THAT(SentSelectors("backups"), ElementsAre("app.kubernetes.io/instance in (shop)"));
  // The one write is the label set on "blog".
  EXPECT_THAT(Writes(), SizeIs(1));
}

}  // namespace
}  // namespace quarx
