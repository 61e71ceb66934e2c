/*
 * Gives a test direct access to an in-memory Kubernetes API server: it can seed and read objects,
 * script faults and hooks, and look at what clients asked for. State adds an HTTP server to the
 * dispatcher, whose store, script and request log the methods share with the request handling.
 * Methods that touch these take the store's lock first, because requests are answered on other
 * threads. Put and Patch both write through State::Save, which fills in defaults and validates
 * before it stores. Some methods call others while they hold the lock, so one thread must be able
 * to take it more than once.
 */
#include "tests/support/server/api_server.h"

#include "lib/base/encoding.h"
#include "lib/data/patch.h"
#include "lib/data/yaml.h"
#include "tests/support/server/admission.h"
#include "tests/support/server/controllers.h"
#include "tests/support/server/dispatcher.h"

namespace quarx {
namespace {

using apiserver::NameOf;
using apiserver::NamespaceOf;
using apiserver::ResourceRef;
using apiserver::StoredObject;

// The placeholders take, in this order, the URL, the authority's PEM text in base64 and the token.
// The text is a format string, so a literal brace added here must be doubled.
constexpr std::string_view kKubeconfig = R"(apiVersion: v1
kind: Config
current-context: test
clusters:
- name: test
  cluster:
    server: {}
    certificate-authority-data: {}
contexts:
- name: test
  context:
    cluster: test
    user: test
users:
- name: test
  user:
    token: "{}"
)";

// Only what identifies the namespace. Its finalizers, phase and name label come from ApplyDefaults
// when it is saved.
Value NamespaceObject(std::string_view name) {
  Value object = Object{{"apiVersion", "v1"}, {"kind", "Namespace"}};
  data::Set(object, {"metadata", "name"}, Value(name));
  return object;
}

// Hooks are copied whenever they are called, and the copies must share whatever the hook keeps.
template <class Result, class Argument>
std::function<Result(Argument)> Shared(std::function<Result(Argument)> hook) {
  // Copying a std::function copies its target too. A mutable lambda that counts its calls would
  // otherwise count in each copy apart; here the copies hold one pointer to the same hook.
  return [shared = std::make_shared<decltype(hook)>(std::move(hook))](Argument argument) {
    return (*shared)(argument);
  };
}

}  // namespace

// The HTTP callback captures `this`, so a State must stay at one address; ApiServer holds it by
// pointer for its whole life. The base class and `certificates` are built before `http`, whose
// initializer reads them.
struct ApiServer::State : apiserver::Dispatcher {
  explicit State(int port)
      : http([this](const HttpRequest& request) { return Answer(request); }, {certificates, port}) {}

  // Replaces the stored object of the same namespace and name, or creates it. The namespace must
  // be settled before the call, since it is part of the lookup.
  StoredObject Save(const apiserver::Resource& resource, Value object) {
    const StoredObject stored = store.Find(resource, NamespaceOf(object), NameOf(object));
    // The old object is viewed in the version of `resource`, so that ApplyDefaults compares two
    // objects of the same form when it decides on a new generation. Null means that the object is
    // new.
    const Value previous = stored ? store.View(resource, *stored) : nullptr;
    apiserver::ApplyDefaults(resource, object, previous);
    // A test may change what a client may not.
    apiserver::Validate(resource, object, nullptr);
    return store.Save(resource, std::move(object));
  }

  // A name with a version asks for that version.
  Value Show(std::string_view name, const apiserver::Resource& resource, const Value& object) const {
    // "clusters" and "clusters.apps.dorvane.io" give the object as stored, in the version it was
    // written in. Any other name that found the resource goes through the store's conversion.
    return name == resource.plural || name == resource.FullName() ? object : store.View(resource, object);
  }

  const Certificates certificates = MakeCertificates();
  // Last, so that it stops before the rest is destroyed.
  HttpServer http;
};

ApiServer::ApiServer(int port) : state_(std::make_unique<State>(port)) {
  for (const std::string_view name : {"default", "kube-system", "kube-public"}) Put(NamespaceObject(name));
}

// Defined here because the destructor of the unique_ptr needs the complete State, which the header
// only declares.
ApiServer::~ApiServer() = default;

const std::string& ApiServer::url() const { return state_->http.url(); }

const std::string& ApiServer::token() const { return state_->token; }

const Certificates& ApiServer::certificates() const { return state_->certificates; }

std::string ApiServer::Kubeconfig() const {
  return fmt::format(kKubeconfig, url(), Base64Encode(certificates().authority), token());
}

void ApiServer::Apply(std::string_view yaml) {
  // The lock is taken for each object, not for the whole stream, so a request may be answered
  // between two documents. They are stored in their order: a definition has to come before the
  // objects of its kind, and an exception leaves the earlier ones in place.
  for (Value& object : data::ParseYamlDocuments(yaml)) Put(std::move(object));
}

Value ApiServer::Put(Value object) {
  // Held to the end, so that no client sees the object before its namespace exists or before it
  // has been made ready.
  const auto guard = state_->store.Lock();
  const ResourceRef resource = ResourceOf(state_->store, object);
  if (resource->namespaced) {
    if (NamespaceOf(object).empty()) data::Set(object, {"metadata", "namespace"}, "default");
    // The nested call ends there: a Namespace is cluster-wide and takes the other branch.
    if (Get("namespaces", NamespaceOf(object)).is_null()) Put(NamespaceObject(NamespaceOf(object)));
  } else {
    // A namespace left on a cluster-wide object would become part of the key that Save looks up.
    data::Remove(object, {"metadata", "namespace"});
  }
  const StoredObject stored = state_->Save(*resource, std::move(object));
  if (state_->script.controllers) MakeReady(state_->store, *resource, *stored);
  return *stored;
}

void ApiServer::Patch(std::string_view resource, std::string_view name, std::string_view patch,
                      std::string_view namespace_) {
  const auto guard = state_->store.Lock();
  const ResourceRef named = state_->store.ResourceNamed(resource);
  // The patch is applied to the form that the name asks for, so its fields must be those of that
  // version.
  Value object = state_->Show(resource, *named, *state_->store.Require(*named, namespace_, name));
  // With a plain name the object keeps the apiVersion it was stored in, which need not be that of
  // `named`. It is saved under its own version.
  const ResourceRef version = ResourceOf(state_->store, object);
  // ApplyDefaults keeps a generation that it finds. Without one it counts from the previous
  // object: from 3, a patch of the spec gives 4 and a patch of only the status leaves 3.
  data::Remove(object, {"metadata", "generation"});
  state_->Save(*version, data::ApplyMergePatch(std::move(object), data::ParseYaml(patch)));
}

void ApiServer::Remove(std::string_view resource, std::string_view name, std::string_view namespace_) {
  const auto guard = state_->store.Lock();
  const ResourceRef named = state_->store.ResourceNamed(resource);
  // The result of Require is used unchecked, so the object has to exist, whereas Get answers null
  // for a missing one.
  state_->store.Erase(*named, *state_->store.Require(*named, namespace_, name));
}

Value ApiServer::Get(std::string_view resource, std::string_view name, std::string_view namespace_) const {
  const auto guard = state_->store.Lock();
  const ResourceRef named = state_->store.ResourceNamed(resource);
  const StoredObject object = state_->store.Find(*named, namespace_, name);
  return object ? state_->Show(resource, *named, *object) : nullptr;
}

std::vector<Value> ApiServer::List(std::string_view resource) const {
  const auto guard = state_->store.Lock();
  const ResourceRef named = state_->store.ResourceNamed(resource);
  std::vector<Value> objects;
  for (const auto& [key, object] : state_->store.ObjectsOf(*named)) {
    objects.push_back(state_->Show(resource, *named, *object));
  }
  return objects;
}

// Takes no lock itself: List does, and the loop works on the values it returned.
Strings ApiServer::Names(std::string_view resource) const {
  Strings names;
  for (const Value& object : List(resource)) names.push_back(NameOf(object));
  return names;
}

void ApiServer::SetVersion(std::string_view git_version) {
  const auto guard = state_->store.Lock();
  state_->script.git_version = git_version;
}

void ApiServer::SetLog(std::string_view pod, std::string_view container, std::string_view text) {
  const auto guard = state_->store.Lock();
  // The pod "web" with container "app" has the key "web/app"; with no container the key is "web/".
  // A second call for the same key replaces the text.
  state_->script.logs[fmt::format("{}/{}", pod, container)] = text;
}

void ApiServer::RunControllers() {
  const auto guard = state_->store.Lock();
  // Set under the same lock as the loop below, so an object is either among those already stored
  // or is written after the flag is on.
  state_->script.controllers = true;
  for (const ResourceRef& resource : state_->store.resources()) {
    // A copy, because MakeReady saves into the store, and for a Deployment also saves a
    // ReplicaSet, while this loop runs.
    const apiserver::Store::Objects objects = state_->store.ObjectsOf(*resource);
    for (const auto& [key, object] : objects) MakeReady(state_->store, *resource, *object);
  }
}

void ApiServer::OnWrite(std::string_view resource, ObjectHook hook) {
  const auto guard = state_->store.Lock();
  // Hooks for one resource add up in the order they were set, whereas OnConvert and OnExec replace
  // what was there.
  state_->script.write_hooks[std::string(resource)].push_back(Shared(std::move(hook)));
}

void ApiServer::OnDelete(std::string_view resource, ObjectHook hook) {
  const auto guard = state_->store.Lock();
  state_->script.delete_hooks[std::string(resource)].push_back(Shared(std::move(hook)));
}

void ApiServer::OnRequest(RequestFilter filter, RequestHook hook) {
  const auto guard = state_->store.Lock();
  state_->script.request_hooks.emplace_back(std::move(filter), Shared(std::move(hook)));
}

void ApiServer::OnConvert(std::string_view resource, Conversion conversion) {
  const auto guard = state_->store.Lock();
  state_->store.conversions[std::string(resource)] = std::move(conversion);
}

void ApiServer::OnExec(ExecHandler handler, ExecProtocol newest) {
  const auto guard = state_->store.Lock();
  state_->script.exec = Shared(std::move(handler));
  state_->script.exec_protocol = newest;
}

void ApiServer::Inject(RequestFilter filter, Fault fault, Turns turns) {
  const auto guard = state_->store.Lock();
  state_->script.faults.push_back({std::move(filter), std::move(fault), turns});
}

void ApiServer::Forbid(RequestFilter filter) {
  const auto guard = state_->store.Lock();
  state_->script.forbidden.push_back(std::move(filter));
}

// Hooks, logs, conversions and the exec handler stay in place.
void ApiServer::ClearFaults() {
  const auto guard = state_->store.Lock();
  state_->script.faults.clear();
  state_->script.forbidden.clear();
}

// Gives copies, so a test can go through them while clients add to the log.
std::vector<ApiRequest> ApiServer::Requests(const RequestFilter& filter) const {
  const auto guard = state_->store.Lock();
  std::vector<ApiRequest> requests;
  for (const ApiRequest& request : state_->log) {
    if (filter.Matches(request)) requests.push_back(request);
  }
  return requests;
}

Strings ApiServer::Writes() const {
  Strings summaries;
  for (const ApiRequest& request : Requests()) {
    if (request.IsWrite()) summaries.push_back(request.Summary());
  }
  return summaries;
}

void ApiServer::ClearRequests() {
  const auto guard = state_->store.Lock();
  state_->log.clear();
}

}  // namespace quarx
