/*
 * Holds a listening TCP socket on loopback that it never accepts from, and gives its address with
 * or without a scheme.
 */
#include "tests/support/deaf_listener.h"

#include <cerrno>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "lib/base/error.h"
#include "lib/base/format.h"

namespace quarx {

DeafListener::DeafListener(int backlog) : descriptor_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  // Port 0 lets the kernel pick a free port. getsockname then overwrites this struct with the real
  // one, in network byte order, hence the ntohs.
  sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  socklen_t size = sizeof address;
  if (descriptor_ < 0 || bind(descriptor_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      listen(descriptor_, backlog) != 0 ||
      getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw SystemError("listen on loopback", errno);
  }
  port_ = ntohs(address.sin_port);
}

DeafListener::~DeafListener() { close(descriptor_); }

std::string DeafListener::address() const { return fmt::format("127.0.0.1:{}", port_); }

std::string DeafListener::url(std::string_view scheme) const {
  return fmt::format("{}://{}", scheme, address());
}

}  // namespace quarx
