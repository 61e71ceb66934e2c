/*
 * Runs a create command from template values to the stored object, against an in-process server.
 * The fixture completes the options with the name c1, and Run hands them a fixed set of values for
 * a Stop request. The tests then set hooks, dry-run mode and output format on the shared options
 * before calling Run, and check the printed text, the requests and the stored objects. Settings
 * stay on the options between runs of one test, so the order of the steps matters.
 */
#include "src/action/create.h"

#include "lib/data/yaml.h"
#include "src/types/resources.h"
#include "tests/support/in_process.h"

namespace quarx::action {
namespace {

// The first integer that a double cannot hold.
constexpr int64_t kBeyondDouble = (int64_t{1} << 53) + 1;

class CreateTest : public InProcessTest {
 protected:
  CreateTest() { create.Complete({"c1"}); }

  // The name given here does not reach the object: the first test finds c1, from Complete, as its
  // clusterName.
  void Run(const Value& ttl = 0) {
    create.Run({{"name", "overwritten"},
                {"opsRequestName", "stop"},
                {"type", "Stop"},
                {"typeLower", "stop"},
                {"ttlSecondsAfterSucceed", ttl},
                {"force", false}});
  }

  CreateOptions create{factory, streams, types::kOpsRequests, "cluster_operations_template.cue"};
};

TEST_F(CreateTest, CreatesTheRenderedObjectWithExactIntegers) {
  // The hook changes the rendered object before it is sent, so the message, the stored object and
  // create.name all show the new name.
  create.pre_create = [](Value& object) { data::Set(object, {"metadata", "name"}, "renamed"); };
  Run(kBeyondDouble);
  EXPECT_EQ(TakeOut(), "OpsRequest renamed created\n");
  EXPECT_EQ(create.name, "renamed");
  const Value created = Only("opsrequests");
  EXPECT_THAT(created, Holds("{metadata: {namespace: default}, spec: {clusterName: c1}}"));
  // The value is 9007199254740993. A detour through a double anywhere between template and server
  // would turn it into 9007199254740992.
  EXPECT_EQ(data::Get(created, {"spec", "ttlSecondsAfterSucceed"}), kBeyondDouble);
}

TEST_F(CreateTest, DryRunsPrintAndStoreNothing) {
  std::vector<bool> dependencies_dry;
  create.create_dependencies = [&](const kube::WriteOptions& options) {
    dependencies_dry.push_back(options.dry_run);
  };
  create.dry_run = kBareDryRun;
  Run();
  // The uid is null because a bare dry run sends no request, and the uid comes from the server.
  EXPECT_THAT(data::ParseYaml(TakeOut()), Holds("{kind: OpsRequest, metadata: {uid: null}}"));
  EXPECT_THAT(server.Requests(), IsEmpty());

  create.dry_run = "server";
  create.format = printer::Format::kJson;
  Run();
  EXPECT_NE(data::GetString(data::ParseJson(TakeOut()), {"metadata", "uid"}), "");
  // One entry for two runs: the bare dry run skipped the dependencies, and the server one passed
  // its dry-run option on to them.
  EXPECT_THAT(dependencies_dry, ElementsAre(true));
  EXPECT_EQ(create.name, "c1");
  EXPECT_THAT(Names("opsrequests"), IsEmpty());
}

TEST_F(CreateTest, BadInputSendsNothing) {
  EXPECT_THAT(ErrorOf([&] { Run("soon"); }), HasSubstr("ttlSecondsAfterSucceed"));
  create.dry_run = "other";
  EXPECT_EQ(ErrorOf([&] { Run(); }),
            R"(invalid dry-run value (other). Must be "none", "server", or "client")");
  create.dry_run = "client";
  // A dry run has to print the object itself, so a table format is refused before any request.
  create.format = printer::Format::kWide;
  EXPECT_THAT(ErrorOf([&] { Run(); }), EndsWith("allowed formats are: JSON,YAML"));
  EXPECT_THAT(server.Requests(), IsEmpty());
}

TEST_F(CreateTest, CleansUpUnlessTheObjectExistsAlready) {
  create.create_dependencies = [](const kube::WriteOptions&) {};
  create.clean_up = [] { throw Error("stuck"); };
  create.custom_output = [&] { out << "spoken"; };
  create.quiet = true;
  Run();
  // The clean-up would have written "stuck" to the error stream. Its silence shows that a name
  // already taken does not trigger it, as the dependencies may belong to the existing object.
  EXPECT_THAT(ErrorOf([&] { Run(); }), HasSubstr("already exists"));
  EXPECT_EQ(TakeOut() + TakeErr(), "");

  server.Forbid({.verb = "create"});
  EXPECT_THAT(ErrorOf([&] { Run(); }), HasSubstr("forbidden"));
  // A failing clean-up is merely reported; the caller still gets the error of the create itself.
  EXPECT_EQ(TakeErr(), "Failed to clean up denpendencies: stuck\n");
}

}  // namespace
}  // namespace quarx::action
