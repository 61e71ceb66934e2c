// A port on loopback whose connections the kernel completes and nobody reads: a server that has hung. With a
// backlog of none, every connection after the first finds the queue full, and its handshake goes unanswered.
#pragma once

#include <string>
#include <string_view>

namespace quarx {

class DeafListener {
 public:
  explicit DeafListener(int backlog = 16);
  ~DeafListener();
  DeafListener(const DeafListener&) = delete;
  DeafListener& operator=(const DeafListener&) = delete;

  // Such as "https://127.0.0.1:40123".
  std::string url(std::string_view scheme) const;
  // Such as "127.0.0.1:40123".
  std::string address() const;

 private:
  int descriptor_ = -1;
  int port_ = 0;
};

}  // namespace quarx
