#include "lib/term/streams.h"

#include <iostream>

#include <sys/ioctl.h>
#include <unistd.h>

namespace quarx::term {
namespace {

int Descriptor(const std::ios& stream) {
  if (&stream == &std::cin) return STDIN_FILENO;
  if (&stream == &std::cout) return STDOUT_FILENO;
  return &stream == &std::cerr ? STDERR_FILENO : -1;
}

}  // namespace

Streams StandardStreams() {
  std::cout << std::unitbuf;
  return {std::cin, std::cout, std::cerr};
}

bool IsTerminal(const std::ios& stream) { return isatty(Descriptor(stream)) == 1; }

std::optional<Size> TerminalSize(const std::ostream& stream) {
  winsize size{};
  if (ioctl(Descriptor(stream), TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return std::nullopt;
  return Size{size.ws_col, size.ws_row};
}

}  // namespace quarx::term
