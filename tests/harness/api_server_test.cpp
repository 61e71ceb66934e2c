/*
 * Checks the API server that the tests use, by sending it HTTP requests and comparing the status,
 * the body and what it has stored. Short lines such as "GET ~/a" become requests with the server's
 * address and token, which a shared client sends. The tests set up objects, rights, faults and
 * hooks by calls on `server` itself, then look at them through the answers or through Names and
 * Writes. Faults stay in force until they are cleared or used up, so the order of the calls
 * matters. The last test is for the matcher Holds, on which many of the others rely.
 */
#include "lib/data/yaml.h"
#include "lib/net/http.h"
#include "tests/support/cluster.h"

namespace quarx {
namespace {

constexpr std::string_view kClusters = "/apis/apps.dorvane.io/v1/namespaces/default/clusters";
constexpr std::string_view kCluster =
    R"({"apiVersion":"apps.dorvane.io/v1","kind":"Cluster","metadata":{"name":"a"}})";

class ApiServerTest : public ClusterTest {
 protected:
  // "GET ~/a", where "~" stands for kClusters.
  net::Request Request(std::string_view line, std::string_view body = "",
                       std::string_view patch = "merge") const {
    const Strings words = SplitWords(ReplaceAll(line, "~", kClusters));
    const std::string type =
        words[0] == "PATCH" ? fmt::format("application/{}-patch+json", patch) : "application/json";
    return {.method = words[0],
            .url = server.url() + words[1],
            .headers = {{"Authorization", "Bearer " + server.token()}, {"Content-Type", type}},
            .body = std::string(body)};
  }

  net::Response Send(std::string_view line, std::string_view body = "") const {
    return client.Send(Request(line, body));
  }
  Value Read(std::string_view line, std::string_view body = "") const {
    return data::ParseJson(Send(line, body).body);
  }

  // `server` belongs to the base class and so exists before this is set up. The test of many
  // objects needs the compression that is asked for here.
  net::HttpClient client{{.tls = {.authorities = server.certificates().authority}, .compression = true}};
};

TEST_F(ApiServerTest, AnswersAsARealServer) {
  const Value exchanges = data::ParseYaml(ReadFile(SourcePath("tests/harness/testdata/exchanges.yaml")));
  // Without this an empty file would pass, as the loop would check nothing.
  ASSERT_THAT(data::GetArray(exchanges), Not(IsEmpty()));
  for (const Value& exchange : data::GetArray(exchanges)) {
    SCOPED_TRACE(data::ToJson(exchange));
    const Value* body = data::Find(exchange, {"body"});
    const std::string patch = data::GetString(exchange, {"patch"});
    const net::Response response =
        client.Send(Request(data::GetString(exchange, {"send"}), body != nullptr ? data::ToJson(*body) : "",
                            patch.empty() ? "merge" : patch));
    EXPECT_EQ(response.status, data::GetInt(exchange, {"status"})) << response.body;
    EXPECT_THAT(response.body, HasSubstr(data::GetString(exchange, {"message"})));
    if (const Value* fields = data::Find(exchange, {"holds"})) {
      EXPECT_THAT(data::ParseJson(response.body), Holds(data::ToJson(*fields)));
    }
  }
}

TEST_F(ApiServerTest, WantsTheTokenOrTheClientCertificate) {
  const Certificates& own = server.certificates();
  const auto status_with = [&](const Certificates& shown) {
    // Both clients trust the server's own authority and send no token, so only the certificate
    // that they show can make the difference between 200 and 401.
    const net::HttpClient certified({.tls = {own.authority, shown.client_certificate, shown.client_key}});
    return certified.Send({.url = server.url() + "/version"}).status;
  };
  EXPECT_EQ(status_with(own), 200);
  EXPECT_EQ(status_with(MakeCertificates()), 401);
  EXPECT_EQ(
      client.Send({.url = server.url() + "/version", .headers = {{"Authorization", "Bearer wrong"}}}).status,
      401);
}

TEST_F(ApiServerTest, RightsHoldForRequestsAndReviews) {
  server.Forbid({.verb = "list", .resource = "clusters"});
  EXPECT_EQ(
      data::GetString(Read("GET ~"), {"message"}),
      R"(clusters.apps.dorvane.io is forbidden: User "test" cannot list resource "clusters" in API group )"
      R"("apps.dorvane.io" in the namespace "default")");
  const auto allows = [&](const std::string& verb) {
    const Value review =
        Read("POST /apis/authorization.k8s.io/v1/selfsubjectaccessreviews",
             R"({"spec":{"resourceAttributes":{"resource":"clusters","verb":")" + verb + "\"}}}");
    return data::GetBool(review, {"status", "allowed"});
  };
  EXPECT_FALSE(allows("list"));
  EXPECT_TRUE(allows("get"));
  // The reviews are sent with POST, yet they must not count as writes.
  EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(ApiServerTest, AFaultMeetsItsTurnOnly) {
  // Only requests that match are counted: the first list passes, /version takes no turn, the
  // second list gets the 503, and the third passes again.
  server.Inject({.verb = "list"}, Fault::Refuse(503), {.first = 2, .count = 1});
  EXPECT_EQ(Send("GET ~").status, 200);
  EXPECT_EQ(Send("GET /version").status, 200);
  EXPECT_THAT(Read("GET ~"), Holds("{code: 503, reason: ServiceUnavailable}"));
  EXPECT_EQ(Send("GET ~").status, 200);
}

TEST_F(ApiServerTest, OnlyACutOrAFaultAfterTheEffectLetsARequestTakeEffect) {
  // The number is how many clusters exist after the failed POST: 0 where the request had no
  // effect, 1 where only its answer was lost.
  const std::vector<std::pair<Fault, size_t>> cases = {
      {Fault::Drop(), 0},
      {Fault::Stall(), 0},
      {Fault::Cut(), 1},
      {Fault::AfterEffect(Fault::Drop()), 1},
      {Fault::AfterEffect(Fault::Reset()), 1},
  };
  for (const auto& [fault, clusters] : cases) {
    server.ClearFaults();
    // A case that took effect leaves "a" behind, which would stand in the way of the next POST.
    if (!Names("clusters").empty()) server.Remove("clusters", "a");
    server.Inject({}, fault);
    net::Request request = Request("POST ~", kCluster);
    if (fault.response.delivery == Delivery::kStalled) request.timeout = std::chrono::milliseconds(50);
    EXPECT_THROW(client.Send(request), Error);
    EXPECT_EQ(Names("clusters").size(), clusters);
  }

  server.ClearFaults();
  server.Remove("clusters", "a");
  server.Inject({}, Fault::AfterEffect(Fault::Refuse(500, "lost")));
  // This fault is a whole answer, so the client does not throw: it reads 500 although the cluster
  // has been made.
  EXPECT_THAT(Read("POST ~", kCluster), Holds("{code: 500, message: lost}"));
  EXPECT_THAT(Names("clusters"), ElementsAre("a"));
}

TEST_F(ApiServerTest, HooksPlayTheOperator) {
  server.OnWrite("clusters",
                 [&](const Value&) { server.Patch("clusters", "a", "status: {phase: Running}"); });
  server.OnDelete("clusters",
                  [&](const Value&) { Apply("{apiVersion: v1, kind: Event, metadata: {name: gone}}"); });
  server.OnConvert("clusters", [](Value cluster, std::string_view version) {
    data::Set(cluster, {"spec", "form"}, Value(version));
    return cluster;
  });
  EXPECT_EQ(Send("POST ~?dryRun=All", kCluster).status, 201);
  // The answer to the POST does not yet have what the hook writes; the GET after it does.
  EXPECT_THAT(Read("POST ~", kCluster), Holds("status: null"));
  EXPECT_THAT(Read("GET ~/a"), Holds("{metadata: {generation: 1}, spec: null, status: {phase: Running}}"));
  EXPECT_THAT(Get("clusters.v1alpha1.apps.dorvane.io", "a"), Holds("spec: {form: v1alpha1}"));
  Send("DELETE ~/a");
  EXPECT_THAT(Names("events"), ElementsAre("gone"));
  // Neither the dry run nor what the hooks did is among the writes.
  EXPECT_THAT(Writes(), ElementsAre("create clusters a", "delete clusters a"));
}

TEST_F(ApiServerTest, AWatchFollowsItsSelector) {
  // Taken before the cluster exists, so the watch, which starts after all the changes, is told of
  // them from here on.
  const std::string start = data::GetString(Read("GET ~"), {"metadata", "resourceVersion"});
  Apply(kCluster);
  // Seen through the selector "env", the label's arrival is ADDED, the new size MODIFIED and the
  // label's removal DELETED. The creation without a label gives no event.
  for (const char* patch :
       {"metadata: {labels: {env: dev}}", "spec: {size: 1}", "metadata: {labels: null}"}) {
    server.Patch("clusters", "a", patch);
  }
  std::string events;
  net::Request request = Request("GET ~?watch=true&labelSelector=env&resourceVersion=" + start);
  request.sink = [&](std::string_view piece) {
    events += piece;
    // The watch is left by throwing from the sink. A piece may stop in the middle of a line, hence
    // the wait for the line's end.
    if (Contains(events, "DELETED") && events.ends_with('\n')) throw Error("seen enough");
  };
  EXPECT_THAT(ErrorOf([&] { client.Send(request); }), HasSubstr("seen enough"));
  EXPECT_THAT(SplitLines(events),
              ElementsAre(HasSubstr("ADDED"), HasSubstr("MODIFIED"), HasSubstr("DELETED")));
}

TEST_F(ApiServerTest, ServesManyObjectsCompressed) {
  Value cluster = data::ParseJson(kCluster);
  for (int i = 0; i < 5000; ++i) {
    data::Set(cluster, {"metadata", "name"}, Value(fmt::format("c{}", i)));
    server.Put(cluster);
  }
  const net::Response response = Send("GET ~");
  EXPECT_EQ(response.Header("Content-Encoding"), "gzip");
  EXPECT_EQ(data::GetArray(data::ParseJson(response.body), {"items"}).size(), 5000);
}

// Maps may have more fields than are named, lists must have the same length, and null stands for a
// field that is absent. So "list: [{x: 1}]" fails against two items, and "absent: {}" fails for
// want of the field.
TEST(HoldsTest, WantsEveryFieldThatItNames) {
  const Value value = data::ParseYaml("{a: {b: 1, c: 2}, list: [{x: 1, z: 2}, 3]}");
  EXPECT_THAT(value, Holds("{a: {b: 1}, list: [{x: 1}, 3], absent: null}"));
  for (const char* other :
       {"a: {b: 2, c: 2}", "a: null", "list: [{x: 1}]", "list: [{x: 2}, 3]", "absent: {}"}) {
    EXPECT_THAT(value, Not(Holds(other)));
  }
}

}  // namespace
}  // namespace quarx
