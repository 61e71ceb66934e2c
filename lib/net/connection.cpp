#include "lib/net/connection.h"

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>

#include "lib/base/format.h"
#include "lib/base/process.h"
#include "lib/base/signals.h"
#include "lib/base/time.h"
#include "lib/net/proxy.h"

namespace quarx::net {
namespace {

using Cause = ConnectionFailure::Cause;

constexpr long kReceiveBufferSize = 256L << 10;
constexpr char kUntrusted[] = "tls: failed to verify certificate: x509: ";

// "Get" for "GET".
std::string Capitalized(std::string_view method) {
  return std::string(method.substr(0, 1)) + ToLower(method.substr(1));
}

std::string HostAndPort(const Url& url) {
  return Url{.host = url.host, .port = url.EffectivePort()}.Authority();
}

std::string DescribeDial(const Url& url, const std::string& proxy) {
  const std::optional<Url> proxy_url = ParseUrl(proxy);
  return proxy_url ? "proxyconnect tcp: dial tcp " + HostAndPort(*proxy_url) : "dial tcp " + HostAndPort(url);
}

bool IsIpAddress(const std::string& host) {
  std::array<unsigned char, 16> bytes{};
  return inet_pton(AF_INET, host.c_str(), bytes.data()) == 1 ||
         inet_pton(AF_INET6, host.c_str(), bytes.data()) == 1;
}

// The names of the certificate's subject alternative names of one kind, as they are written.
Strings AlternativeNames(X509* certificate, int type) {
  Strings names;
  auto* all =
      static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr));
  for (int i = 0; i < sk_GENERAL_NAME_num(all); ++i) {
    const GENERAL_NAME* name = sk_GENERAL_NAME_value(all, i);
    if (name->type != type) continue;
    const ASN1_STRING* value = type == GEN_DNS ? name->d.dNSName : name->d.iPAddress;
    const std::string bytes(reinterpret_cast<const char*>(ASN1_STRING_get0_data(value)),
                            static_cast<size_t>(ASN1_STRING_length(value)));
    if (type == GEN_DNS) {
      names.push_back(bytes);
      continue;
    }
    std::array<char, INET6_ADDRSTRLEN> text{};
    const int family = bytes.size() == 4 ? AF_INET : AF_INET6;
    if ((bytes.size() == 4 || bytes.size() == 16) &&
        inet_ntop(family, bytes.data(), text.data(), text.size())) {
      names.emplace_back(text.data());
    }
  }
  GENERAL_NAMES_free(all);
  return names;
}

// Says, as kubectl does, for which names a certificate is made out, or nothing when `host` is among them.
// The common name does not count: it is ambiguous, and kubectl refuses it too.
std::string DescribeMismatch(X509* certificate, const std::string& host) {
  const bool is_address = IsIpAddress(host);
  const int matched =
      is_address ? X509_check_ip_asc(certificate, host.c_str(), 0)
                 : X509_check_host(certificate, host.data(), host.size(),
                                   X509_CHECK_FLAG_NEVER_CHECK_SUBJECT | X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS,
                                   nullptr);
  if (matched == 1) return "";
  const Strings names = AlternativeNames(certificate, is_address ? GEN_IPADD : GEN_DNS);
  if (is_address && names.empty()) {
    return fmt::format("cannot validate certificate for {} because it doesn't contain any IP SANs", host);
  }
  if (names.empty()) return "certificate is not valid for any names, but wanted to match " + host;
  return fmt::format("certificate is valid for {}, not {}", Join(names, ", "), host);
}

// libcurl loses the reason when an authority has the right name but another key, which is the usual case
// after a cluster was made anew, and words a wrong name in its own way. So the verdict on the chain is noted
// as OpenSSL gives it, and the name is checked here.
int VerifyChain(X509_STORE_CTX* chain, void* argument) {
  auto& verdict = *static_cast<CertificateVerdict*>(argument);
  const int trusted = X509_verify_cert(chain);
  verdict.error = X509_STORE_CTX_get_error(chain);
  if (trusted != 1) return trusted;
  verdict.mismatch = DescribeMismatch(X509_STORE_CTX_get0_cert(chain), verdict.host);
  return verdict.mismatch.empty() ? 1 : 0;
}

CURLcode WatchHandshake(CURL*, void* context, void* data) {
  auto* verdict = static_cast<CertificateVerdict*>(data);
  verdict->handshake_begun = true;
  if (verdict->wanted) {
    Libcurl().SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX*>(context), VerifyChain, verdict);
  }
  return CURLE_OK;
}

const char* DescribeVerdict(int verdict) {
  switch (verdict) {
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE: return "certificate signed by unknown authority";
    default: return X509_verify_cert_error_string(verdict);
  }
}

}  // namespace

Url ParseHttpUrl(std::string_view text) {
  std::optional<Url> url = ParseUrl(text);
  // An address that cannot be parsed cannot be cleared of its password either.
  if (!url) throw Error("invalid URL {}", Contains(text, "@") ? "with credentials" : Quote(text));
  if (url->scheme != "http" && url->scheme != "https") {
    throw Error("unsupported protocol scheme {}", Quote(url->scheme));
  }
  return std::move(*url);
}

std::string HeaderLine(std::string_view name, std::string_view value) {
  std::string line = fmt::format("{}: {}", name, value);
  if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
    throw Error("invalid value for the header {}", Quote(name));
  }
  return line;
}

void ReadHeadLine(std::string_view line, Response& response) {
  if (line.starts_with("HTTP/")) {
    // An interim answer, or that of a proxy, may have come before.
    response.headers.clear();
    const Strings words = SplitWords(line);
    response.status = words.size() < 2 ? 0 : static_cast<int>(ParseInt(words[1]).value_or(0));
  } else if (const auto header = Cut(line, ":")) {
    response.headers.emplace_back(header->first, Trim(header->second));
  }
}

void ThrowIfStopped(const Request& request) {
  ThrowIfCancelled();
  if (request.stop.stop_requested()) throw Error("the request was cancelled").With(Interrupted{});
}

Error ConnectionError(const Request& request, const Url& url, std::string detail, Cause cause) {
  // Named after the first address: one that a redirect gave often carries a signature.
  Error error("{} {}: {}", Capitalized(request.method), Quote(ParseHttpUrl(request.url).Redacted()), detail);
  return std::move(error).With(ConnectionFailure{cause, url.Authority(), std::move(detail)});
}

std::string Endpoint(std::string_view ip, long port) {
  return Url{.host = std::string(ip), .port = std::to_string(port)}.Authority();
}

Connection::Connection() {
  multi_.reset(Libcurl().curl_multi_init());
  easy_.reset(Libcurl().curl_easy_init());
  if (!multi_ || !easy_) throw Error("cannot initialise libcurl");
}

Connection::~Connection() { Libcurl().curl_multi_remove_handle(multi_.get(), easy_.get()); }

void Connection::Prepare(const Request& request, const Url& url, const TransportOptions& options) {
  Libcurl().curl_multi_remove_handle(multi_.get(), easy_.get());
  Libcurl().curl_easy_reset(easy_.get());
  headers_.reset();
  connect_to_.reset();

  Set(CURLOPT_ERRORBUFFER, explanation_.data());
  Set(CURLOPT_NOSIGNAL, 1L);
  // Otherwise a time limit or a cancellation would wait for a name lookup that hangs.
  Set(CURLOPT_QUICK_EXIT, 1L);
  Set(CURLOPT_TCP_KEEPALIVE, 1L);
  Set(CURLOPT_BUFFERSIZE, kReceiveBufferSize);
  // Each handle carries one request at a time, so HTTP/2 would gain nothing, and it has no Upgrade.
  Set(CURLOPT_HTTP_VERSION, long{CURL_HTTP_VERSION_1_1});
  Set(CURLOPT_CONNECTTIMEOUT_MS, long{options.connect_timeout.count()});
  connect_timeout_ = options.connect_timeout;
  Set(CURLOPT_TIMEOUT_MS, long{request.timeout.count()});
  proxy_ = SpellOutProxy(options.proxy_url.empty() ? ProxyFromEnvironment(url) : options.proxy_url);
  Set(CURLOPT_PROXY, proxy_.c_str());
  Set(CURLOPT_NOPROXY, "");
  const std::string& server_name = url.scheme == "https" ? options.tls.server_name : "";
  verdict_.host = server_name.empty() ? url.host : server_name;
  SetTls(options.tls);
  SetAddress(url, server_name);
}

void Connection::Append(List& list, const std::string& line) {
  list.reset(Libcurl().curl_slist_append(list.release(), line.c_str()));
}

void Connection::AddHeader(const std::string& line) {
  Append(headers_, line);
  Set(CURLOPT_HTTPHEADER, headers_.get());
}

void Connection::SetPem(CURLoption option, const std::string& pem) {
  if (pem.empty()) return;
  curl_blob blob{const_cast<char*>(pem.data()), pem.size(), CURL_BLOB_COPY};
  Set(option, &blob);
}

void Connection::SetTls(const TlsOptions& tls) {
  Set(CURLOPT_SSLVERSION, long{CURL_SSLVERSION_TLSv1_2});
  Set(CURLOPT_SSL_VERIFYPEER, tls.insecure ? 0L : 1L);
  Set(CURLOPT_SSL_VERIFYHOST, tls.insecure ? 0L : 2L);
  verdict_.wanted = !tls.insecure;
  Set(CURLOPT_SSL_CTX_FUNCTION, WatchHandshake);
  Set(CURLOPT_SSL_CTX_DATA, &verdict_);
  SetPem(CURLOPT_SSLCERT_BLOB, tls.client_certificate);
  SetPem(CURLOPT_SSLKEY_BLOB, tls.client_key);
  // Without one, OpenSSL would ask the terminal for the pass phrase of an encrypted key.
  Set(CURLOPT_KEYPASSWD, "");
  if (!tls.authorities.empty()) {
    Set(CURLOPT_CAINFO, nullptr);
    Set(CURLOPT_CAPATH, nullptr);
    SetPem(CURLOPT_CAINFO_BLOB, tls.authorities);
    return;
  }
  if (const std::string file = GetEnv("SSL_CERT_FILE"); !file.empty()) Set(CURLOPT_CAINFO, file.c_str());
  if (const std::string folder = GetEnv("SSL_CERT_DIR"); !folder.empty()) Set(CURLOPT_CAPATH, folder.c_str());
}

void Connection::SetAddress(const Url& url, const std::string& server_name) {
  Url named = url;
  if (!server_name.empty()) {
    // libcurl checks the certificate against the host of the address. So the address gets the server name,
    // and the socket and the Host header are pointed back at the real host.
    named.host = server_name;
    Append(connect_to_, "::" + HostAndPort(url));
    Set(CURLOPT_CONNECT_TO, connect_to_.get());
    AddHeader(HeaderLine("Host", url.Authority()));
  }
  Set(CURLOPT_URL, named.ToString().c_str());
}

CURLcode Connection::Perform(const Request& request) {
  explanation_.front() = '\0';
  verdict_.error = X509_V_OK;
  verdict_.mismatch.clear();
  verdict_.handshake_begun = false;
  Libcurl().curl_multi_add_handle(multi_.get(), easy_.get());
  while (true) {
    ThrowIfStopped(request);
    int count = 0;
    if (Libcurl().curl_multi_perform(multi_.get(), &count) != CURLM_OK) return CURLE_FAILED_INIT;
    if (const CURLMsg* done = Libcurl().curl_multi_info_read(multi_.get(), &count)) return done->data.result;
    Libcurl().curl_multi_poll(multi_.get(), nullptr, 0, kCancellationCheckMilliseconds, nullptr);
  }
}

curl_socket_t Connection::socket() const {
  curl_socket_t active = CURL_SOCKET_BAD;
  Libcurl().curl_easy_getinfo(easy_.get(), CURLINFO_ACTIVESOCKET, &active);
  return active;
}

bool Connection::WasClosedByPeer() const {
  // Between requests, a server has nothing else to say.
  pollfd watched{.fd = socket(), .events = POLLIN};
  return poll(&watched, 1, 0) > 0;
}

long Connection::Info(CURLINFO what) const {
  long value = 0;
  Libcurl().curl_easy_getinfo(easy_.get(), what, &value);
  return value;
}

curl_off_t Connection::InfoTime(CURLINFO what) const {
  curl_off_t value = 0;
  Libcurl().curl_easy_getinfo(easy_.get(), what, &value);
  return value;
}

std::string Connection::DescribeTimeout(const Request& request, const std::string& dial) const {
  // libcurl counts a connection as made only once TLS is through. One that an earlier request made has no
  // connect time of its own, but this request got under way on it.
  if (InfoTime(CURLINFO_CONNECT_TIME_T) == 0 && !verdict_.handshake_begun &&
      InfoTime(CURLINFO_PRETRANSFER_TIME_T) == 0) {
    return dial + ": i/o timeout";
  }
  // Until TLS is through, both limits run, and the earlier one ended the wait.
  const bool handshaking = verdict_.handshake_begun && InfoTime(CURLINFO_APPCONNECT_TIME_T) == 0;
  if (handshaking && (request.timeout.count() == 0 || request.timeout > connect_timeout_)) {
    return "net/http: TLS handshake timeout";
  }
  if (handshaking || Info(CURLINFO_REQUEST_SIZE) == 0) {
    return "net/http: request canceled while waiting for connection (Client.Timeout exceeded while awaiting "
           "headers)";
  }
  if (Info(CURLINFO_HEADER_SIZE) == 0) {
    return "net/http: request canceled (Client.Timeout exceeded while awaiting headers)";
  }
  return "timeout: no complete answer within " + FormatDuration(request.timeout);
}

Error Connection::Failure(const Request& request, const Url& url, CURLcode result) const {
  const std::string explanation =
      explanation_.front() == '\0' ? Libcurl().curl_easy_strerror(result) : explanation_.data();
  const std::string dial = DescribeDial(url, proxy_);
  const auto failure = [&](std::string detail, Cause cause = Cause::kOther) {
    return ConnectionError(request, url, std::move(detail), cause);
  };
  if (verdict_.error != X509_V_OK) return failure(kUntrusted + std::string(DescribeVerdict(verdict_.error)));
  if (!verdict_.mismatch.empty()) return failure(kUntrusted + verdict_.mismatch);
  switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return failure(fmt::format("dial tcp: lookup {}: no such host", url.host));
    case CURLE_COULDNT_CONNECT: {
      const auto code = static_cast<int>(Info(CURLINFO_OS_ERRNO));
      if (code == 0) return failure(explanation);
      return failure(SystemError(dial + ": connect", code).message(),
                     code == ECONNREFUSED ? Cause::kRefused : Cause::kBroken);
    }
    case CURLE_OPERATION_TIMEDOUT: return failure(DescribeTimeout(request, dial), Cause::kTimeout);
    case CURLE_PEER_FAILED_VERIFICATION: return failure(kUntrusted + explanation);
    case CURLE_GOT_NOTHING: return LostAnswer(request, url, CurrentEndpoints());
    case CURLE_PARTIAL_FILE: return failure("unexpected EOF", Cause::kBroken);
    case CURLE_RECV_ERROR:
      if (WasReset()) return LostAnswer(request, url, CurrentEndpoints());
      [[fallthrough]];
    case CURLE_SEND_ERROR:
    case CURLE_HTTP2_STREAM: return failure(explanation, Cause::kBroken);
    default: return failure(explanation);
  }
}

Error Connection::LostAnswer(const Request& request, const Url& url, const Endpoints& ends) const {
  if (!WasReset()) return ConnectionError(request, url, "EOF", Cause::kBroken);
  const std::string read = fmt::format("read tcp {}->{}: read", ends.local, ends.remote);
  return ConnectionError(request, url, SystemError(read, ECONNRESET).message(), Cause::kBroken);
}

// libcurl words a failed read with the system's text for the error.
bool Connection::WasReset() const { return Contains(explanation_.data(), std::strerror(ECONNRESET)); }

Endpoints Connection::CurrentEndpoints() const {
  const auto address = [&](CURLINFO ip, CURLINFO port) {
    char* text = nullptr;
    Libcurl().curl_easy_getinfo(easy_.get(), ip, &text);
    return Endpoint(text == nullptr ? "" : text, Info(port));
  };
  return {address(CURLINFO_LOCAL_IP, CURLINFO_LOCAL_PORT),
          address(CURLINFO_PRIMARY_IP, CURLINFO_PRIMARY_PORT)};
}

}  // namespace quarx::net
