#include "lib/term/prompt.h"

#include <csignal>
#include <iostream>
#include <sstream>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/matchers.h"

namespace quarx::term {
namespace {

// Asks in a child whose standard streams are a terminal of 40 columns, and gives the side of that terminal
// where the user types. The child reports the answer, and whether the terminal was given back as it was.
std::pair<pid_t, int> AskOnATerminal() {
  int terminal = -1;
  winsize size{.ws_row = 24, .ws_col = 40};
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, &size);
  if (pid != 0) return {pid, terminal};

  const auto report = [](std::string_view what) {
    termios mode{};
    tcgetattr(STDIN_FILENO, &mode);
    std::cout << '\n' << what << ((mode.c_lflag & ICANON) != 0 ? " cooked" : " raw") << std::endl;
  };
  const Prompt prompt{.label = "Name:", .check = [](const std::string& answer) -> std::optional<std::string> {
                        if (answer == "añb") return std::nullopt;
                        return "not " + answer;
                      }};
  try {
    report("got " + Ask(StandardStreams(), prompt));
  } catch (const Error& error) {
    report("error " + error.message());
  }
  _exit(0);
}

// All that the terminal shows until the text, or until the child is gone.
std::string ReadUntil(int terminal, std::string_view text) {
  std::string screen;
  for (int attempt = 0; attempt < 100 && screen.find(text) == std::string::npos; ++attempt) {
    pollfd ready{.fd = terminal, .events = POLLIN};
    if (poll(&ready, 1, 100) <= 0) continue;
    char buffer[512];
    const ssize_t size = read(terminal, buffer, sizeof buffer);
    if (size <= 0) break;
    screen.append(buffer, size);
  }
  return screen;
}

// The child's status once it has ended. One that still waits for keys is killed, and counts as failed.
int ExitStatus(pid_t pid) {
  int status = -1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    usleep(20'000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

TEST(Ask, EditsTheLineOnATerminalAndRestoresIt) {
  const struct {
    const char* keys;
    std::vector<std::string> shown;
  } kCases[] = {
      // Enter on a wrong answer shows the complaint and keeps the line; left, a rune, a letter and backspace.
      {"ab\r\x1b[D\xc3\xb1z\x7f\r", {"\x1b[31m>> not ab", "got añb cooked"}},
      {"x\x03", {"error ^C cooked"}},
      {"\x04", {"error ^D cooked"}},
      // Home and kill leave nothing, which Enter refuses, so that Control-D ends the input.
      {"añb\x01\x0b\r\x04", {">> not \x1b[0m", "error ^D cooked"}},
      // A pasted 8-bit control is shown as the views show it, in the answer and in the complaint.
      {"\xc2\x9b\r\x03", {"Name:\x1b[0m \\u009b", "\x1b[31m>> not \\u009b", "error ^C cooked"}},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.keys);
    const auto [pid, terminal] = AskOnATerminal();
    ASSERT_GT(pid, 0);
    // The keys go in only once the terminal is raw, or it would act on some of them itself.
    std::string screen = ReadUntil(terminal, "Name:");
    ASSERT_EQ(write(terminal, row.keys, strlen(row.keys)), static_cast<ssize_t>(strlen(row.keys)));
    screen += ReadUntil(terminal, row.shown.back());
    for (const std::string& text : row.shown) EXPECT_THAT(screen, HasSubstr(text));
    EXPECT_THAT(screen, Not(HasSubstr("\xc2\x9b")));
    // Closing the terminal first would hang up on a child that is still on its way out.
    EXPECT_EQ(ExitStatus(pid), 0);
    close(terminal);
  }
}

// The label may quote a text from elsewhere, and the answer and the complaint that quotes it may hold one.
TEST(Ask, ShowsTheLabelTheAnswerAndTheComplaintAsTheyAreCleaned) {
  std::istringstream in("a\x1b]0;pwn\a\u0085\nok\n");
  std::ostringstream out;
  const Prompt prompt{
      .label = "Name\x1b[7m:", .check = [](const std::string& answer) -> std::optional<std::string> {
        if (answer == "ok") return std::nullopt;
        return "not " + answer;
      }};
  EXPECT_EQ(Ask({in, out, out}, prompt), "ok");
  EXPECT_EQ(out.str(), "Name^[[7m: a^[]0;pwn\a\\u0085\n>> not a^[]0;pwn\a\\u0085\nName^[[7m: ok\n");
}

// Takes the first `room` characters, then fails as a pipe whose reader has gone.
class ClosingBuffer : public std::stringbuf {
 public:
  explicit ClosingBuffer(size_t room) : room_(room) {}

 protected:
  std::streamsize xsputn(const char* text, std::streamsize size) override {
    if (str().size() + static_cast<size_t>(size) > room_) return 0;
    return std::stringbuf::xsputn(text, size);
  }
  int_type overflow(int_type character) override {
    return str().size() >= room_ ? traits_type::eof() : std::stringbuf::overflow(character);
  }

 private:
  size_t room_;
};

// An answer is taken only while the question can still be seen, also when the output goes while it is typed.
TEST(Ask, TakesNoAnswerOnceTheOutputIsClosed) {
  // Before the question, after it, and after the second question, once the first answer was refused.
  const std::pair<const char*, size_t> cases[] = {{"yes\n", 0}, {"yes\n", 6}, {"no\nyes\n", 26}};
  for (const auto& [answers, room] : cases) {
    std::istringstream in(answers);
    ClosingBuffer closing(room);
    std::ostream out(&closing);
    std::ostringstream err;
    const Prompt prompt{.label = "Sure?",
                        .check = [](const std::string& answer) -> std::optional<std::string> {
                          if (answer == "yes") return std::nullopt;
                          return "say yes";
                        }};
    EXPECT_EQ(ErrorOf([&] {
                Ask({in, out, err}, prompt);
              }),
              "cannot ask for an answer: the output is closed")
        << room;
  }
}

}  // namespace
}  // namespace quarx::term
