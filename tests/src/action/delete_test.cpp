/*
 * Drives the delete command from its flags to the requests it sends, with clusters kept by an
 * in-process server. Delete parses a command line into fresh options and returns the error text of
 * the run, while Type supplies what a user would answer at the prompt. The tests follow the
 * command's order: contradictions are refused first, then objects are selected, names confirmed,
 * and hooks and deletions run. The grace period is read back from the body of the last delete
 * request.
 */
#include "src/action/delete.h"

#include "src/types/resources.h"
#include "tests/support/in_process.h"

namespace quarx::action {
namespace {

class DeleteTest : public InProcessTest {
 protected:
  // The error of a command with these flags and names.
  std::string Delete(std::string_view line, const DeleteHook& pre_delete_hook = {}) {
    // Parsing happens outside ErrorOf, so an error text returned from here comes from Run. New
    // options for every call keep flags from leaking into the next one.
    cli::Command command({.use = "delete"});
    DeleteOptions options{factory, streams, types::kClusters};
    options.AddFlags(command);
    options.names = command.Parse(SplitCommandLine(line));
    options.pre_delete_hook = pre_delete_hook;
    return ErrorOf([&] { options.Run(); });
  }

  // Needs at least one delete request so far, since it takes the last of them. Null means that the
  // body had no such field.
  Value LastGracePeriod() const {
    return data::Get(server.Requests({.verb = "delete"}).back().document, {"gracePeriodSeconds"});
  }
};

TEST_F(DeleteTest, RefusesContradictionsBeforeAnyRequest) {
  EXPECT_EQ(Delete("a --force --grace-period 5"),
            "--force and --grace-period greater than 0 cannot be specified together");
  EXPECT_EQ(Delete("a --now --grace-period 3"), "--now and --grace-period cannot be specified together");
  EXPECT_EQ(Delete("a -l x=y"), "name cannot be provided when a selector is specified");
  EXPECT_EQ(Delete("a -A"), "a resource cannot be retrieved by name across all namespaces");
  EXPECT_EQ(Delete("-A"), "no name was specified. one of names, label selector must be provided");
  EXPECT_THAT(server.Requests(), IsEmpty());
}

TEST_F(DeleteTest, FlagsChooseTheGracePeriod) {
  // Null leaves the period to the server. --now wins over --force, giving 1 rather than 0, and a
  // period of 0 without --force is raised to 1.
  const std::pair<std::string, Value> cases[] = {
      {"", nullptr},        {"--force", 0},          {"--now", 1},
      {"--now --force", 1}, {"--grace-period 0", 1}, {"--grace-period 7", 7}};
  for (const auto& [flags, seconds] : cases) {
    // The cluster has to be added again in each round, because the round before deleted it.
    AddCluster("a");
    Delete("a --auto-approve " + flags);
    EXPECT_EQ(TakeOut() + TakeErr(), "Cluster a deleted\n") << flags;
    EXPECT_EQ(LastGracePeriod(), seconds) << flags;
  }
  // The cluster is gone by now and the returned error is ignored; what counts is the warning.
  // --force alone printed none in the loop above.
  Delete("a --auto-approve --force --grace-period 0");
  EXPECT_THAT(TakeErr(), StartsWith("warning: Immediate deletion does not wait"));
}

TEST_F(DeleteTest, DeletesNothingUntilTheNamesAreTyped) {
  AddCluster("a", "{}", "labels: {tier: x}");
  AddCluster("b", "{}", "namespace: other, labels: {tier: x}");
  // Neither line repeats the listed names, and "yes" is no substitute for them. After the second
  // line the input ends, which gives ^D.
  Type("a\nyes\n");
  EXPECT_EQ(Delete("-A -l tier=x"), "^D");
  EXPECT_THAT(TakeOut(), StartsWith("clusters to be deleted:[a b]\n"));
  EXPECT_THAT(Writes(), IsEmpty());

  // The names are accepted in another order than the "a b" that was listed.
  Type("b a\n");
  Delete("-A -l tier=x");
  EXPECT_THAT(Names("clusters"), IsEmpty());
  Type("yes\n");
  Delete("-l tier=x");
  EXPECT_THAT(TakeOut(), EndsWith("No clusters found\n"));
}

TEST_F(DeleteTest, ConfirmedNamesStandInForTheNames) {
  AddCluster("a");
  // Starts as a string so that a hook called with null can be told from a hook that was not
  // called.
  Value seen = "nothing";
  Type("owner\n");
  DeleteOptions{.factory = factory,
                .streams = streams,
                .resource = types::kClusters,
                .names = {"a"},
                .confirmed_names = {"owner"},
                .post_delete_hook = [&](const Value& object) { seen = object; }}
      .Run();
  EXPECT_THAT(Writes(), ElementsAre("delete clusters a"));
  // Options filled in without AddFlags send a period of 1, whereas a command line without flags
  // sends none.
  EXPECT_EQ(LastGracePeriod(), 1);
  EXPECT_EQ(seen, nullptr);
}

TEST_F(DeleteTest, GoesOnAfterFailuresAndReportsThemAll) {
  AddCluster("guarded", "{terminationPolicy: DoNotTerminate}");
  AddCluster("free");
  const auto guard = [](const Value& object) {
    if (data::Find(object, {"spec", "terminationPolicy"}) != nullptr) throw Error("it is guarded");
  };
  // Two failures come back joined in brackets, in the order of the names, and free is still
  // deleted although it comes after both.
  EXPECT_EQ(Delete("gone guarded free --auto-approve", guard),
            R"([clusters.apps.dorvane.io "gone" not found, it is guarded])");
  EXPECT_THAT(Names("clusters"), ElementsAre("guarded"));
}

TEST_F(DeleteTest, SparesWhatAppearedAfterTheSelection) {
  AddCluster("a", "{}", "labels: {tier: x}");
  AddCluster("b", "{}", "labels: {tier: x}");
  // While a is being deleted, b is replaced by a new object of the same name and c appears. A
  // deletion by name alone would take the new b; the precondition makes the server refuse it. The
  // selection is not repeated, so c stays.
  server.OnDelete("clusters", [&](const Value&) {
    server.Remove("clusters", "b");
    AddCluster("b", "{}", "labels: {tier: x}");
    AddCluster("c", "{}", "labels: {tier: x}");
  });
  Type("a b\n");
  EXPECT_THAT(Delete("-l tier=x"), HasSubstr("Precondition failed"));
  EXPECT_THAT(Names("clusters"), ElementsAre("b", "c"));
}

}  // namespace
}  // namespace quarx::action
