/*
 * Answers one request to the API server, from parsing to the final response. Answer has Admit log
 * the request and pick a fault; Serve then checks the token and the access rules, runs the request
 * hooks, has Route find the resource and the verb, and runs the object hooks on what was written.
 * An Error thrown within Serve becomes a status response. The stages that read the store or the
 * script lock for themselves, while whatever Route calls runs under the guard that Route holds.
 */
#include "tests/support/server/dispatcher.h"

#include <algorithm>

#include "lib/base/encoding.h"
#include "tests/support/server/controllers.h"
#include "tests/support/server/discovery.h"
#include "tests/support/server/pods.h"
#include "tests/support/server/reads.h"
#include "tests/support/server/status.h"

namespace quarx::apiserver {
namespace {

// A request without a resource is described by its path. Otherwise the message names the resource,
// and its scope follows from whether the request has a namespace.
Error Forbidden(const ApiRequest& request) {
  if (request.resource.empty()) {
    return StatusError(
        403, fmt::format(R"(forbidden: User "{}" cannot get path "{}")", Dispatcher::kUser, request.path),
        Object());
  }
  // A create is refused before its body is read.
  const std::string name = request.verb == "create" ? "" : request.name;
  const std::string subject =
      Qualified(request.resource, request.group) + (name.empty() ? "" : " \"" + name + "\"");
  const std::string scope = request.namespace_.empty()
                                ? "at the cluster scope"
                                : fmt::format(R"(in the namespace "{}")", request.namespace_);
  return StatusError(
      403,
      fmt::format(R"({} is forbidden: User "{}" cannot {} resource "{}" in API group "{}" {})", subject,
                  Dispatcher::kUser, request.verb, request.ResourcePath(), request.group, scope),
      StatusDetails(name, request.group, request.resource));
}

Error UsualError(int code) { return StatusError(code, std::string(UsualMessage(code)), Object()); }

// Only lists and watches reach across namespaces.
bool FitsScope(const Resource& resource, const ApiRequest& request) {
  // A get of a namespaced resource without a namespace fails here, and so does a request that puts
  // a namespace on a cluster-wide resource.
  if (!request.namespace_.empty()) return resource.namespaced;
  return !resource.namespaced || request.verb == "list" || request.verb == "watch";
}

}  // namespace

std::string Dispatcher::NewToken() { return HexEncode(RandomBytes(16)); }

// A fault that takes effect lets the request run its course first, so the store may change
// although the proper answer never arrives whole. Any other fault is returned before the token is
// even checked.
HttpResponse Dispatcher::Answer(const HttpRequest& http) {
  const ApiRequest request = ParseApiRequest(http);
  const std::optional<Fault> fault = Admit(request);
  if (fault && !fault->takes_effect) return fault->response;
  HttpResponse response;
  try {
    response = Serve(request);
  } catch (const Error& error) {
    response = StatusResponse(error);
  }
  if (!fault) return response;
  // A cut breaks off the proper answer; any other fault takes its place.
  if (fault->response.delivery == Delivery::kCut) {
    response.delivery = Delivery::kCut;
    return response;
  }
  return fault->response;
}

std::optional<Fault> Dispatcher::Admit(const ApiRequest& request) {
  const Store::Guard guard = store.Lock();
  log.push_back(request);
  std::optional<Fault> met;
  for (InjectedFault& injected : script.faults) {
    if (!injected.filter.Matches(request)) continue;
    // Every matching fault counts the request, even when an earlier one has been met. With
    // turns.first 2 and turns.count 1, the first match gives turn -1, the second gives 0 and meets
    // the fault, and the third gives 1, which is too late.
    const int turn = ++injected.seen - injected.turns.first;
    if (!met && turn >= 0 && turn < injected.turns.count) met = injected.fault;
  }
  return met;
}

HttpResponse Dispatcher::Serve(const ApiRequest& request) {
  // A certificate that the authority signed stands in for the token.
  if (!request.certified && request.Header("Authorization") != "Bearer " + token) {
    throw StatusError(401, "Unauthorized");
  }
  if (!Allows(request)) throw Forbidden(request);
  if (std::optional<HttpResponse> response = RunRequestHooks(request)) return std::move(*response);
  Outcome outcome = Route(request);
  RunObjectHooks(request, outcome.objects);
  return std::move(outcome.response);
}

// Everybody may use discovery and access reviews, unless a filter names their path.
bool Dispatcher::Allows(const ApiRequest& request) const {
  // ReviewAccess comes here while Route still holds its guard, so the lock must let its own thread
  // in again.
  const Store::Guard guard = store.Lock();
  const bool open = request.resource.empty() || request.resource == "selfsubjectaccessreviews";
  return std::ranges::none_of(script.forbidden, [&](const RequestFilter& filter) {
    return filter.Matches(request) && (!open || !filter.path.empty());
  });
}

std::optional<HttpResponse> Dispatcher::RunRequestHooks(const ApiRequest& request) {
  Store::Guard guard = store.Lock();
  // The copy lets the hooks run after the lock is released, even if the script changes meanwhile.
  const auto hooks = script.request_hooks;
  guard.unlock();
  for (const auto& [filter, hook] : hooks) {
    if (!filter.Matches(request)) continue;
    if (std::optional<HttpResponse> response = hook(request)) return response;
  }
  return std::nullopt;
}

Outcome Dispatcher::Route(const ApiRequest& request) {
  const Store::Guard guard = store.Lock();
  if (request.resource.empty()) return {Describe(request)};
  const auto in_version = [&](const Resource& resource) {
    return resource.group == request.group && resource.version == request.version;
  };
  const ResourceRef resource = store.FindResource(
      [&](const Resource& known) { return known.plural == request.resource && in_version(known); });
  if (!resource) return {PageNotFound()};
  if (!FitsScope(*resource, request)) throw UsualError(404);

  if (resource->IsBuiltIn("SelfSubjectAccessReview")) return {ReviewAccess(request)};
  // This has to come before the check below, which lets only status through and would answer log
  // and exec with not found.
  if (resource->IsBuiltIn("Pod") && (request.subresource == "log" || request.subresource == "exec")) {
    return {ReachPod(*resource, request)};
  }
  if (!request.subresource.empty() && (request.subresource != "status" || !resource->has_status)) {
    throw NotFound(*resource, request.name);
  }
  if (request.verb == "get") return {GetObject(store, *resource, request)};
  if (request.verb == "list") return {ListObjects(store, *resource, request)};
  if (request.verb == "watch") return {WatchObjects(store, resource, request)};
  return Write(*resource, request);
}

HttpResponse Dispatcher::Describe(const ApiRequest& request) const {
  if (TrimRight(request.path, "/") == "/version") return DescribeVersion(script.git_version);
  return request.path.starts_with("/openapi/") ? DescribeSchemas(store, request)
                                               : DescribeApi(store, request);
}

HttpResponse Dispatcher::ReviewAccess(const ApiRequest& request) const {
  if (request.verb != "create") throw UsualError(405);
  const Value& spec = data::Get(request.document, {"spec"});
  const StringMap attributes = data::GetStringMap(spec, {"resourceAttributes"});
  // The question becomes a request of its own and goes through Allows, so the verdict comes from
  // the same filters that refuse real requests.
  const ApiRequest asked{.verb = ValueOf(attributes, "verb"),
                         .resource = ValueOf(attributes, "resource"),
                         .name = ValueOf(attributes, "name"),
                         .subresource = ValueOf(attributes, "subresource")};
  Value review = Object{{"kind", "SelfSubjectAccessReview"}, {"apiVersion", "authorization.k8s.io/v1"}};
  data::Set(review, {"metadata", "creationTimestamp"}, nullptr);
  data::Set(review, {"spec"}, spec);
  data::Set(review, {"status", "allowed"}, Allows(asked));
  return JsonResponse(review, 201);
}

HttpResponse Dispatcher::ReachPod(const Resource& pods, const ApiRequest& request) const {
  const std::string container =
      ChooseContainer(*store.Require(pods, request.namespace_, request.name), request);
  if (request.subresource == "exec") {
    if (!script.exec) {
      throw StatusError(400, fmt::format("pod {} does not have a host assigned", request.name));
    }
    return ExecResponse(request, container, script.exec, script.exec_protocol);
  }
  // A log under "web/app" wins over one under "web/", which serves the pod's other containers.
  // With neither, the log is empty.
  const std::string shared = request.name + "/";
  return LogResponse(
      ValueOf(script.logs, script.logs.contains(shared + container) ? shared + container : shared), request);
}

Outcome Dispatcher::Write(const Resource& resource, const ApiRequest& request) {
  // Route has already dealt with get, list and watch, so the table holds the verbs that change
  // objects.
  const Map<decltype(&CreateObject)> verbs = {{"create", CreateObject},
                                              {"update", UpdateObject},
                                              {"patch", PatchObject},
                                              {"delete", DeleteObject},
                                              {"deletecollection", DeleteCollection}};
  Outcome outcome = verbs.at(request.verb)(store, resource, request);
  // The follow-up runs under Route's lock, so other requests see the objects only after it. A
  // write to a subresource triggers none.
  if (script.controllers && request.subresource.empty()) {
    const auto follow_up = request.method == "DELETE" ? CleanUpAfter : MakeReady;
    for (const StoredObject& object : outcome.objects) follow_up(store, resource, *object);
  }
  return outcome;
}

void Dispatcher::RunObjectHooks(const ApiRequest& request, const std::vector<StoredObject>& objects) {
  Store::Guard guard = store.Lock();
  // Indexing adds an empty list for a resource without hooks, so even this lookup alters the
  // script and needs the lock. Reads come here too, but bring no objects.
  const auto hooks =
      (request.method == "DELETE" ? script.delete_hooks : script.write_hooks)[request.resource];
  guard.unlock();
  for (const StoredObject& object : objects) {
    for (const ObjectHook& hook : hooks) hook(*object);
  }
}

}  // namespace quarx::apiserver
