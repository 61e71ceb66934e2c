#include "lib/net/http.h"

#include <atomic>
#include <semaphore>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "lib/net/proxy.h"
#include "tests/support/deaf_listener.h"
#include "tests/support/matchers.h"
#include "tests/support/server/http_server.h"

namespace quarx::net {
namespace {

HttpResponse RedirectTo(std::string location) {
  return {.status = 302, .headers = {{"Location", std::move(location)}}};
}

HttpResponse EchoIdentity(const HttpRequest& request) {
  return {.body = fmt::format("{}|{}|{}", request.Header("Accept"), request.Header("Authorization"),
                              request.certified)};
}

TEST(Http, KeepsItsConnectionAndUndoesCompression) {
  const std::string large(300'000, 'x');
  const HttpServer server([&](const HttpRequest& request) -> HttpResponse {
    return {.body = request.method + request.body + large,
            .headers = {{"X-Connection", std::to_string(request.connection)}}};
  });
  const HttpClient client({.compression = true});
  EXPECT_EQ(client.Send({.method = "PATCH", .url = server.url(), .body = "{}"}).body, "PATCH{}" + large);

  const Response second = client.Send({.url = server.url()});
  EXPECT_EQ(second.body, "GET" + large);
  EXPECT_EQ(second.Header("content-encoding"), "gzip");
  EXPECT_EQ(second.Header("x-connection"), "1");
  EXPECT_THAT(ErrorOf([&] { client.Send({.url = server.url(), .max_body_size = 100'000}); }),
              HasSubstr("larger than 100000 bytes"));
}

TEST(Http, VerifiesAuthorityAndHostName) {
  const Certificates certificates = MakeCertificates();
  const HttpServer server(
      [](const HttpRequest& request) -> HttpResponse { return {.body = request.Header("Host")}; },
      {.certificates = certificates});
  const auto fetch = [&](TlsOptions tls) { return Fetch({.url = server.url()}, {.tls = std::move(tls)}); };

  EXPECT_THAT(server.url(), EndsWith("//" + fetch({.authorities = certificates.authority,
                                                   .server_name = "kubernetes.default.svc"})));
  EXPECT_NO_THROW(fetch({.insecure = true}));
  EXPECT_THAT(ErrorOf([&] { fetch({}); }), HasSubstr("unknown authority"));
  EXPECT_THAT(ErrorOf([&] { fetch({.authorities = MakeCertificates().authority}); }),
              HasSubstr("unknown authority"));
  const auto mismatch = [&](std::string name) {
    return ErrorOf([&] { fetch({.authorities = certificates.authority, .server_name = std::move(name)}); });
  };
  EXPECT_THAT(mismatch("other.test"),
              EndsWith("tls: failed to verify certificate: x509: certificate is valid for localhost, "
                       "kubernetes.default.svc, not other.test"));
  EXPECT_THAT(mismatch("127.0.0.2"), EndsWith("x509: certificate is valid for 127.0.0.1, not 127.0.0.2"));
}

TEST(Http, CredentialsFollowARedirectOnlyWithinTheOrigin) {
  const Certificates certificates = MakeCertificates();
  const HttpServer other(EchoIdentity, {.certificates = certificates});
  const HttpServer plain(EchoIdentity);
  const HttpServer server(
      [&](const HttpRequest& request) {
        if (request.path == "/loop") return RedirectTo("loop");
        return request.path == "/echo" ? EchoIdentity(request) : RedirectTo(request.Parameter("to"));
      },
      {.certificates = certificates});
  const auto follow = [&](const std::string& to) {
    return Fetch(
        {.url = server.url() + "/?to=" + to, .headers = {{"Accept", "a/b"}, {"Authorization", "secret"}}},
        {.tls = {certificates.authority, certificates.client_certificate, certificates.client_key}});
  };
  EXPECT_EQ(follow("/echo"), "a/b|secret|true");
  EXPECT_EQ(follow(other.url()), "a/b||false");
  EXPECT_THAT(ErrorOf([&] { follow(plain.url()); }), HasSubstr("refusing a redirect from https to http"));
  EXPECT_THAT(ErrorOf([&] { follow("file://localhost/etc/passwd"); }), HasSubstr("refusing a redirect"));
  EXPECT_THAT(ErrorOf([&] { follow("/loop"); }), HasSubstr("stopped after 10 redirects"));
}

TEST(Http, GoesThroughTheProxy) {
  const HttpServer proxy([](const HttpRequest& request) -> HttpResponse { return {.body = request.target}; });
  EXPECT_EQ(Fetch({.url = "http://charts.invalid/index.yaml"}, {.proxy_url = proxy.url()}),
            "http://charts.invalid/index.yaml");
  EXPECT_THAT(ErrorOf([] { Fetch({.url = "https://charts.invalid"}, {.proxy_url = "http://127.0.0.1:1"}); }),
              EndsWith("proxyconnect tcp: dial tcp 127.0.0.1:1: connect: connection refused"));
}

TEST(Http, AProxyHasItsUsualPortAndLooksUpNamesItself) {
  EXPECT_EQ(SpellOutProxy("me:a%40b@proxy"), "http://me:a%40b@proxy:80");
  EXPECT_EQ(SpellOutProxy("https://proxy:3128"), "https://proxy:3128");
  EXPECT_EQ(SpellOutProxy("socks5://bastion"), "socks5h://bastion:1080");
  EXPECT_EQ(SpellOutProxy(""), "");
}

TEST(Http, AnErrorPageReachesNoSinkAndItsMessageShowsNoPassword) {
  const HttpServer server([](const HttpRequest&) -> HttpResponse { return {.status = 404, .body = "gone"}; });
  std::string sunk;
  const Request request{.url = ReplaceAll(server.url(), "//", "//me:secret@") + "/x",
                        .sink = [&](std::string_view piece) { sunk += piece; }};
  EXPECT_EQ(ErrorOf([&] { Fetch(request); }), "failed to fetch " + server.url() + "/x : 404 Not Found");
  EXPECT_EQ(sunk, "");
}

// The server may have carried out a write whose answer was lost, so only a read is sent a second time; a
// write fails with what broke the first, in kubectl's words.
TEST(Http, OnlyAReadIsSentAgainWhenAKeptConnectionDies) {
  const Certificates certificates = MakeCertificates();
  const std::string reset =
      R"(read tcp 127\.0\.0\.1:[0-9]+->127\.0\.0\.1:[0-9]+: read: connection reset by peer)";
  for (const bool tls : {false, true}) {
    for (const auto& [delivery, message] :
         {std::pair{Delivery::kDropped, std::string(": EOF")}, std::pair{Delivery::kReset, ": " + reset}}) {
      for (const std::string method : {"GET", "POST", "PUT", "PATCH", "DELETE"}) {
        SCOPED_TRACE(fmt::format("{} {} {}", tls ? "https" : "http", method, message));
        std::atomic<int> sent = 0;
        const HttpServer server(
            [&](const HttpRequest& request) -> HttpResponse {
              if (request.path == "/warm") return {};
              return {.body = "done", .delivery = sent++ == 0 ? delivery : Delivery::kWhole};
            },
            {.certificates = tls ? std::optional(certificates) : std::nullopt});
        const HttpClient client({.tls = {.authorities = certificates.authority}});
        client.Send({.url = server.url() + "/warm"});
        const Request request{.method = method, .url = server.url() + "/x", .body = "{}"};
        if (method == "GET") {
          EXPECT_EQ(client.Send(request).body, "done");
          EXPECT_EQ(sent, 2);
          continue;
        }
        EXPECT_THAT(ErrorOf([&] { client.Send(request); }), ::testing::ContainsRegex(message + "$"));
        EXPECT_EQ(sent, 1);
      }
    }
  }
}

// A server that answers once on a kept connection, takes the next request, stops listening and resets the
// connection, as one that restarts does.
class VanishingServer {
 public:
  VanishingServer() : listener_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    bind(listener_, reinterpret_cast<sockaddr*>(&address), size);
    listen(listener_, 1);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    url_ = fmt::format("http://127.0.0.1:{}/x", ntohs(address.sin_port));
    serving_ = std::jthread([this] {
      const int connection = accept(listener_, nullptr, nullptr);
      ReadHead(connection);
      constexpr std::string_view kAnswer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
      (void)!write(connection, kAnswer.data(), kAnswer.size());
      ReadHead(connection);
      close(listener_);
      const linger reset{.l_onoff = 1, .l_linger = 0};
      setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
      close(connection);
    });
  }

  const std::string& url() const { return url_; }

 private:
  static void ReadHead(int connection) {
    std::string head;
    char c = 0;
    while (!head.ends_with("\r\n\r\n") && read(connection, &c, 1) == 1) head += c;
  }

  int listener_;
  std::string url_;
  std::jthread serving_;
};

TEST(Http, AWriteWhoseServerIsGoneAfterItsAnswerWasLostSaysSo) {
  for (const std::string method : {"POST", "PUT", "PATCH", "DELETE"}) {
    SCOPED_TRACE(method);
    const VanishingServer server;
    const HttpClient client;
    client.Send({.url = server.url()});
    EXPECT_THAT(ErrorOf([&] { client.Send({.method = method, .url = server.url(), .body = "{}"}); }),
                ::testing::ContainsRegex(": read tcp 127.0.0.1:[0-9]+->127.0.0.1:[0-9]+: read: connection "
                                         "reset by peer$"));
  }
}

TEST(Http, APostTakesANewConnectionWhenTheServerHasClosedTheIdleOne) {
  const Certificates certificates = MakeCertificates();
  std::counting_semaphore<> closed(0);
  const HttpServer server(
      [&](const HttpRequest& request) -> HttpResponse {
        return {.body = std::to_string(request.connection), .on_hang_up = [&] { closed.release(); }};
      },
      {.certificates = certificates});
  const HttpClient client({.tls = {.authorities = certificates.authority}});
  client.Send({.url = server.url()});
  closed.acquire();
  EXPECT_EQ(client.Send({.method = "POST", .url = server.url(), .body = "{}"}).body, "2");
}

TEST(Http, AStopEndsAStalledRequest) {
  std::stop_source stop;
  const HttpServer server([&](const HttpRequest&) -> HttpResponse {
    stop.request_stop();
    return {.delivery = Delivery::kStalled};
  });
  EXPECT_EQ(ErrorOf([&] { Fetch({.url = server.url(), .stop = stop.get_token()}); }),
            "the request was cancelled");
}

TEST(Http, EachWaitThatRunsOutHasItsMessage) {
  const DeafListener deaf;
  const DeafListener full(0);
  const HttpServer stalled(
      [](const HttpRequest&) -> HttpResponse { return {.delivery = Delivery::kStalled}; });
  constexpr auto kShort = std::chrono::milliseconds(200);
  const TransportOptions impatient{.tls = {.insecure = true}, .connect_timeout = kShort};
  const TransportOptions patient{.tls = {.insecure = true}};
  const std::tuple<std::string, std::chrono::milliseconds, const TransportOptions*, std::string> cases[] = {
      {deaf.url("http"), kShort, &patient,
       "net/http: request canceled (Client.Timeout exceeded while awaiting headers)"},
      {deaf.url("https"), kShort, &patient,
       "net/http: request canceled while waiting for connection (Client.Timeout exceeded while awaiting "
       "headers)"},
      {deaf.url("https"), std::chrono::milliseconds(0), &impatient, "net/http: TLS handshake timeout"},
      {stalled.url(), kShort, &patient,
       "net/http: request canceled (Client.Timeout exceeded while awaiting headers)"},
  };
  for (const auto& [url, timeout, options, message] : cases) {
    EXPECT_THAT(ErrorOf([&] { Fetch({.url = url, .timeout = timeout}, *options); }), EndsWith(": " + message))
        << url;
  }

  // The first connection fills the queue, so the second one is never made.
  EXPECT_THAT(ErrorOf([&] { Fetch({.url = full.url("http"), .timeout = kShort}); }),
              HasSubstr("request canceled"));
  EXPECT_THAT(ErrorOf([&] { Fetch({.url = full.url("http"), .timeout = kShort}); }),
              EndsWith(": dial tcp " + full.address() + ": i/o timeout"));
}

// No dial is waited for on a connection that a request before has made.
TEST(Http, ARequestThatGetsNoAnswerOnAKeptConnectionTimesOutAwaitingHeaders) {
  for (const bool tls : {false, true}) {
    std::atomic<int> requests = 0;
    const auto answer = [&](const HttpRequest&) -> HttpResponse {
      return {.delivery = ++requests == 1 ? Delivery::kWhole : Delivery::kStalled};
    };
    const HttpServer server(
        answer, tls ? HttpServer::Options{.certificates = MakeCertificates()} : HttpServer::Options{});
    const HttpClient client({.tls = {.insecure = true}});
    client.Send({.url = server.url()});
    EXPECT_THAT(
        ErrorOf([&] { client.Send({.url = server.url(), .timeout = std::chrono::milliseconds(200)}); }),
        EndsWith(": net/http: request canceled (Client.Timeout exceeded while awaiting headers)"))
        << server.url();
  }
}

TEST(Http, RefusesOtherSchemesAndSmuggledHeaders) {
  EXPECT_THAT(ErrorOf([] { Fetch({.url = "file://localhost/etc/passwd"}); }),
              HasSubstr("unsupported protocol scheme"));
  EXPECT_EQ(ErrorOf([] {
              Fetch({.url = "http://127.0.0.1:1", .headers = {{"Authorization", "a\r\nX: b"}}});
            }),
            R"(invalid value for the header "Authorization")");
}

}  // namespace
}  // namespace quarx::net
