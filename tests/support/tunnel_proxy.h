// An HTTP proxy on loopback that only tunnels (CONNECT), as corporate proxies in front of a cluster do. Every
// host name is taken to mean loopback, so that a client can name a server that only the proxy can reach.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "lib/base/strings.h"

namespace quarx {

class TunnelProxy {
 public:
  TunnelProxy();
  ~TunnelProxy();
  TunnelProxy(const TunnelProxy&) = delete;
  TunnelProxy& operator=(const TunnelProxy&) = delete;

  // Such as "http://127.0.0.1:40123".
  std::string url() const;
  // The host and port of each tunnel that was asked for, in order.
  Strings Targets() const;
  // The request heads that the proxy saw, which is all a client shows it.
  Strings Heads() const;

 private:
  void Accept();
  void Serve(int client);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  Strings targets_;
  Strings heads_;
  std::vector<int> open_;
  std::vector<std::jthread> tunnels_;
  // Last, so that it stops before the rest is destroyed.
  std::jthread acceptor_;
};

}  // namespace quarx
