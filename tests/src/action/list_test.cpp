/*
 * Checks how objects are selected, ordered and printed by the list command. One set of options is
 * shared by the steps of a test, so a format, selector or name set early also holds for the later
 * steps. Run prints in the built-in formats, PrintNames goes through PrintObjectList with a table
 * of its own, and Query and ListObjects hand objects back.
 */
#include "src/action/list.h"

#include "lib/data/yaml.h"
#include "src/types/resources.h"
#include "tests/support/in_process.h"

namespace quarx::action {
namespace {

std::string NameOf(const Value& object) { return data::GetString(object, {"metadata", "name"}); }

class ListTest : public InProcessTest {
 protected:
  // A single-column table is enough to show which objects were selected and in what order.
  void PrintNames() {
    list.PrintObjectList(
        {"NAME"}, [](printer::TablePrinter& table, const Value& object) { table.AddRow({NameOf(object)}); });
  }

  ListOptions list{factory, streams, types::kClusters};
};

TEST_F(ListTest, OnlyTablesSayThatNothingWasFound) {
  list.Run();
  EXPECT_EQ(TakeErr(), "No clusters found in default namespace.\n");
  list.all_namespaces = true;
  PrintNames();
  EXPECT_EQ(TakeErr(), "No clusters found\n");
  // An empty result in JSON must stay free of remarks, and here nothing at all is printed to
  // either stream.
  list.format = printer::Format::kJson;
  PrintNames();
  EXPECT_EQ(TakeErr() + TakeOut(), "");
}

TEST_F(ListTest, AMissingNameFailsAfterTheOthersArePrinted) {
  AddCluster("a");
  // The missing name comes first, so finding a in the output proves that the listing went on after
  // it.
  list.names = {"gone", "a"};
  constexpr char kMissing[] = R"(clusters.apps.dorvane.io "gone" not found)";
  EXPECT_EQ(ErrorOf([&] { list.Run(); }), kMissing);
  EXPECT_THAT(TakeOut(), HasSubstr("\na "));
  list.format = printer::Format::kYaml;
  EXPECT_EQ(ErrorOf([&] { list.Run(); }), kMissing);
  EXPECT_THAT(data::ParseYaml(TakeOut()), Holds("{kind: List, items: [{metadata: {name: a}}]}"));
  EXPECT_EQ(ErrorOf([&] { list.Query(); }), kMissing);
  EXPECT_EQ(TakeErr(), "");
}

TEST_F(ListTest, NamedObjectsComeInTheOrderGiven) {
  AddCluster("a");
  AddCluster("b");
  // The reverse of the alphabet, so that neither sorting by name nor the order of creation could
  // pass.
  list.names = {"b", "a"};
  list.Run();
  EXPECT_THAT(TakeOut(), ::testing::ContainsRegex("\nb .*\na "));
}

TEST_F(ListTest, TheCommandsOwnTableFollowsNamespaceSelectorAndNames) {
  AddCluster("a", "{}", "labels: {tier: x}");
  AddCluster("b");
  AddCluster("c", "{}", "namespace: other, labels: {tier: x}");
  PrintNames();
  EXPECT_EQ(Squeezed(TakeOut()), "NAME\na\nb\n");
  list.all_namespaces = true;
  list.label_selector = "tier=x";
  PrintNames();
  EXPECT_EQ(Squeezed(TakeOut()), "NAME\na\nc\n");
  // The selector and all_namespaces still apply. Cluster b has no tier label, so the name matches
  // but the row is dropped, without an error.
  list.names = {"b"};
  PrintNames();
  EXPECT_EQ(Squeezed(TakeOut()), "NAME\n");
}

TEST_F(ListTest, SortsOldestFirst) {
  // Cluster a has the earlier month and day but the later year, so b, from 2023, must come first.
  AddCluster("a", "{}", "creationTimestamp: '2024-03-05T10:00:00Z'");
  AddCluster("b", "{}", "creationTimestamp: '2023-12-31T23:00:00Z'");
  Array objects = list.ListObjects();
  SortByCreationTime(objects);
  EXPECT_THAT(objects, Holds("[{metadata: {name: b}}, {metadata: {name: a}}]"));
}

}  // namespace
}  // namespace quarx::action
