// HTTP and HTTPS. Nothing is initialised before the first request.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quarx::net {

// The kind of an error that left a request without a complete answer.
struct ConnectionFailure {
  // kBroken: there was no route, or the exchange was cut off.
  enum class Cause { kRefused, kTimeout, kBroken, kOther };

  Cause cause = Cause::kOther;
  // "host" or "host:port", as in the request's address.
  std::string host;
  // What went wrong, without the method and address that the error's message begins with.
  std::string detail;
};

// Certificates and keys are PEM texts.
struct TlsOptions {
  // The only authorities to trust; empty trusts those of the system.
  std::string authorities;
  std::string client_certificate;
  std::string client_key;
  // The name that the server's certificate must carry, when it is not the host of the address.
  std::string server_name;
  bool insecure = false;
};

struct TransportOptions {
  TlsOptions tls;
  // Empty goes by HTTPS_PROXY, HTTP_PROXY and NO_PROXY.
  std::string proxy_url;
  // Asks for gzip and undoes it. Not for archives: some servers label a .tgz as gzip-encoded.
  bool compression = false;
  std::chrono::milliseconds connect_timeout = std::chrono::seconds(30);
  std::string user_agent;
};

using Headers = std::vector<std::pair<std::string, std::string>>;

// Takes a body piece by piece. It may throw, which ends the transfer.
using BodySink = std::function<void(std::string_view piece)>;

struct Request {
  std::string method = "GET";
  std::string url;
  // After a redirect to another origin only Accept and Range are sent on.
  Headers headers;
  std::string body;
  // For each exchange as a whole; zero is no limit.
  std::chrono::milliseconds timeout{0};
  // A longer body (counted after decompression) is an error.
  size_t max_body_size = size_t{256} << 20;
  // When set, the body of a 2xx answer goes here instead of into the response.
  BodySink sink;
  // A stop ends the request with an error of the kind Interrupted.
  std::stop_token stop;
};

struct Response {
  int status = 0;
  Headers headers;
  std::string body;

  bool ok() const { return status >= 200 && status < 300; }
  // The first such header, whatever its case, or the empty text.
  std::string_view Header(std::string_view name) const;
  // Such as "404 Not Found".
  std::string StatusLine() const;
};

// Keeps its connections open between requests. Several threads may use one client at once.
class HttpClient {
 public:
  explicit HttpClient(TransportOptions options = {});
  ~HttpClient();

  // Follows the redirects of a GET or HEAD, though never from https to http. Any status is an answer; only
  // the lack of a complete one throws, with the kind ConnectionFailure or Interrupted.
  Response Send(const Request& request) const;

  const TransportOptions& options() const { return options_; }

 private:
  class Pool;

  TransportOptions options_;
  std::unique_ptr<Pool> pool_;
};

// The body of a 2xx answer; any other status is an error that names it and the address.
std::string Fetch(const Request& request, const TransportOptions& options = {});

// The value of an Authorization header.
std::string BasicAuthorization(std::string_view user, std::string_view password);

}  // namespace quarx::net
