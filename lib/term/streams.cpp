#include "lib/term/streams.h"

#include <iostream>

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

bool IsTerminal(const std::ios& stream) { return isatty(Descriptor(stream)) == 1; }

std::optional<Size> TerminalSize(const std::ostream& stream) {
  winsize size{};
  if (ioctl(Descriptor(stream), TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return std::nullopt;
  return Size{size.ws_col, size.ws_row};
}

}  // namespace quarx::term
