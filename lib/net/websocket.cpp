#include "lib/net/websocket.h"

#include <array>

#include <poll.h>

#include "lib/base/encoding.h"
#include "lib/base/strings.h"
#include "lib/net/connection.h"

namespace quarx::net {
namespace {

constexpr unsigned char kBinary = 0x2;
constexpr unsigned char kClose = 0x8;
constexpr unsigned char kPing = 0x9;
constexpr unsigned char kPong = 0xA;
constexpr unsigned char kOpcodeBits = 0x0F;
constexpr unsigned char kFinalBit = 0x80;
constexpr unsigned char kMaskBit = 0x80;
// In place of a length, these announce one of two and of eight bytes.
constexpr unsigned char kShortLength = 126;
constexpr unsigned char kLongLength = 127;

constexpr std::string_view kAcceptSuffix = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
constexpr size_t kKeySize = 16;
constexpr size_t kMaskSize = 4;
constexpr size_t kMaxMessageSize = size_t{64} << 20;
constexpr size_t kMaxHandshakeSize = size_t{1} << 20;
constexpr size_t kReadSize = size_t{64} << 10;
constexpr int kReadsPerFill = 8;

void AppendBigEndian(std::string& out, uint64_t number, size_t bytes) {
  while (bytes-- > 0) out += static_cast<char>(number >> (8 * bytes));
}

uint64_t ReadBigEndian(std::string_view bytes) {
  uint64_t number = 0;
  for (const char byte : bytes) number = number << 8U | static_cast<unsigned char>(byte);
  return number;
}

// Nothing until the last chunk is there.
std::optional<std::string> Unchunk(std::string_view text) {
  std::string body;
  while (const auto line = Cut(text, "\r\n")) {
    const uint64_t size = ParseUint(line->first, 16).value_or(0);
    if (size == 0) return body;
    if (line->second.size() < size) break;
    body += line->second.substr(0, size);
    text = TrimPrefix(line->second.substr(size), "\r\n");
  }
  return std::nullopt;
}

// The body of a refusal, once `received` holds all of it.
std::optional<std::string> CompleteBody(const Response& response, const std::string& received) {
  if (EqualFold(response.Header("Transfer-Encoding"), "chunked")) return Unchunk(received);
  const std::optional<uint64_t> length = ParseUint(response.Header("Content-Length"));
  if (length && received.size() >= *length) return received.substr(0, *length);
  return std::nullopt;
}

}  // namespace

struct WebSocket::Frame {
  unsigned char opcode;
  bool final;
  std::string payload;
};

WebSocket::WebSocket(Request request, const TransportOptions& options)
    : request_(std::move(request)),
      url_(ParseHttpUrl(request_.url)),
      connection_(std::make_unique<Connection>()) {
  connection_->Prepare(request_, url_, options);
  connection_->Set(CURLOPT_CONNECT_ONLY, 1L);
  connection_->Set(CURLOPT_HTTPPROXYTUNNEL, 1L);
  if (const CURLcode result = connection_->Perform(request_); result != CURLE_OK) {
    throw connection_->Failure(request_, url_, result);
  }
  ShakeHands(options);
}

WebSocket::~WebSocket() = default;

void WebSocket::ShakeHands(const TransportOptions& options) {
  const std::string key = Base64Encode(RandomBytes(kKeySize));
  Headers headers = {{"Host", url_.Authority()},
                     {"Connection", "Upgrade"},
                     {"Upgrade", "websocket"},
                     {"Sec-WebSocket-Version", "13"},
                     {"Sec-WebSocket-Key", key}};
  if (!options.user_agent.empty()) headers.emplace_back("User-Agent", options.user_agent);
  headers.insert(headers.end(), request_.headers.begin(), request_.headers.end());

  outgoing_ = fmt::format("GET {}{}{} HTTP/1.1\r\n", url_.path.empty() ? "/" : url_.path,
                          url_.query.empty() ? "" : "?", url_.query);
  for (const auto& [name, value] : headers) outgoing_ += HeaderLine(name, value) + "\r\n";
  outgoing_ += "\r\n";
  ReadHandshake();

  const std::string expected = Base64Encode(Digest(Hash::kSha1, key + std::string(kAcceptSuffix)));
  if (handshake_.status == 101 && handshake_.Header("Sec-WebSocket-Accept") != expected) {
    throw ConnectionError(request_, url_, "websocket: bad handshake");
  }
}

void WebSocket::ReadHandshake() {
  const auto start = std::chrono::steady_clock::now();
  const auto wait = [&] {
    if (request_.timeout.count() > 0 && std::chrono::steady_clock::now() - start > request_.timeout) {
      throw ConnectionError(request_, url_, "timeout: no answer to the upgrade request",
                            ConnectionFailure::Cause::kTimeout);
    }
    if (incoming_.size() > kMaxHandshakeSize) {
      throw ConnectionError(request_, url_, "websocket: bad handshake");
    }
    Wait();
  };

  constexpr std::string_view kEndOfHead = "\r\n\r\n";
  while (!Contains(incoming_, kEndOfHead)) {
    if (closed_) throw ConnectionError(request_, url_, "unexpected EOF");
    wait();
  }
  const size_t head_size = incoming_.find(kEndOfHead) + kEndOfHead.size();
  for (const std::string& line : SplitLines(incoming_.substr(0, head_size))) ReadHeadLine(line, handshake_);
  incoming_.erase(0, head_size);
  if (handshake_.status == 101) return;

  while (!closed_ && !CompleteBody(handshake_, incoming_)) wait();
  handshake_.body = CompleteBody(handshake_, incoming_).value_or(incoming_);
  incoming_.clear();
  closed_ = true;
}

void WebSocket::Send(std::string_view message) { Queue(kBinary, message); }

void WebSocket::Ping() { Queue(kPing, ""); }

void WebSocket::Queue(unsigned char opcode, std::string_view payload) {
  outgoing_ += static_cast<char>(kFinalBit | opcode);
  if (payload.size() < kShortLength) {
    outgoing_ += static_cast<char>(kMaskBit | payload.size());
  } else {
    const bool fits_short = payload.size() <= UINT16_MAX;
    outgoing_ += static_cast<char>(kMaskBit | (fits_short ? kShortLength : kLongLength));
    AppendBigEndian(outgoing_, payload.size(), fits_short ? sizeof(uint16_t) : sizeof(uint64_t));
  }
  const std::string mask = RandomBytes(kMaskSize);
  outgoing_ += mask;
  for (size_t i = 0; i < payload.size(); ++i) {
    outgoing_ += static_cast<char>(payload[i] ^ mask[i % kMaskSize]);
  }
}

bool WebSocket::Wait(int other) {
  ThrowIfStopped(request_);
  const auto wanted = static_cast<short>(outgoing_.empty() ? POLLIN : POLLIN | POLLOUT);
  std::array<pollfd, 2> watched{
      {{.fd = connection_->socket(), .events = wanted}, {.fd = other, .events = POLLIN}}};
  poll(watched.data(), watched.size(), more_to_read_ ? 0 : kCancellationCheckMilliseconds);
  Flush();
  Fill();
  return watched.back().revents != 0;
}

void WebSocket::Flush() {
  while (!outgoing_.empty()) {
    size_t sent = 0;
    const CURLcode result =
        Libcurl().curl_easy_send(connection_->handle(), outgoing_.data(), outgoing_.size(), &sent);
    if (result == CURLE_AGAIN) return;
    // A peer that no longer reads may have answered already; Fill finds out.
    outgoing_.erase(0, result == CURLE_OK ? sent : outgoing_.size());
  }
}

void WebSocket::Fill() {
  std::array<char, kReadSize> buffer;
  more_to_read_ = !closed_;
  for (int reads = 0; more_to_read_ && reads < kReadsPerFill; ++reads) {
    size_t received = 0;
    const CURLcode result =
        Libcurl().curl_easy_recv(connection_->handle(), buffer.data(), buffer.size(), &received);
    more_to_read_ = result == CURLE_OK && received > 0;
    if (more_to_read_) {
      incoming_.append(buffer.data(), received);
    } else if (result != CURLE_AGAIN) {
      closed_ = true;
    }
  }
}

std::optional<WebSocket::Frame> WebSocket::TakeFrame() {
  if (incoming_.size() < 2) return std::nullopt;
  const auto first = static_cast<unsigned char>(incoming_[0]);
  const auto second = static_cast<unsigned char>(incoming_[1]);
  if ((second & kMaskBit) != 0) {
    throw ConnectionError(request_, url_, "websocket: the server sent a masked frame");
  }

  size_t length_size = 0;
  if (second == kShortLength) length_size = sizeof(uint16_t);
  if (second == kLongLength) length_size = sizeof(uint64_t);
  const size_t head_size = 2 + length_size;
  if (incoming_.size() < head_size) return std::nullopt;
  const uint64_t length =
      length_size == 0 ? second : ReadBigEndian(std::string_view(incoming_).substr(2, length_size));
  if (length > kMaxMessageSize - message_.size()) {
    throw ConnectionError(request_, url_, "websocket: the message is too large");
  }
  if (incoming_.size() - head_size < length) return std::nullopt;

  Frame frame{static_cast<unsigned char>(first & kOpcodeBits), (first & kFinalBit) != 0,
              incoming_.substr(head_size, length)};
  incoming_.erase(0, head_size + length);
  return frame;
}

std::optional<std::string> WebSocket::Receive() {
  while (const std::optional<Frame> frame = TakeFrame()) {
    if (frame->opcode == kPing) {
      Queue(kPong, frame->payload);
    } else if (frame->opcode == kClose) {
      Queue(kClose, "");
      Flush();
      closed_ = true;
    } else if (frame->opcode != kPong) {
      message_ += frame->payload;
      if (frame->final) return std::exchange(message_, {});
    }
  }
  return std::nullopt;
}

}  // namespace quarx::net
