// What HTTP requests and WebSockets share of libcurl. Private to this layer.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "lib/base/error.h"
#include "lib/net/http.h"
#include "lib/net/libcurl.h"
#include "lib/net/url.h"

namespace quarx::net {

// How long a wait may last before cancellation is looked at again.
inline constexpr int kCancellationCheckMilliseconds = 100;

// Throws unless the address is one of http or https.
Url ParseHttpUrl(std::string_view text);

// "Name: value". Throws when a line break in either would smuggle in another header.
std::string HeaderLine(std::string_view name, std::string_view value);

// Adds one line of a response's head to `response`.
void ReadHeadLine(std::string_view line, Response& response);

// Throws an error of the kind Interrupted after a signal or a stop.
void ThrowIfStopped(const Request& request);

Error ConnectionError(const Request& request, const Url& url, std::string detail,
                      ConnectionFailure::Cause cause = ConnectionFailure::Cause::kOther);

// The two ends of a TCP connection, such as "127.0.0.1:50412" and "[::1]:6443".
struct Endpoints {
  std::string local;
  std::string remote;
};

// "host:port", with an IPv6 address in brackets.
std::string Endpoint(std::string_view ip, long port);

// What the check of a server's certificate found.
struct CertificateVerdict {
  // The name that the certificate must carry.
  std::string host;
  // OpenSSL's code for what is wrong with the chain.
  int error = 0;
  // Set when the chain is trusted but made out for other names.
  std::string mismatch;
  // False skips the check.
  bool wanted = true;
  // Set once the socket is connected and the handshake starts.
  bool handshake_begun = false;
};

// A libcurl handle with the sockets that it keeps open, for one thread at a time. It is driven through the
// multi interface, because curl_easy_perform would look at cancellation only once a second.
class Connection {
 public:
  Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  // Forgets the previous request's settings and applies address, proxy, TLS and time limits. `options` must
  // outlive the transfer.
  void Prepare(const Request& request, const Url& url, const TransportOptions& options);

  template <class Setting>
  void Set(CURLoption option, Setting setting) {
    Libcurl().curl_easy_setopt(easy_.get(), option, setting);
  }
  void AddHeader(const std::string& line);

  // Runs the transfer to its end.
  CURLcode Perform(const Request& request);

  // Whether the server has hung up since the last transfer, as it does after a time of idleness. libcurl
  // takes the farewell of TLS for a sign of life, and would send the next request into the void.
  bool WasClosedByPeer() const;
  // The error for a result other than CURLE_OK.
  Error Failure(const Request& request, const Url& url, CURLcode result) const;
  // The error for a request that went out on the connection between `ends` and got no answer before the
  // server closed or reset it.
  Error LostAnswer(const Request& request, const Url& url, const Endpoints& ends) const;

  // That of the last transfer, or CURL_SOCKET_BAD.
  curl_socket_t socket() const;
  CURL* handle() const { return easy_.get(); }

 private:
  template <auto kFree>
  struct Free {
    void operator()(auto* pointer) const { (Libcurl().*kFree)(pointer); }
  };
  using List = std::unique_ptr<curl_slist, Free<&CurlFunctions::curl_slist_free_all>>;

  static void Append(List& list, const std::string& line);
  void SetPem(CURLoption option, const std::string& pem);
  void SetTls(const TlsOptions& tls);
  void SetAddress(const Url& url, const std::string& server_name);
  long Info(CURLINFO what) const;
  // Those of the last transfer.
  Endpoints CurrentEndpoints() const;
  // Whether the last transfer failed because the peer reset the connection.
  bool WasReset() const;
  // In microseconds; zero when the step was not reached.
  curl_off_t InfoTime(CURLINFO what) const;
  // Worded as kubectl words each wait that can run out.
  std::string DescribeTimeout(const Request& request, const std::string& dial) const;

  std::unique_ptr<CURLM, Free<&CurlFunctions::curl_multi_cleanup>> multi_;
  std::unique_ptr<CURL, Free<&CurlFunctions::curl_easy_cleanup>> easy_;
  List headers_;
  List connect_to_;
  std::string proxy_;
  std::chrono::milliseconds connect_timeout_{0};
  CertificateVerdict verdict_;
  std::array<char, CURL_ERROR_SIZE> explanation_{};
};

}  // namespace quarx::net
