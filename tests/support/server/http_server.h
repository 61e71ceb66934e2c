// An HTTP or HTTPS server on loopback that hands every request to one function.
//
// cpp-httplib reads and writes the messages, but the sockets are ours: its own loop takes seconds to stop
// while a client keeps a connection open, and it can neither cut an answer short nor give a connection away.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/base/strings.h"
#include "tests/support/server/certificates.h"

namespace quarx {

using NamedTexts = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method;
  // The path and the query, as they were sent.
  std::string target;
  // These two are decoded.
  std::string path;
  NamedTexts query;
  // The names are in lower case.
  StringMap headers;
  std::string body;
  // Counts the server's connections from 1.
  int connection = 0;
  // Whether the client showed a certificate that the server's authority has signed.
  bool certified = false;

  // Both give the empty text for what was not sent.
  std::string Header(std::string_view name) const;
  std::string Parameter(std::string_view name) const;
};

// The connection, for an answer that is made piece by piece.
class Channel {
 public:
  virtual ~Channel() = default;

  // False once the client has left or the server is stopping.
  virtual bool IsOpen() const = 0;
  virtual bool Write(std::string_view bytes) = 0;
  // Exactly `size` bytes, or nothing when the connection ends first.
  virtual std::optional<std::string> Read(size_t size) = 0;
};

enum class Delivery {
  kWhole,
  // The connection is closed after half of the body.
  kCut,
  // The connection is closed without an answer.
  kDropped,
  // The connection is reset without an answer, as by a relay that gives up.
  kReset,
  // Nothing is sent until the client gives up.
  kStalled,
};

struct HttpResponse {
  int status = 200;
  std::string body;
  std::string content_type = "text/plain; charset=utf-8";
  NamedTexts headers;
  Delivery delivery = Delivery::kWhole;
  // Takes the place of `body`, each write being one chunk. After status 101 it has the bare connection.
  std::function<void(Channel&)> stream;
  // When set, the server hangs up after this answer, as on a client that has been idle, and then calls it.
  std::function<void()> on_hang_up;
};

// The header by which an answer with status 101 accepts the request's WebSocket.
NamedTexts::value_type WebSocketAcceptance(const HttpRequest& request);

// Runs on the connection's own thread. An Error that it throws is answered with status 500.
using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

class HttpServer {
 public:
  struct Options {
    // With these the server speaks HTTPS.
    std::optional<Certificates> certificates;
    // 0 takes a free one.
    int port = 0;
  };

  // Accepts connections as soon as it is made. A body above 128 KiB is compressed for a client that takes
  // gzip.
  explicit HttpServer(HttpHandler handler);
  HttpServer(HttpHandler handler, const Options& options);
  // Closes all connections and waits for their handlers.
  ~HttpServer();

  // Such as "https://127.0.0.1:40123".
  const std::string& url() const;

 private:
  class Listener;
  std::unique_ptr<Listener> listener_;
};

}  // namespace quarx
