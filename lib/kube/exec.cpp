#include "lib/kube/exec.h"

#include <array>
#include <cerrno>

#include <unistd.h>

#include "lib/data/json.h"
#include "lib/kube/rest.h"
#include "lib/net/websocket.h"
#include "lib/term/streams.h"

namespace quarx::kube {
namespace {

using Clock = std::chrono::steady_clock;

// Version 5 adds only the channel kClose.
constexpr char kProtocolV5[] = "v5.channel.k8s.io";
constexpr char kProtocolV4[] = "v4.channel.k8s.io";

// The first byte of every message.
enum Channel : unsigned char {
  kInput = 0,
  kOutput = 1,
  kErrorOutput = 2,
  kOutcome = 3,
  kResize = 4,
  kClose = 255
};

constexpr size_t kInputPieceSize = size_t{32} << 10;
constexpr std::chrono::seconds kPingInterval{5};

RestRequest UpgradeRequest(const ExecRequest& exec) {
  RestRequest request{.path = ObjectPath(kPods, exec.namespace_, exec.pod, "exec"), .accept = "*/*"};
  AddParameter(request.query, "container", exec.container);
  for (const std::string& word : exec.command) request.query.emplace_back("command", word);
  if (exec.input) AddParameter(request.query, "stdin", "true");
  if (exec.out != nullptr) AddParameter(request.query, "stdout", "true");
  if (exec.err != nullptr && !exec.tty) AddParameter(request.query, "stderr", "true");
  if (exec.tty) AddParameter(request.query, "tty", "true");
  return request;
}

void ThrowUnlessSuccess(const std::string& outcome) {
  if (outcome.empty()) throw Error("the connection to the container ended before the command did");
  const Value status = data::ParseJson(outcome);
  if (data::GetString(status, {"status"}) == "Success") return;
  for (const Value& cause : data::GetArray(status, {"details", "causes"})) {
    const std::optional<uint64_t> code = ParseUint(data::GetString(cause, {"message"}));
    if (data::GetString(cause, {"reason"}) == "ExitCode" && code && *code > 0 && *code <= UINT8_MAX) {
      throw Error("command terminated with exit code {}", *code).With(ChildExit{static_cast<int>(*code)});
    }
  }
  throw Error(data::GetString(status, {"message"}));
}

// Carries the streams of one command.
class Relay {
 public:
  Relay(const ExecRequest& request, net::WebSocket& socket)
      : request_(request), socket_(socket), input_(request.input) {}

  // Gives the Status, in JSON, with which the command ended.
  std::string Run() {
    while (true) {
      while (const std::optional<std::string> message = socket_.Receive()) Deliver(*message);
      if (socket_.closed()) return outcome_;
      ReportSize();
      KeepAlive();
      // Input is read no faster than the command takes it.
      const bool wants_input = input_ && socket_.backlog() < kInputPieceSize;
      if (socket_.Wait(wants_input ? *input_ : -1)) ForwardInput();
    }
  }

 private:
  void Send(Channel channel, std::string_view payload) {
    socket_.Send(static_cast<char>(channel) + std::string(payload));
  }

  void Deliver(std::string_view message) {
    if (message.empty()) return;
    const auto channel = static_cast<unsigned char>(message.front());
    message.remove_prefix(1);
    if (channel == kOutput && request_.out != nullptr) *request_.out << message << std::flush;
    if (channel == kErrorOutput && request_.err != nullptr) *request_.err << message << std::flush;
    if (channel == kOutcome) outcome_ += message;
  }

  void ForwardInput() {
    std::array<char, kInputPieceSize> buffer;
    const ssize_t size = read(*input_, buffer.data(), buffer.size());
    if (size > 0) return Send(kInput, {buffer.data(), static_cast<size_t>(size)});
    if (size < 0 && (errno == EINTR || errno == EAGAIN)) return;
    input_.reset();
    if (socket_.handshake().Header("Sec-WebSocket-Protocol") == kProtocolV5) {
      Send(kClose, std::string(1, kInput));
    }
  }

  void ReportSize() {
    if (!request_.tty || request_.out == nullptr) return;
    const std::optional<term::Size> size = term::TerminalSize(*request_.out);
    if (!size) return;
    const std::string report = fmt::format(R"({{"Width":{},"Height":{}}})", size->columns, size->rows);
    if (std::exchange(reported_size_, report) != report) Send(kResize, report);
  }

  void KeepAlive() {
    if (Clock::now() < last_ping_ + kPingInterval) return;
    last_ping_ = Clock::now();
    socket_.Ping();
  }

  const ExecRequest& request_;
  net::WebSocket& socket_;
  std::optional<int> input_;
  std::string outcome_;
  std::string reported_size_;
  Clock::time_point last_ping_ = Clock::now();
};

}  // namespace

void Exec(const Client& client, const ExecRequest& request) {
  const std::unique_ptr<net::WebSocket> socket =
      client.rest().OpenWebSocket(UpgradeRequest(request), {kProtocolV5, kProtocolV4});
  ThrowUnlessSuccess(Relay(request, *socket).Run());
}

}  // namespace quarx::kube
