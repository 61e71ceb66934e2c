// Requests to the API server by path: authentication, retries, paging, and refusals as Status errors.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "lib/kube/resource.h"
#include "lib/kube/rest_config.h"
#include "lib/net/http.h"
#include "lib/net/url.h"

namespace quarx::net {
class WebSocket;
}

namespace quarx::kube {

// "/api/v1" or "/apis/apps/v1".
std::string GroupVersionPath(const GroupVersion& group_version);

// Throws on an empty object name, as the names of a command line come in, before anything is sent: an empty
// name would ask for the whole collection, or, in a selector, for the objects without the label.
void RequireNames(const Strings& names);

// These throw on a name that would lead to another path, and on an empty object name.
std::string CollectionPath(const GroupVersionResource& resource, std::string_view ns);
std::string ObjectPath(const GroupVersionResource& resource, std::string_view ns, std::string_view name,
                       std::string_view subresource = {});

// Adds the parameter unless its value is empty.
void AddParameter(net::Query& query, std::string key, std::string value);
void AddSelectors(net::Query& query, const std::string& label_selector, const std::string& field_selector);

// Takes the items out of a list. Those of a built-in kind come without kind and apiVersion, and get them.
Array TakeItems(Value& list);

struct RestRequest {
  std::string method = "GET";
  std::string path;
  net::Query query;
  std::string accept = "application/json";
  std::string content_type = "application/json";
  std::string body;
  // Takes an answer of any length as it arrives.
  net::BodySink sink;
  std::stop_token stop;
  // In place of the configuration's.
  std::optional<std::chrono::milliseconds> timeout;
};

// Several threads may use one at once.
class Rest {
 public:
  explicit Rest(RestConfig config);

  const RestConfig& config() const { return config_; }

  // The body of a 2xx answer. A request is repeated when the server asks for that with Retry-After, and
  // once with fresh credentials after a 401.
  std::string Send(const RestRequest& request) const;

  // The same for an answer that must be a JSON object.
  Value SendForObject(const RestRequest& request) const;

  // Hands over the pages of a list or a table, until `limit` items (zero: all) have been asked for.
  void ForEachPage(RestRequest request, int64_t limit, const std::function<void(Value page)>& take) const;

  // `protocols` are in the order of preference.
  std::unique_ptr<net::WebSocket> OpenWebSocket(const RestRequest& request, const Strings& protocols) const;

 private:
  // Credentials, and the connections that were opened with them.
  struct Login;
  using Attempt = std::function<net::Response(const net::HttpClient& http, net::Request request)>;

  std::shared_ptr<const Login> CurrentLogin(const Login* rejected) const;
  net::Request HttpRequest(const RestRequest& request, const Login& login) const;
  net::Response Exchange(const RestRequest& request, const Attempt& attempt) const;

  RestConfig config_;
  mutable std::mutex mutex_;
  mutable std::shared_ptr<const Login> login_;
};

}  // namespace quarx::kube
