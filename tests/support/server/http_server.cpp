/*
 * Serves HTTP or HTTPS on loopback with one thread to accept and one for each connection. The
 * Listener wraps an accepted descriptor in a Client, whose thread runs a Conversation: after the
 * handshake, cpp-httplib parses requests from the Socket, Respond calls the handler, and Deliver
 * decides how the answer leaves. A delivery may break the socket on purpose or name a successor
 * that takes the connection over. The handler is shared by all connections and can be called from
 * several threads at once. Accepted descriptors are only shut down while in use; the Client closes
 * them once its thread has ended.
 */
#include "tests/support/server/http_server.h"

#include <list>
#include <thread>

#include <httplib.h>
#include <openssl/pem.h>
#include <poll.h>

#include "lib/base/encoding.h"
#include "lib/base/error.h"

namespace quarx {
namespace {

// A body of exactly 131072 bytes is still sent plain.
constexpr size_t kCompressAbove = size_t{128} * 1024;

// The free function is part of the type, so an owner needs no deleter argument and an empty one
// frees nothing.
template <class T, auto kFree>
using Owned = std::unique_ptr<T, std::integral_constant<decltype(kFree), kFree>>;
using TlsContext = Owned<SSL_CTX, SSL_CTX_free>;

// The BIO reads the text in place without a copy, so the text must outlive it.
Owned<BIO, BIO_free> Reader(const std::string& text) {
  return Owned<BIO, BIO_free>(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
}

// The result is null when the text holds no readable certificate.
Owned<X509, X509_free> ReadCertificate(const std::string& pem) {
  return Owned<X509, X509_free>(PEM_read_bio_X509(Reader(pem).get(), nullptr, nullptr, nullptr));
}

TlsContext MakeTlsContext(const Certificates& certificates) {
  TlsContext context(SSL_CTX_new(TLS_server_method()));
  const Owned<EVP_PKEY, EVP_PKEY_free> key(
      PEM_read_bio_PrivateKey(Reader(certificates.server_key).get(), nullptr, nullptr, nullptr));
  // The context takes its own references, so the temporaries may be freed at once. The certificate
  // goes first because OpenSSL then checks that the key belongs to it. A null from unreadable text
  // fails here as well.
  if (SSL_CTX_use_certificate(context.get(), ReadCertificate(certificates.server_certificate).get()) != 1 ||
      SSL_CTX_use_PrivateKey(context.get(), key.get()) != 1) {
    throw Error("the server's certificate or key is unusable");
  }
  // Certified depends on this: a client's certificate verifies only against an authority in this
  // store.
  X509_STORE_add_cert(SSL_CTX_get_cert_store(context.get()), ReadCertificate(certificates.authority).get());
  // A client certificate is asked for, but judging it is left to the handler.
  SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, [](int, X509_STORE_CTX*) { return 1; });
  // Under TLS 1.3 tickets would follow the handshake; without them no unasked bytes reach the
  // client before the first answer.
  SSL_CTX_set_num_tickets(context.get(), 0);
  return context;
}

// Turns "a%20b+c" into "a b c". A percent sign without a hexadecimal number after it is kept as it
// is.
std::string DecodeQueryText(std::string_view text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    // For a percent sign at the very end, i + 1 equals the size, which substr still accepts.
    const auto byte = text[i] == '%' ? ParseUint(text.substr(i + 1, 2), 16) : std::nullopt;
    if (byte) {
      decoded += static_cast<char>(*byte);
      i += 2;
    } else {
      decoded += text[i] == '+' ? ' ' : text[i];
    }
  }
  return decoded;
}

// cpp-httplib's own reading drops a parameter that repeats an earlier one, as the words of a command may.
NamedTexts ParseQuery(std::string_view target) {
  NamedTexts query;
  const auto parts = Cut(target, "?");
  if (!parts) return query;
  for (const std::string& parameter : Split(parts->second, "&")) {
    const auto [name, value] =
        Cut(parameter, "=").value_or(std::pair<std::string_view, std::string_view>(parameter, ""));
    // Decoding comes after the splitting, so an encoded "&" or "=" stays part of its name or
    // value. A parameter without "=" gets an empty value.
    query.emplace_back(DecodeQueryText(name), DecodeQueryText(value));
  }
  return query;
}

// One client's socket, with or without TLS.
class Socket final : public httplib::Stream, public Channel {
 public:
  // The descriptor is borrowed. Without a context tls_ stays null, and the methods below then use
  // the bare socket.
  Socket(int descriptor, SSL_CTX* context)
      : descriptor_(descriptor), tls_(context != nullptr ? SSL_new(context) : nullptr) {}

  bool Handshake() {
    return !tls_ || (SSL_set_fd(tls_.get(), descriptor_) == 1 && SSL_accept(tls_.get()) == 1);
  }

  // OpenSSL reports X509_V_OK also when no certificate was shown, so its presence is checked
  // separately.
  bool Certified() const {
    return tls_ && SSL_get0_peer_certificate(tls_.get()) != nullptr &&
           SSL_get_verify_result(tls_.get()) == X509_V_OK;
  }

  // A timeout of -1 waits without limit. Should poll fail, for instance when interrupted, the wait
  // starts again.
  void AwaitHangUp() const {
    while (!HangsUpWithin(-1)) continue;
  }

  // Shutting down wakes a thread that is blocked on the socket, yet keeps the descriptor's number
  // from being reused before its owner closes it.
  void Close() const { shutdown(descriptor_, SHUT_RDWR); }

  // Dissolving the association of a connected TCP socket makes the kernel send a reset, and keeps the
  // descriptor for its owner to close.
  void Reset() const {
    const sockaddr unspecified{.sa_family = AF_UNSPEC};
    if (connect(descriptor_, &unspecified, sizeof unspecified) != 0) Close();
  }

  // The TLS closing alert tells the client that the end is intended. Close alone sends none, so a
  // TLS client can take it for a truncation.
  void CloseInOrder() {
    if (tls_) SSL_shutdown(tls_.get());
    Close();
  }

  bool IsOpen() const override { return !HangsUpWithin(0); }

  bool Write(std::string_view bytes) override {
    // The kernel may take only part of the bytes, so the rest is offered again. After a failure
    // some of them may already have been sent.
    while (!bytes.empty()) {
      const ssize_t sent = write(bytes.data(), bytes.size());
      if (sent <= 0) return false;
      bytes.remove_prefix(sent);
    }
    return true;
  }

  // Reading goes through the same buffer as cpp-httplib's, so bytes that arrived along with an
  // upgrade request are not lost to the stream that follows.
  std::optional<std::string> Read(size_t size) override {
    std::string bytes;
    while (bytes.size() < size) {
      if (!Fill()) return std::nullopt;
      bytes += Take(size - bytes.size());
    }
    return bytes;
  }

  // Gives at most what is buffered, which may be less than asked. The end of the connection and an
  // error both give -1.
  ssize_t read(char* bytes, size_t size) override {
    return Fill() ? static_cast<ssize_t>(Take(size).copy(bytes, size)) : -1;
  }

  ssize_t write(const char* bytes, size_t size) override {
    // MSG_NOSIGNAL turns a write to a departed client into an error instead of a SIGPIPE.
    // SSL_write has no such flag and relies on the signal mask set in Accept.
    if (!tls_) return send(descriptor_, bytes, size, MSG_NOSIGNAL);
    const int sent = SSL_write(tls_.get(), bytes, static_cast<int>(size));
    return sent > 0 ? sent : -1;
  }

  // Both claim readiness without looking, since read and write simply block until they can go on.
  bool is_readable() const override { return true; }
  bool is_writable() const override { return true; }
  void get_remote_ip_and_port(std::string&, int&) const override {}
  void get_local_ip_and_port(std::string&, int&) const override {}
  socket_t socket() const override { return descriptor_; }

 private:
  bool HangsUpWithin(int milliseconds) const {
    // Waiting data does not count, only the peer's end of sending, an error or a shutdown of our
    // own. That last one is how a stopping server ends these waits.
    pollfd watched{.fd = descriptor_, .events = POLLRDHUP};
    return poll(&watched, 1, milliseconds) > 0;
  }

  // Headers are read a byte at a time, hence the buffer.
  bool Fill() {
    // unread_ points into buffer_, so the buffer may be refilled only when all of it has been
    // taken.
    if (!unread_.empty()) return true;
    const ssize_t size = tls_ ? SSL_read(tls_.get(), buffer_.data(), static_cast<int>(buffer_.size()))
                              : recv(descriptor_, buffer_.data(), buffer_.size(), 0);
    if (size > 0) unread_ = {buffer_.data(), static_cast<size_t>(size)};
    return size > 0;
  }

  // The view is valid until the next Fill, so callers copy it at once. With 10 bytes unread,
  // Take(4) leaves 6 and Take(20) gives just the 10.
  std::string_view Take(size_t size) {
    const std::string_view taken = unread_.substr(0, size);
    unread_.remove_prefix(taken.size());
    return taken;
  }

  int descriptor_;
  Owned<SSL, SSL_free> tls_;
  std::array<char, 16384> buffer_{};
  std::string_view unread_;
};

class ChunkedChannel final : public Channel {
 public:
  ChunkedChannel(Socket& socket, httplib::DataSink& sink) : socket_(socket), sink_(sink) {}

  bool IsOpen() const override { return socket_.IsOpen(); }
  bool Write(std::string_view bytes) override {
    // A chunk of length zero would end the body, so an empty write sends nothing.
    return bytes.empty() || sink_.write(bytes.data(), bytes.size());
  }
  std::optional<std::string> Read(size_t size) override { return socket_.Read(size); }

 private:
  Socket& socket_;
  httplib::DataSink& sink_;
};

// Answers the requests of one connection until it ends.
class Conversation : httplib::Server {
 public:
  Conversation(int descriptor, int number, SSL_CTX* context, const HttpHandler& handler)
      : socket_(descriptor, context), number_(number), handler_(handler) {
    // Without a socket here, cpp-httplib believes that it is stopping and writes no streamed body.
    svr_sock_ = descriptor;
    const Handler answer = [this](const httplib::Request&, httplib::Response& out) {
      Deliver(Respond(), out);
    };
    const std::string any = ".*";
    Get(any, answer).Post(any, answer).Put(any, answer).Patch(any, answer).Delete(any, answer);
  }

  // A failed handshake skips straight to the close. Otherwise requests are answered in turn until
  // one fails, asks to close, or leaves a successor.
  void Run() {
    bool closed = !socket_.Handshake();
    // Handlers get the request as const, but ChooseEncoding has to change it, hence this pointer.
    const auto remember = [this](httplib::Request& request) { request_ = &request; };
    while (!closed && !successor_ && process_request(socket_, false, closed, remember)) continue;
    if (successor_) successor_(socket_);
    socket_.Close();
  }

 private:
  HttpResponse Respond() const {
    HttpRequest request{.method = request_->method,
                        .target = request_->target,
                        .path = request_->path,
                        .query = ParseQuery(request_->target),
                        .body = request_->body,
                        .connection = number_,
                        .certified = socket_.Certified()};
    for (const auto& [name, value] : request_->headers) {
      // Repeated headers are joined, so "a" and "b" under one name become "a, b".
      std::string& joined = request.headers[ToLower(name)];
      joined += joined.empty() ? value : ", " + value;
    }
    try {
      return handler_(request);
    } catch (const Error& error) {
      return {.status = 500, .body = error.message()};
    }
  }

  // cpp-httplib compresses whatever the request allows, so the request is narrowed.
  void ChooseEncoding(const HttpResponse& response) {
    // The handler has already seen the client's own header by now. With "br, gzip" and a body of
    // 200000 bytes, only "gzip" is left; a streamed answer has an empty body here and so is never
    // compressed.
    const bool gzip = Contains(request_->get_header_value("Accept-Encoding"), "gzip");
    request_->headers.erase("Accept-Encoding");
    if (gzip && response.body.size() > kCompressAbove) request_->set_header("Accept-Encoding", "gzip");
  }

  void Deliver(HttpResponse response, httplib::Response& out) {
    ChooseEncoding(response);
    out.status = response.status;
    for (const auto& [name, value] : response.headers) out.set_header(name, value);
    // This runs before cpp-httplib has written anything, so breaking the socket here keeps the
    // whole answer from the client.
    switch (response.delivery) {
      case Delivery::kWhole: DeliverWhole(std::move(response), out); break;
      case Delivery::kCut: DeliverHalf(response, out); break;
      case Delivery::kStalled: socket_.AwaitHangUp(); [[fallthrough]];
      case Delivery::kDropped: socket_.Close(); break;
      case Delivery::kReset: socket_.Reset(); break;
    }
  }

  void DeliverWhole(HttpResponse response, httplib::Response& out) {
    if (response.on_hang_up) {
      // The connection is closed before the callback runs, so whoever is told can count on the
      // hang-up having been made.
      successor_ = [this, tell = std::move(response.on_hang_up)](Channel&) {
        socket_.CloseInOrder();
        tell();
      };
    }
    if (response.status == 101) {
      successor_ = std::move(response.stream);
    } else if (response.stream) {
      // The stream runs to its end within one call of the provider, and done() then writes the
      // closing chunk.
      out.set_chunked_content_provider(response.content_type, [this, stream = std::move(response.stream)](
                                                                  size_t, httplib::DataSink& sink) {
        ChunkedChannel channel(socket_, sink);
        stream(channel);
        sink.done();
        return true;
      });
    } else {
      out.set_header("Content-Type", response.content_type);
      out.body = std::move(response.body);
    }
  }

  void DeliverHalf(const HttpResponse& response, httplib::Response& out) {
    // Even an empty body must promise something that never comes.
    const size_t promised = std::max<size_t>(response.body.size(), 1);
    // A body of 10 bytes promises 10 and sends 5; an empty one promises 1 and sends none. The half
    // bypasses the sink, and returning false makes cpp-httplib give the connection up.
    out.set_content_provider(
        promised, response.content_type,
        [this, half = response.body.substr(0, promised / 2)](size_t, size_t, httplib::DataSink&) {
          socket_.Write(half);
          socket_.Close();
          return false;
        });
  }

  Socket socket_;
  int number_;
  const HttpHandler& handler_;
  // Valid only while process_request runs.
  httplib::Request* request_ = nullptr;
  // Takes the connection over after the answer.
  std::function<void(Channel&)> successor_;
};

}  // namespace

class HttpServer::Listener {
 public:
  Listener(HttpHandler handler, const Options& options)
      : handler_(std::move(handler)),
        tls_(options.certificates ? MakeTlsContext(*options.certificates) : nullptr),
        descriptor_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{
        .sin_family = AF_INET, .sin_port = htons(options.port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    socklen_t size = sizeof address;
    // A fixed port may still have old connections winding down from an earlier server, which would
    // make bind fail.
    if (options.port != 0) Enable(descriptor_, SOL_SOCKET, SO_REUSEADDR);
    if (bind(descriptor_, generic, size) != 0 || listen(descriptor_, SOMAXCONN) != 0 ||
        getsockname(descriptor_, generic, &size) != 0) {
      // close may overwrite errno, so it is saved first. The destructor does not run when the
      // constructor throws, hence the close by hand.
      const int code = errno;
      close(descriptor_);
      throw SystemError("listen on loopback", code);
    }
    url_ = fmt::format("{}://127.0.0.1:{}", tls_ ? "https" : "http", ntohs(address.sin_port));
    // The thread starts last, since Accept uses the members set up before it.
    acceptor_ = std::thread([this] { Accept(); });
  }

  ~Listener() {
    // The shutdown makes accept4 fail, which ends Accept. Only after the join may the descriptor
    // be closed and clients_ be walked without a lock; the clients are then joined as the list is
    // destroyed.
    shutdown(descriptor_, SHUT_RDWR);
    acceptor_.join();
    close(descriptor_);
    for (const Client& client : clients_) shutdown(client.descriptor, SHUT_RDWR);
  }

  const std::string& url() const { return url_; }

 private:
  struct Client {
    explicit Client(int accepted) : descriptor(accepted) {}
    ~Client() {
      // The thread still uses the descriptor, so it must end before the close.
      thread.join();
      close(descriptor);
    }

    int descriptor;
    std::atomic<bool> done = false;
    std::thread thread;
  };

  static void Enable(int descriptor, int level, int option) {
    const int on = 1;
    setsockopt(descriptor, level, option, &on, sizeof on);
  }

  void Accept() {
    // Signals are left to the program's own threads; those of the connections inherit this mask.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);

    for (int number = 1;; ++number) {
      const int accepted = accept4(descriptor_, nullptr, nullptr, SOCK_CLOEXEC);
      // A client that left before it was accepted is no reason to stop; other errors end the loop.
      if (accepted < 0 && errno == ECONNABORTED) continue;
      if (accepted < 0) return;
      Enable(accepted, IPPROTO_TCP, TCP_NODELAY);
      // Finished clients are cleared away when the next one arrives, and joining them hardly waits
      // because done is their thread's last act.
      clients_.remove_if([](const Client& client) { return client.done.load(); });
      // The thread keeps a reference to its Client, which a list leaves in place as others come
      // and go.
      Client& client = clients_.emplace_back(accepted);
      client.thread = std::thread([this, &client, number] {
        Conversation(client.descriptor, number, tls_.get(), handler_).Run();
        client.done = true;
      });
    }
  }

  // Members are destroyed from the last to the first, so the clients' threads are joined while the
  // handler and the TLS context still exist.
  HttpHandler handler_;
  TlsContext tls_;
  int descriptor_;
  std::string url_;
  std::list<Client> clients_;
  std::thread acceptor_;
};

std::string HttpRequest::Header(std::string_view name) const { return ValueOf(headers, ToLower(name)); }

std::string HttpRequest::Parameter(std::string_view name) const {
  // The first of several parameters with the same name is given; the others are found in query.
  const auto found = std::ranges::find(query, name, &NamedTexts::value_type::first);
  return found == query.end() ? "" : found->second;
}

HttpServer::HttpServer(HttpHandler handler) : HttpServer(std::move(handler), {}) {}

HttpServer::HttpServer(HttpHandler handler, const Options& options)
    : listener_(std::make_unique<Listener>(std::move(handler), options)) {}

// Defined here because Listener is incomplete in the header.
HttpServer::~HttpServer() = default;

const std::string& HttpServer::url() const { return listener_->url(); }

NamedTexts::value_type WebSocketAcceptance(const HttpRequest& request) {
  // The client computes the same digest from its key and refuses the upgrade if the two differ.
  const std::string proof = request.Header("Sec-WebSocket-Key") + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
  return {"Sec-WebSocket-Accept", Base64Encode(Digest(Hash::kSha1, proof))};
}

}  // namespace quarx
