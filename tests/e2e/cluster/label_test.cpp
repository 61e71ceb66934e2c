/*
 * Runs `cluster label` against a test server and checks what it prints, which patches it sends and
 * which labels the stored clusters end up with. The tests start from "shop", which has no labels,
 * and "blog", which has two. Labels() reads the stored object back, so a change that was merely
 * reported would not pass. Writes() shows that refused commands changed nothing.
 */
#include "lib/base/format.h"
#include "tests/e2e/cluster/shop.h"

namespace quarx {
namespace {

class ClusterLabelTest : public ShopTest {
 protected:
  ClusterLabelTest() { AddCluster("name: blog, labels: {env: dev, tier: gold}"); }

  // Gives the labels as one text, "map[]" when there are none, so that a single comparison also
  // catches a label that should be gone.
  std::string Labels(std::string_view cluster) const {
    return FormatMap(data::GetStringMap(Get("clusters", cluster), {"metadata", "labels"}));
  }
};

TEST_F(ClusterLabelTest, SetsOverwritesAndRemoves) {
  // The later a=2 wins over a=1, "empty=" sets an empty value and "tier-" removes a label.
  // Removing an absent one is reported, yet the command succeeds.
  EXPECT_EQ(Output("cluster label blog a=1 a=2 empty= tier- absent-"), "label \"absent\" not found.\n");
  EXPECT_EQ(Labels("blog"), "map[a:2 empty: env:dev]");
  EXPECT_EQ(Output("cluster label blog --overwrite env=test"), "");
  EXPECT_EQ(Labels("blog"), "map[a:2 empty: env:test]");
  EXPECT_EQ(Labels("shop"), "map[]");
}

TEST_F(ClusterLabelTest, SelectsByLabelOrAll) {
  AddCluster("name: far, namespace: other, labels: {env: dev}");
  EXPECT_THAT(Quarx("cluster label a=1 -l env=dev"), Succeeds());
  EXPECT_THAT(Quarx("cluster label b=2 --all"), Succeeds());
  // "far" carries env=dev too, but it is in another namespace, so neither the selector nor --all
  // reaches it.
  EXPECT_THAT(Writes(), ElementsAre("patch clusters blog", "patch clusters blog", "patch clusters shop"));
  EXPECT_EQ(Labels("shop"), "map[b:2]");
}

TEST_F(ClusterLabelTest, ListingAndDryRunsChangeNothing) {
  EXPECT_EQ(Output("cluster label blog shop a=1 --list"),
            "NAME NAMESPACE LABELS\nblog default env=dev\ntier=gold\nshop default\n");
  EXPECT_EQ(Output("cluster label blog a=1 absent- --dry-run=client"), "");
  EXPECT_THAT(server.Requests({.verb = "patch"}), IsEmpty());
  EXPECT_EQ(Output("cluster label blog a=1 --dry-run=server"), "");
  // Unlike the client's dry run, the server's does send its patch; the stored labels must still
  // stay as they were.
  EXPECT_EQ(server.Requests({.verb = "patch"}).size(), 1);
  EXPECT_EQ(Labels("blog"), "map[env:dev tier:gold]");
}

TEST_F(ClusterLabelTest, RefusesBeforeChangingAnything) {
  // In the third case "shop" comes first and could take the label, so a check made cluster by
  // cluster would already have patched it before "blog" is refused.
  constexpr std::pair<const char*, const char*> kCases[] = {
      {"blog env=dev", "'env' already has a value (dev), and --overwrite is false"},
      {"blog env=x --dry-run=client", "'env' already has a value (dev)"},
      {"shop blog env=x", "'env' already has a value (dev)"},
      {"blog a=1 a-", "cannot modify and remove label within the same command"},
      {"blog a=b=c", "invalid label spec: a=b=c"},
      {"a=1 blog", "all resources must be specified before label changes: blog"},
      {"a=1 =b", "all resources must be specified before label changes: =b"},
      {"a=1 --all -l x=y", "cannot set --all and --selector at the same time"},
      {"a=1", "at least one cluster is required"},
      {"blog", "at least one label update is required"},
      {"a=1 -l x=y", "no clusters found"},
      {"blog gone a=1", "\"gone\" not found"},
      {"blog a=1 --dry-run=maybe", "Invalid dry-run value (maybe)"},
  };
  for (const auto& [arguments, message] : kCases) {
    EXPECT_THAT(Quarx(fmt::format("cluster label {}", arguments)), Fails(message)) << arguments;
  }
  EXPECT_THAT(Writes(), IsEmpty());
}

}  // namespace
}  // namespace quarx
