/*
 * Drives the typed clients of a Clientset against an HTTP server that the test itself runs, and
 * checks what goes over the wire. A call passes through the factory's connection to the server,
 * whose handler stores the request and makes up a JSON answer that the client decodes into a
 * record. The tests then take the stored requests, which empties the store, and compare methods,
 * paths, parameters or bodies. The last test needs no server: it hands made-up times to a
 * RateLimiter and compares the delays.
 */
#include "src/client/clientset.h"

#include "src/apis/apps/v1/cluster.h"
#include "src/apis/apps/v1alpha1/config_constraint.h"
#include "src/apis/apps/v1beta1/config_constraint.h"
#include "src/apis/dataprotection/v1alpha1/backup_policy.h"
#include "src/apis/extensions/v1alpha1/addon.h"
#include "src/apis/operations/v1alpha1/ops_request.h"
#include "src/apis/parameters/v1alpha1/parameters_definition.h"
#include "src/apis/workloads/v1/instance_set.h"
#include "src/apis/workloads/v1alpha1/instance_set.h"
#include "tests/support/matchers.h"
#include "tests/support/server/http_server.h"

namespace quarx::client {
namespace {

using namespace std::chrono_literals;

// A server that notes each request and answers with one object, in the form that the request calls for.
class ClientsetTest : public ::testing::Test {
 protected:
  // The requests since the last call.
  std::vector<HttpRequest> TakeRequests() {
    const std::lock_guard lock(mutex_);
    return std::exchange(requests_, {});
  }

  // The path holds no query, so parameters such as timeoutSeconds have to be checked through
  // TakeRequests instead.
  Strings TakeRequestLines() {
    Strings lines;
    for (const HttpRequest& request : TakeRequests()) lines.push_back(request.method + " " + request.path);
    return lines;
  }

  Clientset MakeClientset(const RateLimit& limit = {}) { return Clientset(factory_, limit); }

 private:
  // Takes the same lock as TakeRequests, since the server calls it while a test may be reading the
  // list.
  HttpResponse Answer(const HttpRequest& request) {
    const std::lock_guard lock(mutex_);
    requests_.push_back(request);
    const Object object{{"metadata", Object{{"name", "answered"}}}};
    Object body = object;
    // Has to come before the check for a list: a watch is also a GET of the collection's path and
    // would otherwise be answered with a list.
    if (request.Parameter("watch") == "true") {
      body = {{"type", "MODIFIED"}, {"object", object}};
    } else if (request.method == "GET" && request.path.ends_with("/clusters")) {
      body = {{"metadata", Object{{"resourceVersion", "7"}}}, {"items", Array(2, object)}};
    }
    return {.body = data::ToJson(body), .content_type = "application/json"};
  }

  std::mutex mutex_;
  std::vector<HttpRequest> requests_;
  // Declared after the mutex and the list, so both exist before the first request can arrive and
  // are destroyed after the server.
  HttpServer server_{[this](const HttpRequest& request) { return Answer(request); }};
  // Reads the address of server_ and so must follow it. The kubeconfig is an empty file, which
  // leaves the address to the server option.
  kube::Factory factory_{{.kubeconfig = "/dev/null", .server = server_.url()}};
};

TEST_F(ClientsetTest, ReadsRecords) {
  // The client set is a temporary that ends with this statement, so the typed client has to keep
  // working without it.
  const auto clusters = MakeClientset().AppsV1().Clusters("demo");
  EXPECT_EQ(clusters.Get("c1").metadata.name, "answered");

  const kube::List<apps::v1::Cluster> list = clusters.List({.timeout_seconds = 30});
  // The request of Get is still in the store, so the one of List is the last of two.
  EXPECT_EQ(TakeRequests().back().Parameter("timeoutSeconds"), "30");
  EXPECT_EQ(list.items.size(), 2);
  EXPECT_EQ(list.metadata.resourceVersion, "7");

  Strings modified;
  // The callback always asks to go on, so Watch returns because the server's answer ends after its
  // one event.
  clusters.Watch({}, [&](kube::WatchEvent::Type type, const apps::v1::Cluster& cluster) {
    if (type == kube::WatchEvent::Type::kModified) modified.push_back(cluster.metadata.name);
    return kube::Watching::kGoOn;
  });
  EXPECT_THAT(modified, ElementsAre("answered"));
}

TEST_F(ClientsetTest, WritesToItsOwnNamespace) {
  const auto clusters = MakeClientset().AppsV1().Clusters("demo");
  apps::v1::Cluster cluster;
  // The record has no name yet. The call fails before anything is sent, as the list of requests
  // below starts with the POST.
  EXPECT_THROW(clusters.Update(cluster), Error);

  // The record's namespace differs from the client's on purpose: the paths below must all say
  // demo, not other.
  cluster.metadata = {.name = "c1", .namespace_ = "other"};
  clusters.Create(cluster);
  clusters.Update(cluster);
  clusters.UpdateStatus(cluster);
  clusters.Patch("c1", kube::PatchType::kMerge, Object(), {.subresource = "status"});
  clusters.Delete("c1");
  clusters.DeleteCollection({});
  const std::string path = "/apis/apps.dorvane.io/v1/namespaces/demo/clusters";
  EXPECT_THAT(TakeRequestLines(),
              ElementsAre("POST " + path, "PUT " + path + "/c1", "PUT " + path + "/c1/status",
                          "PATCH " + path + "/c1/status", "DELETE " + path + "/c1", "DELETE " + path));
}

TEST_F(ClientsetTest, NamesTheKindOfWhatItSends) {
  // The record is sent empty, so the kind and the version in the body can come from nowhere but
  // the client.
  MakeClientset().AppsV1beta1().ConfigConstraints().Create({});
  const Value body = data::ParseJson(TakeRequests().at(0).body);
  EXPECT_EQ(body.at("kind"), "ConfigConstraint");
  EXPECT_EQ(body.at("apiVersion"), "apps.dorvane.io/v1beta1");
}

TEST_F(ClientsetTest, AddressesEachGroupAndVersion) {
  const Clientset clientset = MakeClientset();
  // An empty namespace drops the namespaces part of the path, which lists the clusters of all
  // namespaces.
  clientset.AppsV1().Clusters("").List();
  clientset.AppsV1alpha1().ConfigConstraints().Get("x");
  clientset.AppsV1beta1().ConfigConstraints().Get("x");
  clientset.DataprotectionV1alpha1().BackupPolicies("ns").Get("x");
  clientset.ExtensionsV1alpha1().Addons().Get("x");
  clientset.OperationsV1alpha1().OpsRequests("ns").Get("x");
  clientset.ParametersV1alpha1().ParametersDefinitions().Get("x");
  clientset.WorkloadsV1alpha1().InstanceSets("ns").Get("x");
  clientset.WorkloadsV1().InstanceSets("ns").Get("x");
  EXPECT_THAT(TakeRequestLines(),
              ElementsAre("GET /apis/apps.dorvane.io/v1/clusters",
                          "GET /apis/apps.dorvane.io/v1alpha1/configconstraints/x",
                          "GET /apis/apps.dorvane.io/v1beta1/configconstraints/x",
                          "GET /apis/dataprotection.dorvane.io/v1alpha1/namespaces/ns/backuppolicies/x",
                          "GET /apis/extensions.dorvane.io/v1alpha1/addons/x",
                          "GET /apis/operations.dorvane.io/v1alpha1/namespaces/ns/opsrequests/x",
                          "GET /apis/parameters.dorvane.io/v1alpha1/parametersdefinitions/x",
                          "GET /apis/workloads.dorvane.io/v1alpha1/namespaces/ns/instancesets/x",
                          "GET /apis/workloads.dorvane.io/v1/namespaces/ns/instancesets/x"));
}

// The burst stays at its default here. The limit is checked when the client set is built, so no
// request is needed to see the error.
TEST_F(ClientsetTest, RefusesARateWithoutABurst) {
  EXPECT_THAT(ErrorOf([&] { MakeClientset({.qps = 5}); }),
              StartsWith("burst is required to be greater than 0"));
}

// At 5 per second one admission comes back every 200ms. Two calls at 0s use up the burst and the
// third must wait 200ms. By 100ms half an admission has returned, so the fourth waits 300ms. An
// hour later the store is full again, but holds no more than the burst of 2, so the third call of
// that hour waits 200ms.
TEST(RateLimiter, AdmitsABurstAndThenKeepsTheRate) {
  RateLimiter limiter({.qps = 5, .burst = 2});
  std::vector<Duration> delays;
  for (const Duration elapsed : std::vector<Duration>{0s, 0s, 0s, 100ms, 1h, 1h, 1h}) {
    // Reserve returns the delay and takes the time as an argument, so the test passes through an
    // hour without sleeping.
    delays.push_back(limiter.Reserve(RateLimiter::Clock::time_point(elapsed)));
  }
  EXPECT_THAT(delays, ElementsAre(0s, 0s, 200ms, 300ms, 0s, 0s, 200ms));
  EXPECT_EQ(RateLimiter({}).Reserve({}), 0s);
}

}  // namespace
}  // namespace quarx::client
