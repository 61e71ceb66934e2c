/*
 * Turns calls on Kubernetes objects into HTTP requests, and the answers back into Values. The
 * helpers at the top build what several verbs share, such as the query of a write or the body of a
 * deletion; the methods choose the path and hand the request to Rest. Lists arrive page by page,
 * while watches and logs arrive in pieces through a sink and can be ended by a stop token. Between
 * calls the client's cache holds only the server version, guarded by a mutex.
 */
#include "lib/kube/client.h"

#include <mutex>

#include "lib/base/format.h"
#include "lib/data/json.h"
#include "lib/kube/rest.h"

namespace quarx::kube {
namespace {

using data::GetString;

// 64 MiB, or 67,108,864 bytes.
constexpr size_t kMaxWatchEventSize = size_t{64} << 20;

std::string Flag(bool set, std::string_view text = "true") { return std::string(set ? text : ""); }

// Zero is not the same as unset: tail_lines = 0 gives "0", while no value gives an empty text.
std::string Number(const std::optional<int64_t>& number) { return number ? std::to_string(*number) : ""; }

// The content type keeps the default of RestRequest, which Patch has to replace afterwards.
RestRequest WriteRequest(std::string method, std::string path, const Value& body,
                         const WriteOptions& options) {
  RestRequest request{.method = std::move(method), .path = std::move(path), .body = data::ToJson(body)};
  AddParameter(request.query, "dryRun", Flag(options.dry_run, "All"));
  AddParameter(request.query, "fieldManager", options.field_manager);
  AddParameter(request.query, "fieldValidation", Flag(options.strict, "Strict"));
  return request;
}

// Leaves out the limit, because paging takes it as an argument of its own and DeleteCollection
// adds it separately.
void ApplyListOptions(RestRequest& request, const ListOptions& options) {
  AddSelectors(request.query, options.label_selector, options.field_selector);
  if (options.timeout_seconds <= 0) return;
  AddParameter(request.query, "timeoutSeconds", Number(options.timeout_seconds));
  // The same time bounds both sides: the server through the query, and the connection through the
  // request.
  request.timeout = std::chrono::seconds(options.timeout_seconds);
}

std::string_view PropagationName(Propagation propagation) {
  switch (propagation) {
    case Propagation::kOrphan: return "Orphan";
    case Propagation::kBackground: return "Background";
    case Propagation::kForeground: return "Foreground";
    case Propagation::kDefault: break;
  }
  return {};
}

// The options travel in the body, not in the query as for the other writes. An optional grace
// period lets an explicit 0 be sent, while an unset one leaves the choice to the server.
RestRequest DeleteRequest(std::string path, const DeleteOptions& options) {
  Object body{{"kind", "DeleteOptions"}, {"apiVersion", "v1"}};
  if (options.grace_period_seconds) body["gracePeriodSeconds"] = *options.grace_period_seconds;
  if (options.propagation != Propagation::kDefault) {
    body["propagationPolicy"] = PropagationName(options.propagation);
  }
  if (options.dry_run) body["dryRun"] = data::ToArray({"All"});
  if (!options.uid.empty()) body["preconditions"] = Object{{"uid", options.uid}};
  return {.method = "DELETE", .path = std::move(path), .body = data::ToJson(body)};
}

// Nothing for a bookmark, which tells of no object.
std::optional<WatchEvent> ReadWatchEvent(std::string_view line) {
  Value event = data::ParseJson(line);
  const std::string type = GetString(event, {"type"});
  Value* object = data::Find(event, {"object"});
  if (object == nullptr) throw Error("the server sent a watch event without an object");
  // Here the object is a Status that tells why the watch failed, so it is thrown instead of being
  // handed to the caller as an event.
  if (type == "ERROR") throw StatusError(*object);
  if (type == "ADDED") return WatchEvent{WatchEvent::Type::kAdded, std::move(*object)};
  if (type == "MODIFIED") return WatchEvent{WatchEvent::Type::kModified, std::move(*object)};
  if (type == "DELETED") return WatchEvent{WatchEvent::Type::kDeleted, std::move(*object)};
  return std::nullopt;
}

// Sends a request whose answer may never end, for which a stop is the regular way out.
void Stream(const Rest& rest, const RestRequest& request) {
  try {
    rest.Send(request);
  } catch (const Error& error) {
    // Both conditions are needed: an interruption that this request's token did not ask for is
    // still an error, and so is any other failure that happens to coincide with a stop.
    if (!error.Is<Interrupted>() || !request.stop.stop_requested()) throw;
  }
}

// Backslashes go first, or those added for commas and equals signs would be doubled. As written,
// "a,b=c" becomes "a\,b\=c".
std::string EscapeFieldValue(std::string_view value) {
  return ReplaceAll(ReplaceAll(ReplaceAll(value, "\\", "\\\\"), ",", "\\,"), "=", "\\=");
}

}  // namespace

std::string_view MediaType(PatchType type) {
  switch (type) {
    case PatchType::kJson: return "application/json-patch+json";
    case PatchType::kStrategicMerge: return "application/strategic-merge-patch+json";
    case PatchType::kMerge: break;
  }
  return "application/merge-patch+json";
}

// Lives behind a pointer, so the const method Version can fill it and the header needs no mutex.
struct Client::Cache {
  std::mutex mutex;
  std::optional<ServerVersion> version;
};

Client::Client(RestConfig config)
    : rest_(std::make_unique<Rest>(std::move(config))), cache_(std::make_unique<Cache>()) {}

// Defined here because the header only declares Rest and Cache, and unique_ptr needs the complete
// types to delete them.
Client::~Client() = default;

Value Client::Get(const GroupVersionResource& resource, std::string_view ns, std::string_view name,
                  std::string_view subresource) const {
  return rest_->SendForObject({.path = ObjectPath(resource, ns, name, subresource)});
}

// Only a not-found answer becomes an empty result. Other errors, such as a denied access, pass
// through, so that they are not mistaken for absence.
std::optional<Value> Client::Find(const GroupVersionResource& resource, std::string_view ns,
                                  std::string_view name) const {
  try {
    return Get(resource, ns, name);
  } catch (const Error& error) {
    if (!IsNotFound(error)) throw;
    return std::nullopt;
  }
}

Array Client::List(const GroupVersionResource& resource, std::string_view ns,
                   const ListOptions& options) const {
  Array all;
  ListPages(resource, ns, options, [&](Array items) {
    for (Value& item : items) all.push_back(std::move(item));
  });
  return all;
}

// Each page overwrites the resource version, so the result is that of the last page. An exception
// from `take` leaves through here and ends the listing.
std::string Client::ListPages(const GroupVersionResource& resource, std::string_view ns,
                              const ListOptions& options,
                              const std::function<void(Array items)>& take) const {
  RestRequest request{.path = CollectionPath(resource, ns)};
  ApplyListOptions(request, options);
  std::string resource_version;
  rest_->ForEachPage(request, options.limit, [&](Value page) {
    resource_version = GetString(page, {"metadata", "resourceVersion"});
    take(TakeItems(page));
  });
  return resource_version;
}

// A new object is posted to its collection, with its name only in the body. A subresource belongs
// to an object that exists, so there the path needs metadata.name too.
Value Client::Create(const GroupVersionResource& resource, std::string_view ns, const Value& object,
                     const WriteOptions& options) const {
  std::string path =
      options.subresource.empty()
          ? CollectionPath(resource, ns)
          : ObjectPath(resource, ns, GetString(object, {"metadata", "name"}), options.subresource);
  return rest_->SendForObject(WriteRequest("POST", std::move(path), object, options));
}

// Replaces the whole object, so fields missing from `object` are not kept as they would be with a
// patch. If it carries a metadata.resourceVersion that is out of date, the server answers with a
// conflict.
Value Client::Update(const GroupVersionResource& resource, std::string_view ns, const Value& object,
                     const WriteOptions& options) const {
  std::string path = ObjectPath(resource, ns, GetString(object, {"metadata", "name"}), options.subresource);
  return rest_->SendForObject(WriteRequest("PUT", std::move(path), object, options));
}

Value Client::Patch(const GroupVersionResource& resource, std::string_view ns, std::string_view name,
                    PatchType type, const Value& patch, const WriteOptions& options) const {
  RestRequest request =
      WriteRequest("PATCH", ObjectPath(resource, ns, name, options.subresource), patch, options);
  // The server picks the patch algorithm by this header; the body alone does not tell a merge
  // patch from a strategic one.
  request.content_type = MediaType(type);
  return rest_->SendForObject(request);
}

void Client::Delete(const GroupVersionResource& resource, std::string_view ns, std::string_view name,
                    const DeleteOptions& options) const {
  rest_->SendForObject(DeleteRequest(ObjectPath(resource, ns, name), options));
}

// True means that the server accepted the deletion, which holds for a dry run too; finalizers may
// keep the object for a while. A conflict over options.uid is thrown, not turned into false.
bool Client::DeleteIfExists(const GroupVersionResource& resource, std::string_view ns, std::string_view name,
                            const DeleteOptions& options) const {
  try {
    Delete(resource, ns, name, options);
    return true;
  } catch (const Error& error) {
    if (!IsNotFound(error)) throw;
    return false;
  }
}

// Both sets of options apply to one request: `options` fills the body and `selection` the query.
// With empty selectors it covers the whole collection.
void Client::DeleteCollection(const GroupVersionResource& resource, std::string_view ns,
                              const ListOptions& selection, const DeleteOptions& options) const {
  RestRequest request = DeleteRequest(CollectionPath(resource, ns), options);
  ApplyListOptions(request, selection);
  if (selection.limit > 0) AddParameter(request.query, "limit", Number(selection.limit));
  rest_->SendForObject(request);
}

void Client::Watch(const GroupVersionResource& resource, std::string_view ns, const WatchOptions& options,
                   const std::function<Watching(WatchEvent event)>& handle) const {
  // Two parties can end the watch, the caller's token and `handle`, but a token cannot request a
  // stop itself. This source joins them; if the caller's token has already been stopped, the
  // callback below runs at once.
  std::stop_source stop;
  const std::stop_callback forward(options.stop, [&] { stop.request_stop(); });
  RestRequest request{.path = CollectionPath(resource, ns), .stop = stop.get_token()};
  AddSelectors(request.query, options.label_selector, options.field_selector);
  AddParameter(request.query, "watch", "true");
  AddParameter(request.query, "resourceVersion", options.resource_version);
  if (options.timeout_seconds > 0) {
    AddParameter(request.query, "timeoutSeconds", Number(options.timeout_seconds));
  }

  // Holds the start of an event whose line feed has not come yet. Pieces may break anywhere: after
  // `{"a` and then `":1}` with a line feed and `{`, one event `{"a":1}` has been read and `{`
  // waits here.
  std::string line;
  request.sink = [&](std::string_view piece) {
    // The stop is checked before each line, so events that came in the same piece after a kStop
    // are not handed over. It also keeps the closing call of the sink from reading a remainder
    // once stopped.
    for (size_t end = piece.find('\n'); end != std::string_view::npos && !stop.stop_requested();
         end = piece.find('\n')) {
      const std::string whole = std::exchange(line, {}).append(piece.substr(0, end));
      piece.remove_prefix(end + 1);
      // Blank lines are passed over, which also makes the closing line feed harmless when nothing
      // is left in `line`.
      std::optional<WatchEvent> event = Trim(whole).empty() ? std::nullopt : ReadWatchEvent(whole);
      if (event && handle(std::move(*event)) == Watching::kStop) stop.request_stop();
    }
    line += piece;
    // Bounds what is buffered while no line feed comes.
    if (line.size() > kMaxWatchEventSize) throw Error("the server sent a watch event that is too large");
  };
  Stream(*rest_, request);
  // The last event need not end with a line feed.
  request.sink("\n");
}

// Pieces go straight to `take` without buffering. When options.stop ends a followed log, the
// method returns normally, as Watch does.
void Client::Logs(std::string_view ns, std::string_view pod, const LogOptions& options,
                  const std::function<void(std::string_view piece)>& take) const {
  RestRequest request{.path = ObjectPath(kPods, ns, pod, "log"),
                      .accept = "application/json, */*",
                      .sink = take,
                      .stop = options.stop};
  AddParameter(request.query, "container", options.container);
  AddParameter(request.query, "follow", Flag(options.follow));
  AddParameter(request.query, "previous", Flag(options.previous));
  AddParameter(request.query, "timestamps", Flag(options.timestamps));
  AddParameter(request.query, "sinceSeconds", Number(options.since_seconds));
  AddParameter(request.query, "sinceTime", options.since_time);
  AddParameter(request.query, "tailLines", Number(options.tail_lines));
  AddParameter(request.query, "limitBytes", Number(options.limit_bytes));
  Stream(*rest_, request);
}

std::vector<Event> Client::SearchEvents(const ApiObject& object) const {
  Strings terms;
  const auto require = [&](std::string_view field, const std::string& value) {
    // Empty fields are left out, since a term with an empty value would demand that the event's
    // field be empty. Values are escaped before the join, so its commas remain separators: a Pod
    // db-0 gives "involvedObject.kind=Pod,involvedObject.name=db-0".
    if (!value.empty()) terms.push_back(fmt::format("involvedObject.{}={}", field, EscapeFieldValue(value)));
  };
  require("kind", object.kind);
  require("name", object.metadata.name);
  require("namespace", object.metadata.namespace_);
  require("uid", object.metadata.uid);
  return List<Event>(object.metadata.namespace_, {.field_selector = Join(terms, ",")}, data::kShown);
}

const ServerVersion& Client::Version() const {
  // Held during the request as well, so threads that ask at the same time wait for one answer. If
  // the request throws, the cache stays empty and the next call asks again. Once set, the version
  // is not replaced, so the returned reference holds for the life of the client.
  const std::lock_guard lock(cache_->mutex);
  if (!cache_->version) {
    const Value info = rest_->SendForObject({.path = "/version"});
    cache_->version = {GetString(info, {"major"}), GetString(info, {"minor"}),
                       GetString(info, {"gitVersion"})};
  }
  return *cache_->version;
}

}  // namespace quarx::kube
