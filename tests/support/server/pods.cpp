/*
 * Answers log requests from a given text and runs exec requests over a WebSocket. ExecResponse
 * refuses bad requests while it can still send a plain HTTP error, then returns status 101 with a
 * function that does the rest on the open channel. That function gathers the input if the client
 * can mark its end, calls the handler once, and reports output, errors and exit status in this
 * order before it closes. Messages carry their stream number in the first byte, inside frames that
 * are built and parsed here by hand.
 */
#include "tests/support/server/pods.h"

#include "lib/base/encoding.h"
#include "lib/base/format.h"
#include "tests/support/server/status.h"

namespace quarx::apiserver {
namespace {

constexpr std::string_view kProtocolV5 = "v5.channel.k8s.io";
constexpr std::string_view kProtocolV4 = "v4.channel.k8s.io";

// Opcodes of the WebSocket standard. Those below 8 carry data and the rest are control frames;
// Receive relies on this order.
enum class Opcode : char { kBinary = 2, kClose = 8 };
// The first byte of every message.
enum class Stream : char { kIn = 0, kOut = 1, kErr = 2, kStatus = 3, kEndOfStream = '\xff' };

// A flag that is missing or cannot be parsed counts as false.
bool Flag(const ApiRequest& request, std::string_view name) {
  return ParseBool(request.Parameter(name)).value_or(false);
}

// The bit 0x80 marks an unfragmented message. Up to 125 bytes the length fits the second byte;
// beyond that 126 stands there and two bytes follow, high one first, so 300 gives 126, 1, 44. A
// payload must stay below 65536 bytes, which Send ensures by cutting.
void SendFrame(Channel& channel, Opcode opcode, std::string_view payload) {
  std::string frame(1, static_cast<char>(0x80 | static_cast<int>(opcode)));
  frame += static_cast<char>(std::min<size_t>(payload.size(), 126));
  if (payload.size() >= 126) {
    frame += {static_cast<char>(payload.size() >> 8), static_cast<char>(payload.size())};
  }
  channel.Write(frame.append(payload));
}

// Cuts long output into messages that each repeat the stream byte: 70000 bytes go out as pieces of
// 32768, 32768 and 4464. Empty output sends no message at all.
void Send(Channel& channel, Stream stream, std::string_view bytes) {
  constexpr size_t kPiece = 32768;
  for (size_t sent = 0; sent < bytes.size(); sent += kPiece) {
    SendFrame(channel, Opcode::kBinary, static_cast<char>(stream) + std::string(bytes.substr(sent, kPiece)));
  }
}

// The payload of the next frame, which is empty for a ping. Nothing once the client has closed.
std::optional<std::string> Receive(Channel& channel) {
  const auto head = channel.Read(2);
  if (!head) return std::nullopt;
  const auto opcode = static_cast<Opcode>((*head)[0] & 0x0f);
  size_t size = (*head)[1] & 0x7f;
  // A length of 126 announces two more bytes and 127 announces eight, high byte first. Going
  // through hexadecimal turns the bytes 01 2c into 300.
  if (size >= 126) {
    size = ParseUint(HexEncode(channel.Read(size == 126 ? 2 : 8).value_or("")), 16).value_or(0);
  }
  const auto mask = channel.Read(4);
  auto payload = channel.Read(size);
  if (!mask || !payload || opcode == Opcode::kClose) return std::nullopt;
  // Clients must mask what they send: the four bytes of the mask repeat over the payload.
  for (size_t i = 0; i < size; ++i) (*payload)[i] = static_cast<char>((*payload)[i] ^ (*mask)[i % 4]);
  // A control frame is read in full, so that the next one starts in the right place, but its
  // content is dropped. The empty string keeps the callers' loops going.
  return opcode < Opcode::kClose ? payload : "";
}

// Collects until the end-of-stream message or until the client closes. Messages of other streams
// are ignored, and so are empty ones.
std::string ReceiveInput(Channel& channel) {
  std::string input;
  while (const auto message = Receive(channel)) {
    if (message->starts_with(static_cast<char>(Stream::kEndOfStream))) break;
    // Copies from position 1, which leaves out the stream byte.
    if (message->starts_with(static_cast<char>(Stream::kIn))) input.append(*message, 1);
  }
  return input;
}

// Clients take the exit code from the cause with the reason "ExitCode", where it is a text: status
// 3 gives the message "3".
Object ExitStatus(int status) {
  if (status == 0) return {{"metadata", Object()}, {"status", "Success"}};
  Object details;
  details["causes"] = Array(1, Object{{"reason", "ExitCode"}, {"message", std::to_string(status)}});
  return {{"metadata", Object()},
          {"status", "Failure"},
          {"message", fmt::format("command terminated with non-zero exit code: {}", status)},
          {"reason", "NonZeroExitCode"},
          {"details", details}};
}

void Report(Channel& channel, const ExecResult& result) {
  Send(channel, Stream::kOut, result.out);
  Send(channel, Stream::kErr, result.err);
  Send(channel, Stream::kStatus, JsonLine(ExitStatus(result.status)));
  SendFrame(channel, Opcode::kClose, "\x03\xe8");  // 1000: a normal closure.
  // Closing with input unread would reset the connection, and the client could lose the result.
  while (Receive(channel)) continue;
}

Strings ContainerNames(const Value& pod, std::string_view list) {
  Strings names;
  for (const Value& container : data::GetArray(pod, {"spec", list})) {
    names.push_back(data::GetString(container, {"name"}));
  }
  return names;
}

}  // namespace

std::string ChooseContainer(const Value& pod, const ApiRequest& request) {
  const Strings names = ContainerNames(pod, "containers");
  std::string wanted = request.Parameter("container");
  // Init containers do not count here, so a pod with one ordinary container needs no name. An init
  // container is chosen only if it is named.
  if (wanted.empty() && names.size() == 1) return names.front();
  if (wanted.empty()) {
    throw StatusError(400, fmt::format("a container name must be specified for pod {}, choose one of: {}",
                                       request.name, FormatList(names)));
  }
  if (!Contains(names, wanted) && !Contains(ContainerNames(pod, "initContainers"), wanted)) {
    throw StatusError(400, fmt::format("container {} is not valid for pod {}", wanted, request.name));
  }
  return wanted;
}

HttpResponse LogResponse(std::string_view log, const ApiRequest& request) {
  if (const auto tail = ParseUint(request.Parameter("tailLines"))) {
    // Without the trim, the final newline would count as an empty last line. With tailLines=2,
    // "a\nb\nc\n" loses its first two bytes and leaves "b\nc\n".
    const Strings lines = Split(TrimSuffix(log, "\n"), "\n");
    for (size_t i = 0; i + *tail < lines.size(); ++i) {
      // The last line may lack its newline, so the cut is held to what remains.
      log.remove_prefix(std::min(lines[i].size() + 1, log.size()));
    }
  }
  // The limit applies after the tail and counts from its start.
  const size_t limit = ParseUint(request.Parameter("limitBytes")).value_or(log.size());
  return {.body = std::string(log.substr(0, limit)), .content_type = "text/plain"};
}

HttpResponse ExecResponse(const ApiRequest& request, std::string container, ExecHandler handler,
                          ExecProtocol newest) {
  if (!EqualFold(request.Header("Upgrade"), "websocket")) throw StatusError(400, "Upgrade request required");
  const std::string offered = request.Header("Sec-WebSocket-Protocol");
  // Only the newer protocol can tell that the input has ended.
  const bool newer = newest == ExecProtocol::kV5 && Contains(offered, kProtocolV5);
  // A client that offers only the newer protocol is refused when the caller allows no more than
  // the older one.
  if (!newer && !Contains(offered, kProtocolV4)) {
    throw StatusError(400, fmt::format("requested protocol(s) are not supported: {}", offered));
  }
  ExecCall call{.pod = request.name, .container = std::move(container)};
  for (const auto& [name, value] : request.query) {
    // Each word of the command is a parameter of its own: "command=ls&command=-l" gives "ls" and
    // "-l".
    if (name == "command") call.command.push_back(value);
  }
  // In other cases nobody would announce the end of the input, and waiting for it could hang; the
  // command then runs without any.
  const bool awaits_input = newer && Flag(request, "stdin") && !Flag(request, "tty");
  return {.status = 101,
          .headers = {{"Upgrade", "websocket"},
                      {"Connection", "Upgrade"},
                      WebSocketAcceptance(request),
                      {"Sec-WebSocket-Protocol", std::string(newer ? kProtocolV5 : kProtocolV4)}},
          .stream = [call, awaits_input, handler = std::move(handler)](Channel& channel) mutable {
            if (awaits_input) call.input = ReceiveInput(channel);
            Report(channel, handler(call));
          }};
}

}  // namespace quarx::apiserver
