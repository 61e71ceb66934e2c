#include "lib/net/websocket.h"

#include <future>

#include "tests/support/matchers.h"
#include "tests/support/server/http_server.h"

namespace quarx::net {
namespace {

using namespace std::string_literals;

HttpHandler Upgrading(std::function<void(Channel&)> speak) {
  return [speak = std::move(speak)](const HttpRequest& request) -> HttpResponse {
    return {.status = 101, .headers = {WebSocketAcceptance(request)}, .stream = speak};
  };
}

Strings ReceiveAll(const HttpServer& server) {
  WebSocket socket({.url = server.url()}, {});
  Strings messages;
  while (true) {
    while (const std::optional<std::string> message = socket.Receive()) messages.push_back(*message);
    if (socket.closed()) return messages;
    socket.Wait();
  }
}

TEST(WebSocket, JoinsFragmentsAroundAPingAndReadsLongFrames) {
  const std::string large(0x11170, 'x');
  std::promise<std::string> pong;
  const HttpServer server(Upgrading([&](Channel& channel) {
    channel.Write("\x02\x02he\x89\x01!\x80\x03llo");
    pong.set_value(channel.Read(7).value_or(""));
    channel.Write("\x82\x7f\0\0\0\0\0\x01\x11\x70"s + large + "\x88\0"s);
  }));
  EXPECT_THAT(ReceiveAll(server), ElementsAre("hello", large));
  const std::string frame = pong.get_future().get();
  ASSERT_THAT(frame, StartsWith("\x8a\x81"));
  EXPECT_EQ(frame[6] ^ frame[2], '!');
}

TEST(WebSocket, RefusesAnEndlessFrameAndAFalseHandshake) {
  const HttpServer endless(
      Upgrading([](Channel& channel) { channel.Write("\x82\x7f" + std::string(8, '\xff')); }));
  EXPECT_THAT(ErrorOf([&] { ReceiveAll(endless); }), EndsWith("the message is too large"));

  const HttpServer unproven(
      [](const HttpRequest&) -> HttpResponse { return {.status = 101, .stream = [](Channel&) {}}; });
  EXPECT_THAT(ErrorOf([&] { ReceiveAll(unproven); }), EndsWith("bad handshake"));
}

TEST(WebSocket, KeepsTheChunkedBodyOfARefusal) {
  const HttpServer server([](const HttpRequest&) -> HttpResponse {
    return {.status = 403, .stream = [](Channel& channel) {
              channel.Write("not ");
              channel.Write("allowed");
            }};
  });
  const WebSocket socket({.url = server.url()}, {});
  EXPECT_EQ(socket.handshake().status, 403);
  EXPECT_EQ(socket.handshake().body, "not allowed");
}

}  // namespace
}  // namespace quarx::net
