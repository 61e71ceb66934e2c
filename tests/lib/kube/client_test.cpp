/*
 * Runs the client, discovery and exec against a test server that records requests and can be told
 * to fail. Tests set up objects or faults first, then call the client and check both the outcome
 * and what the server saw. PodTest adds a pod for logs and commands, whose answers each test sets
 * on the server.
 */
#include "lib/kube/config_map.h"
#include "lib/kube/discovery.h"
#include "lib/kube/exec.h"
#include "tests/lib/kube/client_fixture.h"

namespace quarx::kube {
namespace {

using data::ParseYaml;

TEST_F(ClientTest, WritesAndReadsOverOneConnection) {
  // The map keeps the resource version that Create returned. The first Update moves the server
  // past it, so sending the same map again is a conflict.
  ConfigMap map = client().Create(NewObject<ConfigMap>("default", "m"));
  map.metadata.labels["a"] = "1";
  client().Update(map);
  EXPECT_THAT(FatalMessageOf([&] { client().Update(map); }), StartsWith("Error from server (Conflict)"));

  // The order matters: the merge patch creates data, which the JSON patch needs before it can add
  // /data/c, and the null in the last patch takes b away again.
  client().Patch(kConfigMaps, "default", "m", PatchType::kMerge, ParseYaml("data: {b: '2'}"));
  client().Patch(kConfigMaps, "default", "m", PatchType::kJson,
                 ParseYaml("[{op: add, path: /data/c, value: '3'}]"));
  client().Patch(kConfigMaps, "default", "m", PatchType::kStrategicMerge, ParseYaml("data: {b: null}"));
  EXPECT_THAT(client().Get(kConfigMaps, "default", "m"),
              Holds("{metadata: {labels: {a: '1'}}, data: {b: null, c: '3'}}"));

  EXPECT_TRUE(client().DeleteIfExists(kConfigMaps, "default", "m"));
  // Deleting what is already gone gives false instead of an error.
  EXPECT_FALSE(client().DeleteIfExists(kConfigMaps, "default", "m"));
  EXPECT_FALSE(client().Find<ConfigMap>("default", "m"));
  // Neither the conflict nor the lookups of a deleted object may cost the connection, so the last
  // request still belongs to the first one.
  EXPECT_EQ(server.Requests().back().connection, 1);
}

TEST_F(ClientTest, OptionsReachTheServer) {
  AddConfigMaps(3);
  // Neither dry run may change anything: the map dry is absent from the names below and m0 is
  // still among them.
  client().Create(NewObject<ConfigMap>("default", "dry"), {.dry_run = true});
  client().Delete(kConfigMaps, "default", "m0",
                  {.grace_period_seconds = 0, .propagation = Propagation::kOrphan, .dry_run = true});
  // A grace period of 0 differs from none given, so it has to be sent.
  EXPECT_THAT(server.Requests().back().document, Holds("{gracePeriodSeconds: 0, propagationPolicy: Orphan}"));
  client().DeleteCollection(kConfigMaps, "default", {.label_selector = "odd in (1)"});
  EXPECT_THAT(Names("configmaps"), ElementsAre("m0", "m2"));
  // Strict turns a misspelt field, which a server may otherwise just drop, into an error.
  EXPECT_THAT(ErrorOf([&] {
                client().Patch(kConfigMaps, "default", "m0", PatchType::kMerge, ParseYaml("datum: {}"),
                               {.strict = true});
              }),
              HasSubstr(R"(unknown field "datum")"));
}

TEST_F(ClientTest, ListsPageByPageAndTypesTheItems) {
  // One more than a page of 500, so a second request is needed for the last item.
  AddConfigMaps(501);
  std::vector<size_t> sizes;
  client().ListPages(kConfigMaps, "", {}, [&](const Array& items) {
    sizes.push_back(items.size());
    // Kubernetes leaves apiVersion and kind out of the items of a typed list, so the client has to
    // fill them in.
    EXPECT_THAT(items.front(), Holds("{apiVersion: v1, kind: ConfigMap}"));
  });
  EXPECT_THAT(sizes, ElementsAre(500, 1));
  EXPECT_EQ(client().List<ConfigMap>("default", {.limit = 2}).size(), 2);
}

TEST_F(ClientTest, ANameThatBreaksThePathIsNeverSent) {
  // An empty name would turn the path of one pod into that of the whole collection, and a DELETE
  // there removes every pod in the namespace. Dots and slashes would lead to other paths as well.
  for (const char* name : {"", ".", "..", "a/b", "a%2Fb"}) {
    EXPECT_THROW(client().Delete(kPods, "default", name), Error) << name;
  }
  EXPECT_EQ(ErrorOf([&] { client().List(kPods, ".."); }), R"(invalid namespace "..": [may not be '..'])");
  EXPECT_THAT(server.Requests(), IsEmpty());

  // Other unusual characters are escaped, so the question mark and the hash arrive as part of the
  // name.
  client().Find(kPods, "default", "a?b #c");
  EXPECT_EQ(server.Requests().back().name, "a?b #c");
}

TEST_F(ClientTest, RetriesOnlyWhenAskedToAndNotForEver) {
  // A Retry-After of 0 asks for another attempt without making the test wait.
  const Fault busy = Fault::Answer({.status = 429, .headers = {{"Retry-After", "0"}}});
  // Pods recover after two refusals, nodes never do, and secrets answer 503 without a Retry-After,
  // which is no invitation to retry.
  server.Inject({.resource = "pods"}, busy, {.count = 2});
  server.Inject({.resource = "nodes"}, busy);
  server.Inject({.resource = "secrets"}, Fault::Answer({.status = 503}));
  EXPECT_NO_THROW(client().List(kPods, ""));
  EXPECT_THAT(FatalMessageOf([&] { client().List(kNodes, ""); }),
              StartsWith("Error from server (TooManyRequests)"));
  EXPECT_THROW(client().List(kSecrets, ""), Error);
  // The first attempt and ten retries.
  EXPECT_EQ(server.Requests({.resource = "nodes"}).size(), 11);
  EXPECT_EQ(server.Requests({.resource = "secrets"}).size(), 1);
}

TEST_F(ClientTest, AnAnswerThatIsNoListDoesNotPassForAnEmptyOne) {
  // These are an empty body, a sign-in page, an object without a kind, a list cut off halfway and
  // a list whose continue token leads back to itself. Followed blindly, the last would never end.
  for (const char* body : {"", "<html>Sign in</html>", "{}", R"({"kind":"PodList","items":[{"metad)",
                           R"({"kind":"PodList","metadata":{"continue":"same"}})"}) {
    // The fault of the previous round would otherwise remain in place beside the new one.
    server.ClearFaults();
    server.Inject({}, Fault::Answer({.body = body}));
    EXPECT_THAT(FatalMessageOf([&] { client().List(kPods, ""); }),
                StartsWith("Server returned an unexpected response"))
        << body;
  }
}

TEST_F(ClientTest, EachBrokenWayHasItsMessage) {
  // Each fault is tied to a resource, so one server can fail in several ways at once. The cases
  // with jobs need no fault, as their flags alone make them fail.
  server.Inject({.resource = "pods"}, Fault::Stall());
  server.Inject({.resource = "nodes"},
                Fault::Answer({.status = 502, .body = "<p>Down</p>\n", .content_type = "text/html"}));
  server.Forbid({.resource = "secrets"});
  // The authority in ca.pem comes from a newly made set of certificates and did not sign the
  // server's. The timeout of 300ms is what ends the stalled request for pods.
  const std::tuple<ConnectionFlags, Resource, const char*> cases[] = {
      {{.server = "https://127.0.0.1:1"},
       kJobs,
       "The connection to the server 127.0.0.1:1 was refused - did you"},
      {{.certificate_authority = Write("ca.pem", MakeCertificates().authority)},
       kJobs,
       "Unable to connect to the server: tls: failed to verify certificate"},
      {{.token = "wrong"}, kJobs, "error: You must be logged in to the server (Unauthorized)"},
      {{}, kSecrets, "Error from server (Forbidden): secrets is forbidden"},
      {{.request_timeout = "300ms"},
       kPods,
       "Unable to connect to the server: net/http: request canceled (Client.Timeout exceeded while awaiting "
       "headers)"},
      {{},
       kNodes,
       R"(Error from server (InternalError): an error on the server ("<p>Down</p>") has prevented)"},
  };
  for (const auto& each : cases) {
    // Flags count only until the client is first used, so each case gets its own factory. It
    // shares the kubeconfig, and the flags of the case override what that says.
    Factory broken(std::get<ConnectionFlags>(each));
    broken.flags().kubeconfig = factory.flags().kubeconfig;
    EXPECT_THAT(FatalMessageOf([&] { broken.client().List(std::get<Resource>(each), ""); }),
                StartsWith(std::get<const char*>(each)));
  }
}

TEST_F(ClientTest, MatchesTheServerVersionOnRequest) {
  // The version is compared while the client is being made, so asking for the client is enough to
  // fail.
  server.SetVersion("v1.24.0");
  factory.flags().match_server_version = true;
  EXPECT_THAT(ErrorOf([&] { client(); }), StartsWith("server version (v1.24.0) differs from client version"));
}

TEST_F(ClientTest, WatchesUntilToldToStop) {
  using enum WatchEvent::Type;
  AddConfigMaps(2);
  std::vector<WatchEvent::Type> seen;
  client().Watch(kConfigMaps, "default", {.field_selector = "metadata.name=m1"},
                 [&](const WatchEvent& event) {
                   // Every event triggers the next one: the added map is patched, the modified one
                   // removed, and the deletion stops the watch. The field selector keeps m0 out of
                   // the sequence.
                   seen.push_back(event.type);
                   if (event.type == kAdded) server.Patch("configmaps", "m1", "data: {a: b}");
                   if (event.type == kModified) server.Remove("configmaps", "m1");
                   return event.type == kDeleted ? Watching::kStop : Watching::kGoOn;
                 });
  EXPECT_THAT(seen, ElementsAre(kAdded, kModified, kDeleted));

  // An ERROR event comes inside a successful answer. It has to be thrown with the server's reason
  // rather than handed on, so the handler may be empty.
  server.Inject(
      {}, Fault::Answer({.body = R"({"type":"ERROR","object":{"reason":"Expired","message":"too old"}})"}));
  EXPECT_EQ(FatalMessageOf([&] { client().Watch(kConfigMaps, "", {}, {}); }),
            "Error from server (Expired): too old");
}

TEST_F(ClientTest, FindsOnlyTheEventsOfTheObjectItself) {
  // Both events name the same kind, namespace and name. Only the uid tells the present object from
  // an earlier one of that name.
  Apply(R"(
{apiVersion: v1, kind: Event, metadata: {name: own}, involvedObject: {kind: ConfigMap, namespace: default, name: m, uid: u1}}
---
{apiVersion: v1, kind: Event, metadata: {name: older}, involvedObject: {kind: ConfigMap, namespace: default, name: m, uid: u0}})");
  auto map = NewObject<ConfigMap>("default", "m");
  map.metadata.uid = "u1";
  const std::vector<Event> events = client().SearchEvents(map);
  ASSERT_EQ(events.size(), 1);
  EXPECT_EQ(events.front().metadata.name, "own");
}

TEST_F(ClientTest, DiscoveryAsksOnlyForTheGroupVersionThatItLacks) {
  Discovery& discovery = factory.discovery();
  // Built-in kinds are known without asking the server.
  EXPECT_FALSE(discovery.MappingFor(kNodes.gvk()).namespaced());
  EXPECT_THAT(server.Requests(), IsEmpty());

  // A failed lookup must not be remembered: once the definition is applied, the second one asks
  // again and succeeds. The third, by resource, is answered from what that one brought, which
  // makes two requests in all.
  EXPECT_EQ(ErrorOf([&] { discovery.MappingFor(kWidgets.gvk()); }),
            R"(no matches for kind "Widget" in version "example.com/v1")");
  Apply(kWidgetDefinition);
  EXPECT_EQ(discovery.MappingOf(ParseYaml("{apiVersion: example.com/v1, kind: Widget}")).resource,
            kWidgets.gvr());
  EXPECT_EQ(discovery.MappingFor(kWidgets.gvr()).kind, "Widget");
  EXPECT_EQ(server.Requests().size(), 2);
  EXPECT_EQ(server.Requests({.path = "/apis/example.com/v1"}).size(), 2);

  const std::vector<ApiGroup> groups = discovery.Groups();
  EXPECT_THAT(groups, ::testing::Contains(::testing::FieldsAre("example.com", ElementsAre("v1"), "v1")));
}

class PodTest : public ClientTest {
 protected:
  PodTest() {
    Apply("{apiVersion: v1, kind: Pod, metadata: {name: db}, spec: {containers: [{name: sql, image: i}]}}");
  }
};

TEST_F(PodTest, ReadsLogs) {
  server.SetLog("db", "sql", "one\ntwo\nthree\n");
  std::string log;
  // The log may come in several pieces, so they are joined before comparing.
  client().Logs("default", "db", {.container = "sql", .tail_lines = 2},
                [&](std::string_view piece) { log += piece; });
  EXPECT_EQ(log, "two\nthree\n");
}

TEST_F(PodTest, ExecCarriesLargeStreamsAndTheExitStatus) {
  // The input comes back as output and the arguments as error output, joined by bars. That shows
  // whether the empty argument and the one with spaces and an ampersand arrive unchanged.
  server.OnExec([](const ExecCall& call) { return ExecResult{call.input, Join(call.command, "|"), 3}; });
  // 16 bytes repeated 200,000 times are 3.2 million, far more than one message or pipe buffer is
  // likely to take.
  const std::string text = Repeat("0123456789abcde\n", 200'000);
  const File input(Write("input", text), 0);
  std::ostringstream out;
  std::ostringstream err;
  try {
    Exec(client(), {"default", "db", "sql", {"sh", "-c", "", "a & b"}, input.descriptor(), &out, &err});
    FAIL() << "no error";
  } catch (const Error& error) {
    // A nonzero exit is thrown, yet both streams must have been written in full by then.
    EXPECT_EQ(error.message(), "command terminated with exit code 3");
    EXPECT_TRUE(error.Is<ChildExit>());
  }
  // EXPECT_EQ would print megabytes of text on a failure.
  EXPECT_TRUE(out.str() == text);
  EXPECT_EQ(err.str(), "sh|-c||a & b");
}

// As clusters before Kubernetes 1.30 do, which can be told neither the end of the input nor to wait for it.
TEST_F(PodTest, ExecFallsBackToTheOlderProtocol) {
  server.OnExec(
      [](const ExecCall& call) {
        // The answer does not depend on the input, since the end of it cannot be signalled here.
        return ExecResult{"out", Join(call.command, "|"), 2};
      },
      ExecProtocol::kV4);
  const File input(Write("input", "ignored\n"), 0);
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(ErrorOf([&] {
              Exec(client(), {"default", "db", "sql", {"cat", "-"}, input.descriptor(), &out, &err});
            }),
            "command terminated with exit code 2");
  EXPECT_EQ(out.str(), "out");
  EXPECT_EQ(err.str(), "cat|-");
}

TEST_F(PodTest, ExecSucceedsOrReportsTheRefusal) {
  server.OnExec([](const ExecCall&) { return ExecResult{"ok"}; });
  std::ostringstream out;
  // Input, error output and container are optional, and an exit status of 0 throws nothing.
  Exec(client(), {.namespace_ = "default", .pod = "db", .command = {"true"}, .out = &out});
  EXPECT_EQ(out.str(), "ok");
  EXPECT_EQ(FatalMessageOf([&] { Exec(client(), {.namespace_ = "default", .pod = "nope", .out = &out}); }),
            R"(Error from server (NotFound): pods "nope" not found)");
}

TEST_F(PodTest, ExecDoesNotTakeALostConnectionForSuccess) {
  // The upgrade is accepted correctly, but the stream closes at once without an exit status. The
  // absence of one must not be read as 0.
  server.OnRequest({.resource = "pods/exec"}, [](const ApiRequest& request) -> HttpResponse {
    return {.status = 101, .headers = {WebSocketAcceptance(request)}, .stream = [](Channel&) {}};
  });
  EXPECT_EQ(ErrorOf([&] { Exec(client(), {.namespace_ = "default", .pod = "db", .command = {"true"}}); }),
            "the connection to the container ended before the command did");
}

}  // namespace
}  // namespace quarx::kube
