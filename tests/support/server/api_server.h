// A Kubernetes API server for tests, kept in memory and reached over HTTPS on loopback.
//
// It serves the common built-in kinds and every kind whose CustomResourceDefinition it holds. It checks
// names, labels, resource versions and unknown fields (of a built-in kind, only at the top and in the
// metadata), but neither applies a schema's defaults nor checks values against it. No controller runs unless
// asked for.
//
// The methods are the test's own door: they are not logged, meet no fault and call no hook, and hooks may
// use them. They name a resource as kubectl does: "clusters", "clusters.apps.dorvane.io" or, to have the
// objects converted, "clusters.v1alpha1.apps.dorvane.io". For a cluster-wide kind the namespace is ignored.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/data/value.h"
#include "tests/support/server/api_request.h"

namespace quarx {

// Called on the request's thread, after the change and before the client is answered.
using ObjectHook = std::function<void(const Value& object)>;
// Sees a request before it is carried out, and may answer it in the server's place.
using RequestHook = std::function<std::optional<HttpResponse>(const ApiRequest& request)>;
// Gives `object`, which still has the apiVersion it was written in, in the form of `version` ("v1alpha1").
using Conversion = std::function<Value(const Value& object, std::string_view version)>;

struct ExecCall {
  std::string pod;
  std::string container;
  Strings command;
  // All that the client sent on standard input. A call with a terminal is answered without waiting for any.
  std::string input;
};

struct ExecResult {
  std::string out;
  std::string err;
  int status = 0;
};

using ExecHandler = std::function<ExecResult(const ExecCall& call)>;

// The newest exec protocol that the server speaks. Servers before Kubernetes 1.30 have only version 4, which
// cannot tell the end of the input.
enum class ExecProtocol { kV4, kV5 };

class ApiServer {
 public:
  // Port 0 takes a free one. The namespaces default, kube-system and kube-public exist from the start.
  explicit ApiServer(int port = 0);
  ~ApiServer();

  const std::string& url() const;
  // A client needs either the token or the client certificate.
  const std::string& token() const;
  const Certificates& certificates() const;
  // The text of a kubeconfig whose cluster, user and context are all named "test".
  std::string Kubeconfig() const;

  // Creates or replaces each object of a YAML stream, with its status and whatever uid and timestamps it
  // has. The namespace defaults to "default" and is created if need be.
  void Apply(std::string_view yaml);
  // The same for one object. Gives it as stored.
  Value Put(Value object);
  // Applies a merge patch, written in YAML, which may reach the status too.
  void Patch(std::string_view resource, std::string_view name, std::string_view patch,
             std::string_view namespace_ = "default");
  // Removes an object whatever its finalizers.
  void Remove(std::string_view resource, std::string_view name, std::string_view namespace_ = "default");

  // Null when there is no such object.
  Value Get(std::string_view resource, std::string_view name, std::string_view namespace_ = "default") const;
  // Of all namespaces, sorted by namespace and name.
  std::vector<Value> List(std::string_view resource) const;
  Strings Names(std::string_view resource) const;

  // What /version reports, such as "v1.24.0".
  void SetVersion(std::string_view git_version);
  // The log of one container or, with an empty `container`, of all that have none of their own.
  void SetLog(std::string_view pod, std::string_view container, std::string_view text);
  // From now on workloads, jobs, pods, claims and load balancers, those already there too, are ready at once.
  void RunControllers();

  // Hooks take the plain plural. OnWrite follows a client's create, update or patch.
  void OnWrite(std::string_view resource, ObjectHook hook);
  void OnDelete(std::string_view resource, ObjectHook hook);
  void OnRequest(RequestFilter filter, RequestHook hook);
  // Without one, only the apiVersion differs between the versions of an object.
  void OnConvert(std::string_view resource, Conversion conversion);
  // Plays the commands that clients run in pods.
  void OnExec(ExecHandler handler, ExecProtocol newest = ExecProtocol::kV5);

  // Requests are counted from this call on.
  void Inject(RequestFilter filter, Fault fault, Turns turns = {});
  // Takes a right away: such requests get status 403, and access reviews say no.
  void Forbid(RequestFilter filter);
  // Undoes every Inject and Forbid.
  void ClearFaults();

  // In the order of arrival, refused ones included.
  std::vector<ApiRequest> Requests(const RequestFilter& filter = {}) const;
  // The summaries of the requests that asked for a change: {"create secrets s1", "patch clusters c1"}.
  Strings Writes() const;
  void ClearRequests();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace quarx
