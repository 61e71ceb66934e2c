#include "lib/net/http.h"

#include <algorithm>
#include <array>
#include <exception>
#include <mutex>

#include "lib/base/encoding.h"
#include "lib/base/log.h"
#include "lib/base/strings.h"
#include "lib/net/connection.h"

namespace quarx::net {
namespace {

constexpr int kMaxRedirects = 10;
constexpr size_t kMaxHeadSize = size_t{1} << 20;
// What is kept of a body that only explains a refusal.
constexpr size_t kMaxRefusalSize = size_t{4} << 20;
constexpr int kRequestLogLevel = 6;

struct StatusPhrase {
  int status;
  std::string_view phrase;
};

constexpr auto kPhrases = std::to_array<StatusPhrase>({
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {204, "No Content"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {304, "Not Modified"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {409, "Conflict"},
    {410, "Gone"},
    {422, "Unprocessable Entity"},
    {429, "Too Many Requests"},
    {500, "Internal Server Error"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
});

bool OnlyReads(const Request& request) { return request.method == "GET" || request.method == "HEAD"; }

bool IsRedirect(const Response& response) {
  constexpr std::array kRedirects{301, 302, 303, 307, 308};
  return std::ranges::count(kRedirects, response.status) > 0 && !response.Header("Location").empty();
}

// One request and its answer.
class Exchange {
 public:
  Exchange(Connection& connection, const Request& request) : connection_(connection), request_(request) {}

  Response Run(const Url& url, const Headers& headers, const TransportOptions& options) {
    connection_.Prepare(request_, url, options);
    SetMethodAndBody();
    for (const auto& [name, value] : headers) connection_.AddHeader(HeaderLine(name, value));
    if (!options.user_agent.empty()) connection_.Set(CURLOPT_USERAGENT, options.user_agent.c_str());
    if (options.compression) connection_.Set(CURLOPT_ACCEPT_ENCODING, "gzip");
    connection_.Set(CURLOPT_HEADERFUNCTION, &Receive<&Exchange::TakeHeadLine>);
    connection_.Set(CURLOPT_HEADERDATA, this);
    connection_.Set(CURLOPT_WRITEFUNCTION, &Receive<&Exchange::TakeBody>);
    connection_.Set(CURLOPT_WRITEDATA, this);
    connection_.Set(CURLOPT_PREREQFUNCTION, &BeforeSending);
    connection_.Set(CURLOPT_PREREQDATA, this);
    connection_.Set(CURLOPT_SOCKOPTFUNCTION, &BeforeConnecting);
    connection_.Set(CURLOPT_SOCKOPTDATA, this);

    const CURLcode result = connection_.Perform(request_);
    if (thrown_) std::rethrow_exception(thrown_);
    if (resend_refused_) throw connection_.LostAnswer(request_, url, *sent_on_);
    if (result != CURLE_OK) throw connection_.Failure(request_, url, result);
    return std::move(response_);
  }

 private:
  template <auto kTake>
  static size_t Receive(char* bytes, size_t, size_t size, void* self) {
    auto& exchange = *static_cast<Exchange*>(self);
    try {
      (exchange.*kTake)(std::string_view(bytes, size));
      return size;
    } catch (...) {
      // No exception may cross libcurl's frames; Run throws it again.
      exchange.thrown_ = std::current_exception();
      return CURL_WRITEFUNC_ERROR;
    }
  }

  // libcurl sends a request again when a kept connection dies without an answer. The server may have
  // carried out a write all the same: a second POST could then create a second object, and a second DELETE
  // find the object gone and say so. So only a read goes again, and a write fails with what broke the first.
  static int BeforeSending(void* self, char* remote_ip, char* local_ip, int remote_port, int local_port) {
    auto& exchange = *static_cast<Exchange*>(self);
    if (exchange.RefusesResend()) return CURL_PREREQFUNC_ABORT;
    exchange.sent_on_ = Endpoints{Endpoint(local_ip, local_port), Endpoint(remote_ip, remote_port)};
    return CURL_PREREQFUNC_OK;
  }

  // The new connection for a resend is refused before it is dialled, so that a server gone meanwhile does
  // not hide the lost answer behind a refused connection.
  static int BeforeConnecting(void* self, curl_socket_t, curlsocktype) {
    return static_cast<Exchange*>(self)->RefusesResend() ? CURL_SOCKOPT_ERROR : CURL_SOCKOPT_OK;
  }

  bool RefusesResend() {
    if (sent_on_ && !OnlyReads(request_)) resend_refused_ = true;
    return resend_refused_;
  }

  void SetMethodAndBody() {
    if (request_.method == "HEAD") connection_.Set(CURLOPT_NOBODY, 1L);
    if (OnlyReads(request_)) return;
    connection_.Set(CURLOPT_CUSTOMREQUEST, request_.method.c_str());
    connection_.Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
    connection_.Set(CURLOPT_POSTFIELDS, request_.body.data());
    connection_.AddHeader("Expect:");
  }

  void TakeHeadLine(std::string_view line) {
    head_size_ += line.size();
    if (head_size_ > kMaxHeadSize) throw Error("the headers of the response are too large");
    ReadHeadLine(line, response_);
  }

  void TakeBody(std::string_view piece) {
    body_size_ += piece.size();
    const size_t limit = response_.ok() ? request_.max_body_size : kMaxRefusalSize;
    if (body_size_ > limit) {
      throw Error("the response from {} is larger than {} bytes", ParseHttpUrl(request_.url).Redacted(),
                  limit);
    }
    if (response_.ok() && request_.sink) {
      request_.sink(piece);
    } else {
      response_.body += piece;
    }
  }

  Connection& connection_;
  const Request& request_;
  Response response_;
  size_t head_size_ = 0;
  size_t body_size_ = 0;
  // Where the request first went out.
  std::optional<Endpoints> sent_on_;
  bool resend_refused_ = false;
  std::exception_ptr thrown_;
};

Url RedirectTarget(const Request& request, const Url& from, const Response& response) {
  const std::optional<Url> to = ResolveUrl(from, response.Header("Location"));
  if (!to) throw ConnectionError(request, from, "redirected to an invalid address");
  if (to->scheme != "https" && to->scheme != from.scheme) {
    throw ConnectionError(request, from,
                          fmt::format("refusing a redirect from {} to {}", from.scheme, to->scheme));
  }
  return *to;
}

}  // namespace

// The connections that no request is using.
class HttpClient::Pool {
 public:
  std::unique_ptr<Connection> Take() {
    const std::lock_guard lock(mutex_);
    std::erase_if(idle_, [](const auto& connection) { return connection->WasClosedByPeer(); });
    if (idle_.empty()) return std::make_unique<Connection>();
    std::unique_ptr<Connection> connection = std::move(idle_.back());
    idle_.pop_back();
    return connection;
  }

  void GiveBack(std::unique_ptr<Connection> connection) {
    const std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

std::string_view Response::Header(std::string_view name) const {
  const auto found =
      std::ranges::find_if(headers, [&](const auto& header) { return EqualFold(header.first, name); });
  return found == headers.end() ? std::string_view() : found->second;
}

std::string Response::StatusLine() const {
  const auto* known = std::ranges::find(kPhrases, status, &StatusPhrase::status);
  return known == kPhrases.end() ? std::to_string(status) : fmt::format("{} {}", status, known->phrase);
}

HttpClient::HttpClient(TransportOptions options)
    : options_(std::move(options)), pool_(std::make_unique<Pool>()) {}

HttpClient::~HttpClient() = default;

Response HttpClient::Send(const Request& request) const {
  const Url first = ParseHttpUrl(request.url);
  const auto start = std::chrono::steady_clock::now();
  // A connection on which something was thrown is closed rather than given back.
  std::unique_ptr<Connection> connection = pool_->Take();
  Url url = first;
  Headers headers = request.headers;
  TransportOptions options = options_;

  Response response = Exchange(*connection, request).Run(url, headers, options);
  for (int redirects = 0; OnlyReads(request) && IsRedirect(response); ++redirects) {
    if (redirects == kMaxRedirects) {
      throw ConnectionError(request, url, fmt::format("stopped after {} redirects", kMaxRedirects));
    }
    url = RedirectTarget(request, url, response);
    if (!SameOrigin(url, first)) {
      std::erase_if(headers, [](const auto& header) {
        return !EqualFold(header.first, "Accept") && !EqualFold(header.first, "Range");
      });
      options.tls = {.authorities = options_.tls.authorities, .insecure = options_.tls.insecure};
    }
    response = Exchange(*connection, request).Run(url, headers, options);
  }
  pool_->GiveBack(std::move(connection));

  const auto taken =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  log::V(kRequestLogLevel, "{} {} {} in {} milliseconds", request.method, first.Redacted(),
         response.StatusLine(), taken.count());
  return response;
}

std::string Fetch(const Request& request, const TransportOptions& options) {
  Response response = HttpClient(options).Send(request);
  if (!response.ok()) {
    throw Error("failed to fetch {} : {}", ParseHttpUrl(request.url).Redacted(), response.StatusLine());
  }
  return std::move(response.body);
}

std::string BasicAuthorization(std::string_view user, std::string_view password) {
  return "Basic " + Base64Encode(fmt::format("{}:{}", user, password));
}

}  // namespace quarx::net
