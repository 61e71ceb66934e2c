#pragma once

#include <istream>
#include <optional>
#include <ostream>

namespace quarx::term {

// Where a command reads and writes. Cheap to copy.
struct Streams {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

// The process's own. Output is not held back, so it keeps its order with that of children and is complete
// however the program ends; write a large text in one piece.
Streams StandardStreams();

// Whether this is one of the process's own streams, and connected to a terminal.
bool IsTerminal(const std::ios& stream);

struct Size {
  size_t columns = 0;
  size_t rows = 0;
};

std::optional<Size> TerminalSize(const std::ostream& stream);

}  // namespace quarx::term
