/*
 * Listens on a loopback port and tunnels each accepted connection in a thread of its own. Serve
 * reads the request head, records it, connects to the requested port and has Relay copy bytes
 * until one side ends or the proxy stops. The lists of heads, targets and threads are shared under
 * one mutex, and an atomic flag ends the loops. The destructor depends on a strict order of steps.
 */
#include "tests/support/tunnel_proxy.h"

#include <array>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "lib/base/error.h"
#include "lib/base/format.h"

namespace quarx {
namespace {

constexpr size_t kMaxHeadSize = 16 << 10;

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

bool SendAll(int socket, std::string_view bytes) {
  while (!bytes.empty()) {
    // A call may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
    // into a failed call; otherwise SIGPIPE could end the whole process.
    const ssize_t sent = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

// Up to the empty line that ends the head; the rest of what was read is left in `rest`.
std::optional<std::string> ReadHead(int socket, std::string& rest) {
  std::string read;
  std::array<char, 4096> buffer{};
  while (read.size() < kMaxHeadSize) {
    if (const size_t end = read.find("\r\n\r\n"); end != std::string::npos) {
      // The 4 skips the two line ends. A client may send tunnel data right behind its head, and
      // Serve must pass that on or it would be lost.
      rest = read.substr(end + 4);
      return read.substr(0, end);
    }
    const ssize_t size = recv(socket, buffer.data(), buffer.size(), 0);
    if (size <= 0) return std::nullopt;
    read.append(buffer.data(), static_cast<size_t>(size));
  }
  return std::nullopt;
}

// Copies both ways until either side is done.
void Relay(int a, int b, const std::atomic<bool>& stopping) {
  std::array<pollfd, 2> sides{pollfd{.fd = a, .events = POLLIN}, pollfd{.fd = b, .events = POLLIN}};
  std::array<char, 16384> buffer{};
  while (!stopping) {
    // The wait ends after 100 ms even when both sides are silent, so that `stopping` is looked at
    // again.
    if (poll(sides.data(), sides.size(), 100) < 0) return;
    for (size_t i = 0; i < sides.size(); ++i) {
      // A hang-up or error is read as well: recv first yields what is left, then zero or less,
      // which ends the relay.
      if ((sides[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t size = recv(sides[i].fd, buffer.data(), buffer.size(), 0);
      if (size <= 0 || !SendAll(sides[1 - i].fd, {buffer.data(), static_cast<size_t>(size)})) return;
    }
  }
}

}  // namespace

TunnelProxy::TunnelProxy() {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Port 0 lets the system pick a free port; getsockname then writes the chosen one into
  // `address`.
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw SystemError("listen on loopback", errno);
  }
  port_ = ntohs(address.sin_port);
  // Started last, since the thread uses the listener at once.
  acceptor_ = std::jthread([this] { Accept(); });
}

TunnelProxy::~TunnelProxy() {
  // The flag is set before shutdown wakes the blocked accept, so the loop ends instead of waiting
  // again. Joining the acceptor means that no tunnel can be added while clear() joins the existing
  // ones. The listener is closed last, when no thread uses its number any more.
  stopping_ = true;
  shutdown(listener_, SHUT_RDWR);
  acceptor_.join();
  tunnels_.clear();
  close(listener_);
}

std::string TunnelProxy::url() const { return fmt::format("http://127.0.0.1:{}", port_); }

Strings TunnelProxy::Targets() const {
  const std::scoped_lock lock(mutex_);
  return targets_;
}

Strings TunnelProxy::Heads() const {
  const std::scoped_lock lock(mutex_);
  return heads_;
}

void TunnelProxy::Accept() {
  while (!stopping_) {
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    const std::scoped_lock lock(mutex_);
    tunnels_.emplace_back([this, client] {
      Serve(client);
      close(client);
    });
  }
}

void TunnelProxy::Serve(int client) {
  std::string rest;
  const std::optional<std::string> head = ReadHead(client, rest);
  if (!head) return;
  const Strings words = SplitWords(SplitLines(*head).front());
  {
    // The lock covers only the recording; held during the relay, it would block the other tunnels
    // and the readers.
    const std::scoped_lock lock(mutex_);
    heads_.push_back(*head);
    if (words.size() == 3 && words[0] == "CONNECT") targets_.push_back(words[1]);
  }
  // The last colon counts, so "db.internal:5432" gives port 5432 and a host with colons of its own
  // still works.
  const size_t colon = words.size() == 3 ? words[1].rfind(':') : std::string::npos;
  const std::optional<uint64_t> port =
      colon == std::string::npos ? std::nullopt : ParseUint(words[1].substr(colon + 1));
  if (words[0] != "CONNECT" || !port) {
    SendAll(client, "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n");
    return;
  }
  const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = Loopback(static_cast<int>(*port));
  if (connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      SendAll(client, "HTTP/1.1 200 Connection established\r\n\r\n") && SendAll(server, rest)) {
    Relay(client, server, stopping_);
  } else {
    SendAll(client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
  }
  close(server);
}

}  // namespace quarx
