#include "lib/term/streams.h"

#include <iostream>
#include <string_view>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace quarx::term {
namespace {

int Descriptor(const std::ios& stream) {
  if (&stream == &std::cin) return STDIN_FILENO;
  if (&stream == &std::cout) return STDOUT_FILENO;
  return &stream == &std::cerr ? STDERR_FILENO : -1;
}

// The number of a closed stream would go to the next file or socket, and the output with it. The stand-in is
// opened the wrong way round, so that using it still fails.
void OccupyClosedDescriptors() {
  for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(descriptor, F_GETFD) < 0) open("/dev/null", descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY);
  }
}

}  // namespace

Streams StandardStreams() {
  OccupyClosedDescriptors();
  std::cout << std::unitbuf;
  return {std::cin, std::cout, std::cerr};
}

ClosedOutputScope::ClosedOutputScope(std::ostream& out) : out_(out) {}

ClosedOutputScope::~ClosedOutputScope() { out_.clear(); }

OutcomeStream::OutcomeStream(const Streams& streams) : std::ostream(nullptr), lines_(streams) {
  rdbuf(&lines_);
}

OutcomeStream::~OutcomeStream() { lines_.Emit(); }

void OutcomeStream::Lines::Emit() {
  if (line_.empty()) return;
  if (streams_.out) streams_.out << line_ << std::flush;
  if (!streams_.out) streams_.err << line_ << std::flush;
  line_.clear();
}

OutcomeStream::Lines::int_type OutcomeStream::Lines::overflow(int_type character) {
  if (traits_type::eq_int_type(character, traits_type::eof())) return traits_type::not_eof(character);
  line_ += traits_type::to_char_type(character);
  if (line_.back() == '\n') Emit();
  return character;
}

std::streamsize OutcomeStream::Lines::xsputn(const char* text, std::streamsize size) {
  std::string_view rest(text, static_cast<size_t>(size));
  for (size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
    line_ += rest.substr(0, end + 1);
    rest.remove_prefix(end + 1);
    Emit();
  }
  line_ += rest;
  return size;
}

bool IsTerminal(const std::ios& stream) { return isatty(Descriptor(stream)) == 1; }

std::optional<Size> TerminalSize(const std::ostream& stream) {
  winsize size{};
  if (ioctl(Descriptor(stream), TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return std::nullopt;
  return Size{size.ws_col, size.ws_row};
}

}  // namespace quarx::term
