// A WebSocket client (RFC 6455). Debian builds libcurl without one, so libcurl only provides the socket, with
// its proxy and TLS, and the protocol is spoken here.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "lib/net/http.h"
#include "lib/net/url.h"

namespace quarx::net {

class Connection;

// After the handshake nothing blocks but Wait, so one thread can serve both directions.
class WebSocket {
 public:
  // Connects to the request's http or https address and shakes hands. Protocols are offered in the request's
  // header Sec-WebSocket-Protocol. A server that declines is no error: see handshake().
  WebSocket(Request request, const TransportOptions& options);
  ~WebSocket();

  // Status 101 when the socket is open.
  const Response& handshake() const { return handshake_; }

  // Queues a binary message, or a ping that keeps load balancers from dropping an idle connection.
  void Send(std::string_view message);
  void Ping();
  // The number of bytes that the peer has not taken yet.
  size_t backlog() const { return outgoing_.size(); }

  // Waits a moment for traffic, or for the descriptor `other` to become readable, and tells whether it did.
  // Throws when the work is cancelled.
  bool Wait(int other = -1);

  // The next message that has arrived whole.
  std::optional<std::string> Receive();
  // The peer has ended the connection. Messages may be left to receive.
  bool closed() const { return closed_; }

 private:
  struct Frame;

  void ShakeHands(const TransportOptions& options);
  void ReadHandshake();
  void Queue(unsigned char opcode, std::string_view payload);
  void Flush();
  void Fill();
  std::optional<Frame> TakeFrame();

  Request request_;
  Url url_;
  std::unique_ptr<Connection> connection_;
  Response handshake_;
  std::string outgoing_;
  std::string incoming_;
  // The fragments so far of a message.
  std::string message_;
  bool closed_ = false;
  // The last Fill stopped early, so TLS may hold bytes that the socket no longer announces.
  bool more_to_read_ = false;
};

}  // namespace quarx::net
