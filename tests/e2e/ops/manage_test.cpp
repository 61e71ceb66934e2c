// list-ops, delete-ops and cancel-ops.

#include "tests/e2e/ops/fixture.h"

namespace quarx {
namespace {

class ManageOps : public OpsTest {
 protected:
  // Oldest first, which is not the order of their names.
  ManageOps() {
    Add("scale", "c1", "Running", "type: VerticalScaling, verticalScaling: [{componentName: mysql}]");
    Add("done", "c1", "Succeed", "type: Restart, restart: [{componentName: proxy}, {componentName: mysql}]");
    Add("undo", "solo", "Cancelling", "type: HorizontalScaling, horizontalScaling: [{componentName: redis}]");
    Add("tune", "c1", "Failed",
        "type: Reconfiguring, reconfigures: [{componentName: b}, {componentName: a}, {componentName: b}]");
    Add("halt", "c2", "Pending", "type: Stop");
    server.Patch("opsrequests", "halt", "status: {components: {z: {}, k: {}}}");
  }

  void Add(std::string_view name, std::string_view cluster, std::string_view phase, std::string_view spec) {
    Apply(fmt::format(R"(
      apiVersion: operations.dorvane.io/v1alpha1
      kind: OpsRequest
      metadata:
        name: {0}
        creationTimestamp: "2024-03-05T14:0{1}:00Z"
        labels: {{app.kubernetes.io/instance: {2}}}
      spec: {{clusterName: {2}, {3}}}
      status: {{phase: {4}, progress: 1/2}})",
                      name, minute_++, cluster, spec, phase));
  }

  Strings Listed(std::string_view flags) const {
    Strings names;
    for (const std::string& row : SplitLines(Cluster(fmt::format("list-ops {}", flags)).out)) {
      if (!row.starts_with("NAME")) names.push_back(SplitWords(row).front());
    }
    return names;
  }

 private:
  int minute_ = 0;
};

TEST_F(ManageOps, ListsOldestFirstWithTheComponentsOfEachType) {
  env["TZ"] = "UTC";
  EXPECT_EQ(Squeezed(Cluster("ls-ops --status all").out),
            "NAME NAMESPACE TYPE CLUSTER COMPONENT STATUS PROGRESS CREATED-TIME\n"
            "scale default VerticalScaling c1 mysql Running 1/2 Mar 05,2024 14:00 UTC+0000\n"
            "done default Restart c1 proxy,mysql Succeed 1/2 Mar 05,2024 14:01 UTC+0000\n"
            "undo default HorizontalScaling solo redis Cancelling 1/2 Mar 05,2024 14:02 UTC+0000\n"
            "tune default Reconfiguring c1 b,a Failed 1/2 Mar 05,2024 14:03 UTC+0000\n"
            "halt default Stop c2 k,z Pending 1/2 Mar 05,2024 14:04 UTC+0000\n");
}

TEST_F(ManageOps, FiltersTheTableButNotJson) {
  EXPECT_THAT(Listed(""), ElementsAre("scale", "undo", "tune", "halt"));
  EXPECT_THAT(Listed("solo c2"), ElementsAre("undo", "halt"));
  EXPECT_THAT(Listed("--status succeed,CANCELLING"), ElementsAre("done", "undo"));
  EXPECT_THAT(Listed("--status all --type restart,stop"), ElementsAre("done", "halt"));
  EXPECT_THAT(Listed("--name done --type stop"), ElementsAre("done"));

  const Value json = data::ParseJson(Cluster("list-ops c1 --type stop -o json").out);
  EXPECT_EQ(data::GetArray(json, {"items"}).size(), 3);
  EXPECT_THAT(data::ParseYaml(Cluster("list-ops --name done -o yaml").out), Holds("metadata: {name: done}"));
}

TEST_F(ManageOps, SaysWhyNothingIsListed) {
  EXPECT_EQ(Cluster("list-ops --type restart").out,
            "No opsRequests found, you can try as follows:\n\tquarx cluster list-ops --status all\n");
  EXPECT_EQ(Cluster("list-ops --name nope").out, "No opsRequests found\n");
  const ProgramResult none = Cluster("list-ops -n kube-public");
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "No opsrequests found in kube-public namespace.\n");
}

TEST_F(ManageOps, DeletesTheRequestsOfAClusterButARunningOne) {
  EXPECT_THAT(Cluster("delete-ops c1", "c1\n"), Fails());
  EXPECT_THAT(Writes(), IsEmpty());
  EXPECT_THAT(Cluster("delete-ops c1", "c1 scale done tune\n"),
              Fails("OpsRequest \"scale\" is Running, you can specify \"--force\" to delete it"));
  EXPECT_THAT(Names("opsrequests"), ElementsAre("halt", "scale", "undo"));
}

TEST_F(ManageOps, ForceDeletesARunningRequestDespiteItsFinalizers) {
  server.Patch("opsrequests", "scale", "metadata: {finalizers: [dorvane.io/finalizer]}");
  EXPECT_THAT(Cluster("delete-ops --name=scale,halt --force", "halt scale\n"),
              Succeeds("OpsRequest scale deleted\n"));
  EXPECT_THAT(Names("opsrequests"), ElementsAre("done", "tune", "undo"));
}

TEST_F(ManageOps, CancelsAScalingOnceItsNameIsTyped) {
  EXPECT_THAT(Cluster("cancel-ops scale", "c1\n"), Fails());
  EXPECT_THAT(Writes(), IsEmpty());
  EXPECT_THAT(Cluster("cancel-ops scale", "scale\n"),
              Succeeds("start to cancel opsRequest \"scale\", you can view the progress:\n"
                       "\tquarx cluster list-ops --name scale\n"));
  EXPECT_THAT(Get("opsrequests", "scale"), Holds("spec: {cancel: true, type: VerticalScaling}"));
}

TEST_F(ManageOps, DeletesByNameOnlyTheRequestsOfTheGivenCluster) {
  EXPECT_THAT(Cluster("delete-ops solo --name=undo,done --auto-approve"),
              Fails("OpsRequest \"done\" does not belong to the cluster \"solo\""));
  EXPECT_THAT(Cluster("delete-ops c1 --name=nope --auto-approve"), Fails("\"nope\" not found"));
  EXPECT_THAT(Writes(), IsEmpty());
  EXPECT_THAT(Cluster("delete-ops c1 --name=done,tune", "done tune\n"),
              Succeeds("OpsRequest tune deleted\n"));
  EXPECT_THAT(Names("opsrequests"), ElementsAre("halt", "scale", "undo"));
  // One that is gone keeps no other from being deleted.
  const ProgramResult gone = Cluster("delete-ops c1 --name=nope,scale --force --auto-approve");
  EXPECT_THAT(gone, Fails("\"nope\" not found"));
  EXPECT_THAT(gone.out, HasSubstr("OpsRequest scale deleted"));
  EXPECT_THAT(Names("opsrequests"), ElementsAre("halt", "undo"));
}

// A request that takes the name of a missing one, for another cluster, between the check and the delete.
TEST_F(ManageOps, ChecksTheRequestThatIsDeleted) {
  int gets = 0;
  server.OnRequest({.verb = "get", .resource = "opsrequests"}, [&](const ApiRequest& request) {
    if (request.path.ends_with("/late") && ++gets == 2) Add("late", "solo", "Succeed", "type: Restart");
    return std::optional<HttpResponse>();
  });
  EXPECT_THAT(Cluster("delete-ops c1 --name=late --auto-approve"),
              Fails("OpsRequest \"late\" does not belong to the cluster \"c1\""));
  EXPECT_THAT(Names("opsrequests"), ::testing::Contains("late"));
}

// The user may take a while to type the name, and the operator does not wait: the request is checked again
// as it is when the answer comes.
TEST_F(ManageOps, CancelsNoRequestThatFinishedWhileAsking) {
  std::string change;
  server.OnRequest({.verb = "patch", .resource = "opsrequests"}, [&](const ApiRequest&) {
    if (!change.empty()) server.Patch("opsrequests", "scale", std::exchange(change, ""));
    return std::optional<HttpResponse>();
  });
  change = "status: {phase: Aborted}";
  const ProgramResult result = Cluster("cancel-ops scale", "scale\n");
  EXPECT_THAT(result, Fails("can not cancel the opsRequest when phase is Aborted"));
  EXPECT_THAT(result.out, Not(HasSubstr("start to cancel")));
  EXPECT_THAT(Get("opsrequests", "scale"), Holds("spec: {cancel: null}"));

  // A request that has only moved on is still cancelled.
  server.Patch("opsrequests", "scale", "status: {phase: Running}");
  change = "status: {progress: 2/2}";
  EXPECT_THAT(Cluster("cancel-ops scale", "scale\n"), Succeeds("start to cancel"));
  EXPECT_THAT(Get("opsrequests", "scale"),
              Holds("{spec: {cancel: true}, status: {phase: Running, progress: 2/2}}"));
}

// A TTL that the ops commands send and the server stores, but that the record's 32 bits cannot hold: the
// request is shown, cancelled and deleted as any other, and the others are listed beside it.
TEST_F(ManageOps, ActsOnARequestWithAFieldThatDoesNotFit) {
  env["TZ"] = "UTC";
  Add("big", "c1", "Running", "type: VerticalScaling, ttlSecondsAfterSucceed: 2147483648");
  EXPECT_THAT(Squeezed(Cluster("list-ops").out),
              HasSubstr("\nbig default VerticalScaling c1 Running 1/2 Mar 05,2024 14:05 UTC+0000\n"));
  EXPECT_THAT(Listed(""), ElementsAre("scale", "undo", "tune", "halt", "big"));
  EXPECT_THAT(Cluster("describe-ops big"), Succeeds("  Name: big\tNameSpace: default\tCluster: c1\t"));
  EXPECT_THAT(Cluster("cancel-ops big --auto-approve"), Succeeds("start to cancel opsRequest \"big\""));
  EXPECT_THAT(Get("opsrequests", "big"), Holds("spec: {cancel: true, ttlSecondsAfterSucceed: 2147483648}"));
  EXPECT_THAT(Cluster("delete-ops c1 --name big --force --auto-approve"),
              Succeeds("OpsRequest big deleted\n"));
  EXPECT_THAT(Names("opsrequests"), Not(::testing::Contains("big")));
}

// Where the phase decides, one that cannot be read is refused rather than taken for one that lets the action
// go on.
TEST_F(ManageOps, RefusesToActOnAPhaseThatDoesNotFit) {
  Add("listed", "c1", "[Running]", "type: VerticalScaling");
  Add("numbered", "c1", "5", "type: VerticalScaling");
  ExpectRefused({
      {"cancel-ops listed --auto-approve", "status.phase: expected string, got array"},
      {"cancel-ops numbered --auto-approve", "status.phase: expected string, got integer"},
      {"delete-ops c1 --name listed --auto-approve", "status.phase: expected string, got array"},
  });
  EXPECT_THAT(Get("opsrequests", "listed"), Not(Holds("spec: {cancel: true}")));
  EXPECT_THAT(Names("opsrequests"), ::testing::Contains("listed"));
}

// A status that is no object holds no phase that can be read, though a phase may be all it says.
TEST_F(ManageOps, RefusesToActOnAStatusThatIsNoObject) {
  AddRequest("worded", "spec: {type: VerticalScaling}, status: Running");
  AddRequest("listed", "spec: {type: VerticalScaling}, status: [Running]");
  AddRequest("typed", "spec: VerticalScaling, status: {phase: Running}");
  ExpectRefused({
      {"cancel-ops typed --auto-approve", "spec: expected object, got string"},
      {"cancel-ops worded --auto-approve", "status: expected object, got string"},
      {"cancel-ops listed --auto-approve", "status: expected object, got array"},
      {"delete-ops --name worded --auto-approve", "status: expected object, got string"},
      {"delete-ops c1 --name listed --auto-approve", "status: expected object, got array"},
  });
  EXPECT_THAT(Names("opsrequests"), ::testing::IsSupersetOf({"worded", "listed"}));
  // Nothing on the way is no shape: a request without a status goes as one without a phase.
  AddRequest("bare", "spec: {type: VerticalScaling}, status: null");
  EXPECT_THAT(Cluster("delete-ops --name bare --auto-approve"), Succeeds("OpsRequest bare deleted\n"));
}

TEST_F(ManageOps, RefusesWhatCannotBeDeletedOrCancelled) {
  Add("aborted", "c1", "Aborted", "type: HorizontalScaling");
  ExpectRefused({
      {"delete-ops --auto-approve", "missing cluster name"},
      {"delete-ops c1 solo --auto-approve", "only support to delete the OpsRequests of one cluster"},
      {"delete-ops c1 solo --name=done --auto-approve",
       "only support to delete the OpsRequests of one cluster"},
      // Not the selector of two clusters.
      {"delete-ops c1,c2 --auto-approve", "Invalid value: \"c1,c2\""},
      {"list-ops 'c1,c2'", "Invalid value: \"c1,c2\""},
      {"cancel-ops aborted --auto-approve", "can not cancel the opsRequest when phase is Aborted"},
      {"cancel-ops --auto-approve", "resource name may not be empty"},
      {"cancel-ops nope --auto-approve", "\"nope\" not found"},
      {"cancel-ops done --auto-approve", "can not cancel the opsRequest when phase is Succeed"},
      {"cancel-ops undo --auto-approve", "opsRequest \"undo\" is cancelling"},
      {"cancel-ops halt --auto-approve", "opsRequest type: Stop not support cancel action"},
  });
}

}  // namespace
}  // namespace quarx
