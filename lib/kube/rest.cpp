/*
 * Addresses the API server and carries out requests to it. The path functions join checked
 * segments, while requests for text, objects, pages and WebSockets all pass through Exchange,
 * which makes the attempts and decides whether to renew the login, wait or throw. A login is a set
 * of credentials with an HTTP client built from them; threads share it under a mutex, and it is
 * replaced as a whole. Answers that should be objects are parsed, and a Status of failure becomes
 * an error even if HTTP reported success.
 */
#include "lib/kube/rest.h"

#include <algorithm>

#include "lib/base/format.h"
#include "lib/base/signals.h"
#include "lib/data/json.h"
#include "lib/kube/credentials.h"
#include "lib/kube/status.h"
#include "lib/net/websocket.h"

namespace quarx::kube {
namespace {

constexpr int64_t kPageSize = 500;
constexpr int kMaxRetries = 10;
// Bounds a single wait. With kMaxRetries, the waits of one request add up to ten minutes at most.
constexpr uint64_t kMaxRetryAfterSeconds = 60;
constexpr size_t kMaxQuotedAnswer = 200;

// Makes one step of a path. A slash would split the name into two steps, and "." or ".." would
// lead to another place, so such names are refused before the rest is escaped.
std::string Segment(std::string_view what, std::string_view name) {
  const auto invalid = [&](std::string_view fault) {
    return Error("invalid {} {}: [may not {}]", what, Quote(name), fault);
  };
  if (name == "." || name == "..") throw invalid(fmt::format("be '{}'", name));
  if (const size_t at = name.find_first_of("/%"); at != std::string_view::npos) {
    throw invalid(fmt::format("contain '{}'", name[at]));
  }
  return "/" + net::PathEscape(name);
}

// Gives a delay just for status 429 or from 500 up, and only if Retry-After is a plain number of
// seconds. A 503 with "120" waits 60 seconds; one without the header is not repeated.
std::optional<std::chrono::seconds> RetryDelay(const net::Response& response) {
  if (response.status != 429 && response.status < 500) return std::nullopt;
  const std::optional<uint64_t> seconds = ParseUint(response.Header("Retry-After"));
  if (!seconds) return std::nullopt;
  return std::chrono::seconds(std::min(*seconds, kMaxRetryAfterSeconds));
}

// Attaches the description as an UnexpectedObject too, so that callers can recognize the failure
// by type instead of by its text.
Error UnexpectedAnswer(const std::string& description) {
  return Error("unexpected response: {}", description).With(UnexpectedObject{description});
}

Value ParseObject(std::string_view body) {
  // Only what is plainly not JSON is quoted: a damaged object could be a Secret.
  if (!TrimLeft(body).starts_with('{')) throw UnexpectedAnswer(Quote(Trim(body.substr(0, kMaxQuotedAnswer))));
  try {
    return data::ParseJson(body);
  } catch (const Error& error) {
    throw UnexpectedAnswer("malformed JSON: " + error.message());
  }
}

// What the exchange gives; a connection that fails is the API server's.
template <class Exchange>
net::Response Reaching(Exchange&& exchange) {
  try {
    return exchange();
  } catch (const Error& error) {
    // Errors of other kinds pass through unchanged.
    if (error.Own<net::ConnectionFailure>() == nullptr) throw;
    throw ServerUnreachableError(error);
  }
}

}  // namespace

// "v1" of the core group gives "/api/v1", and "v1" of apps gives "/apis/apps/v1".
std::string GroupVersionPath(const GroupVersion& group_version) {
  const std::string root =
      group_version.group.empty() ? "/api" : "/apis" + Segment("group", group_version.group);
  return root + Segment("version", group_version.version);
}

// Deployments in the namespace web give "/apis/apps/v1/namespaces/web/deployments". An empty
// namespace leaves that part out, which addresses cluster-wide kinds, or a namespaced kind across
// all namespaces.
std::string CollectionPath(const GroupVersionResource& resource, std::string_view ns) {
  std::string path = GroupVersionPath({resource.group, resource.version});
  if (!ns.empty()) path += "/namespaces" + Segment("namespace", ns);
  return path + Segment("resource", resource.resource);
}

// With an empty name a path would end at the collection, and a request meant for one object could
// address them all.
void RequireNames(const Strings& names) {
  if (std::ranges::any_of(names, &std::string::empty)) throw Error("resource name may not be empty");
}

std::string ObjectPath(const GroupVersionResource& resource, std::string_view ns, std::string_view name,
                       std::string_view subresource) {
  RequireNames({std::string(name)});
  std::string path = CollectionPath(resource, ns) + Segment("resource name", name);
  if (subresource.empty()) return path;
  // Splits first, because Segment refuses slashes: "proxy/metrics" becomes two steps that are
  // checked one by one.
  for (const std::string& step : Split(subresource, "/")) path += Segment("subresource", step);
  return path;
}

// Leaves out a parameter without a value, so callers can pass options that are not set.
void AddParameter(net::Query& query, std::string key, std::string value) {
  if (!value.empty()) query.emplace_back(std::move(key), std::move(value));
}

void AddSelectors(net::Query& query, const std::string& label_selector, const std::string& field_selector) {
  AddParameter(query, "labelSelector", label_selector);
  AddParameter(query, "fieldSelector", field_selector);
}

// Moves the items out of the list, which the caller should not read them from afterwards.
Array TakeItems(Value& list) {
  const std::string list_kind = data::GetString(list, {"kind"});
  Value* found = data::Find(list, {"items"});
  if (found == nullptr || !found->is_array()) {
    // A list without items, or with null in their place, counts as empty as long as its kind ends
    // in "List".
    if (list_kind.ends_with("List")) return {};
    throw UnexpectedAnswer(fmt::format("an object of kind {} where a list was asked for", Quote(list_kind)));
  }
  const std::string api_version = data::GetString(list, {"apiVersion"});
  Array items = std::move(found->get_array());
  for (Value& item : items) {
    if (!item.is_object()) throw UnexpectedAnswer("a list with an item that is not an object");
    // Items of a typed list usually come without these two keys. emplace leaves a key alone that
    // is already there; otherwise an item of a "PodList" gets the kind "Pod".
    item.get_object().emplace("apiVersion", api_version);
    item.get_object().emplace("kind", TrimSuffix(list_kind, "List"));
  }
  return items;
}

// Keeps credentials and client together because the client certificate is part of the client's TLS
// options: new credentials need a new client.
struct Rest::Login {
  Login(Credentials obtained, net::TransportOptions transport)
      : credentials(std::move(obtained)), http(WithCertificate(std::move(transport))) {}

  net::TransportOptions WithCertificate(net::TransportOptions transport) const {
    transport.tls.client_certificate = credentials.client_certificate;
    transport.tls.client_key = credentials.client_key;
    return transport;
  }

  // Has to be declared before http, whose initializer reads the credentials through
  // WithCertificate; members are initialized in this order.
  Credentials credentials;
  net::HttpClient http;
};

Rest::Rest(RestConfig config) : config_(std::move(config)) {
  if (config_.exec) CheckPluginVersion(*config_.exec);
}

// Threads that were all refused with the same login renew it only once.
std::shared_ptr<const Rest::Login> Rest::CurrentLogin(const Login* rejected) const {
  // Held while credentials are obtained, so other threads wait here and then find the new login.
  // One that comes with an older rejected login sees that login_ differs from it and takes the
  // newer one.
  const std::lock_guard lock(mutex_);
  // Credentials without an expiry count as lasting forever. A null `rejected` accepts whatever
  // login is present and unexpired.
  if (login_ && login_.get() != rejected && Now() < login_->credentials.expiry.value_or(Time::max())) {
    return login_;
  }
  try {
    login_ = std::make_shared<const Login>(ObtainCredentials(config_), config_.transport);
  } catch (const Error& error) {
    const Error failure = error.Wrap("getting credentials");
    // A failure to get credentials is reported in the same way as a server that cannot be reached,
    // with a ConnectionFailure attached.
    throw ServerUnreachableError(Error(failure).With(net::ConnectionFailure{.detail = failure.message()}));
  }
  return login_;
}

// Called anew for each attempt, since the Authorization header depends on the login in use.
net::Request Rest::HttpRequest(const RestRequest& request, const Login& login) const {
  net::Request http{.method = request.method,
                    .url = config_.server + request.path,
                    .headers = config_.impersonation,
                    .body = request.body,
                    .timeout = request.timeout.value_or(config_.TimeLimit()),
                    .sink = request.sink,
                    .stop = request.stop};
  if (!request.query.empty()) http.url += "?" + net::EncodeQuery(request.query);
  // What goes to a sink, such as a log that is being followed, may be of any length.
  if (request.sink) http.max_body_size = SIZE_MAX;
  http.headers.emplace_back("Accept", request.accept);
  if (!request.body.empty()) http.headers.emplace_back("Content-Type", request.content_type);
  const std::string& authorization = login.credentials.authorization;
  if (!authorization.empty()) http.headers.emplace_back("Authorization", authorization);
  return http;
}

// Repeats the attempt until it succeeds or neither a new login nor a wait applies. The shared
// pointer keeps the login and its client alive even if another thread replaces it meanwhile.
net::Response Rest::Exchange(const RestRequest& request, const Attempt& attempt) const {
  std::shared_ptr<const Login> login = CurrentLogin(nullptr);
  bool may_renew = CanRenewCredentials(config_);
  // With a deadline set, no time is spent on waiting for another try.
  int retries_left = config_.deadline ? 0 : kMaxRetries;
  while (true) {
    net::Response response = Reaching([&] { return attempt(login->http, HttpRequest(request, *login)); });
    // 101 is the success of a WebSocket handshake and lies outside the range of ok().
    if (response.ok() || response.status == 101) return response;
    // The exchange allows one renewal per request. A second 401 goes on to RetryDelay, which gives
    // nothing for that status, and so it throws.
    if (response.status == 401 && std::exchange(may_renew, false)) {
      login = CurrentLogin(login.get());
    } else if (const auto delay = RetryDelay(response); delay && retries_left-- > 0) {
      Sleep(*delay);
    } else {
      throw ResponseError(response.status, response.Header("Content-Type"), response.body);
    }
  }
}

std::string Rest::Send(const RestRequest& request) const {
  return Exchange(request,
                  [](const net::HttpClient& http, const net::Request& sent) { return http.Send(sent); })
      .body;
}

Value Rest::SendForObject(const RestRequest& request) const {
  Value object = ParseObject(Send(request));
  // The server can send a Status with a successful HTTP code, so the body is checked too. A Status
  // that does not report failure is returned like other objects.
  if (data::GetString(object, {"kind"}) == "Status" && data::GetString(object, {"status"}) == "Failure") {
    throw StatusError(object);
  }
  return object;
}

// Hands over each page before asking for the next. A limit of zero or less means no limit.
void Rest::ForEachPage(RestRequest request, int64_t limit,
                       const std::function<void(Value page)>& take) const {
  const net::Query selection = request.query;
  int64_t wanted = limit > 0 ? limit : INT64_MAX;
  std::string token;
  do {
    // Starts again from the caller's query, because AddParameter appends: otherwise the limit and
    // token of earlier pages would pile up.
    request.query = selection;
    // With a limit of 1200, full pages are asked for as 500, 500 and 200.
    AddParameter(request.query, "limit", std::to_string(std::min(wanted, kPageSize)));
    AddParameter(request.query, "continue", token);
    Value page = SendForObject(request);
    const std::string previous = std::exchange(token, data::GetString(page, {"metadata", "continue"}));
    // The same token twice in a row would fetch the same page without end.
    if (!token.empty() && token == previous) {
      throw UnexpectedAnswer("a list that never advances to its next page");
    }
    // Counted before the page is moved away. Lists carry items and tables carry rows, and a
    // missing one counts as zero. A server that sends more than was asked for makes this negative,
    // which ends the loop; the page is still passed on whole.
    wanted -= std::ssize(data::GetArray(page, {"items"})) + std::ssize(data::GetArray(page, {"rows"}));
    take(std::move(page));
  } while (!token.empty() && wanted > 0);
}

std::unique_ptr<net::WebSocket> Rest::OpenWebSocket(const RestRequest& request,
                                                    const Strings& protocols) const {
  std::unique_ptr<net::WebSocket> socket;
  // The attempt takes its request by value to add the header. If Exchange tries again, the socket
  // of the refused attempt is replaced.
  const net::Response response = Exchange(request, [&](const net::HttpClient& http, net::Request upgrade) {
    upgrade.headers.emplace_back("Sec-WebSocket-Protocol", Join(protocols, ", "));
    socket = std::make_unique<net::WebSocket>(std::move(upgrade), http.options());
    return socket->handshake();
  });
  // Exchange returns only on 101 or an ok status, and the latter means that the server answered
  // without switching protocols.
  if (response.ok()) throw UnexpectedAnswer(response.StatusLine() + " to a request for a WebSocket");
  return socket;
}

}  // namespace quarx::kube
