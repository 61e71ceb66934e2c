#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>

#include "lib/base/signals.h"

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

// For a command that changes what runs, whose steps must not be cut short between them. While one lives, a
// closed output does not end the program: what is written to it from then on is dropped, and the work goes on
// to its end, or to the one that a signal gives it. That output was lost is no failure of the command: the
// lines that say how the work ended go through an OutcomeStream, and the error that ends it to the error
// stream.
class ClosedOutputScope {
 public:
  explicit ClosedOutputScope(std::ostream& out);
  ClosedOutputScope(const ClosedOutputScope&) = delete;
  ClosedOutputScope& operator=(const ClosedOutputScope&) = delete;
  ~ClosedOutputScope();

 private:
  std::ostream& out_;
  BrokenPipeShield shield_;
};

// For the lines that say how a change ended, what it left stopped and which command goes on, which must
// reach the user: each line goes whole to the output, or, once that cannot be written, to the error stream.
class OutcomeStream : public std::ostream {
 public:
  explicit OutcomeStream(const Streams& streams);
  OutcomeStream(const OutcomeStream&) = delete;
  OutcomeStream& operator=(const OutcomeStream&) = delete;
  // Writes what is left of a last line without an end.
  ~OutcomeStream() override;

 private:
  class Lines : public std::streambuf {
   public:
    explicit Lines(const Streams& streams) : streams_(streams) {}
    void Emit();

   protected:
    int_type overflow(int_type character) override;
    std::streamsize xsputn(const char* text, std::streamsize size) override;

   private:
    Streams streams_;
    std::string line_;
  };

  Lines lines_;
};

// Whether this is one of the process's own streams, and connected to a terminal.
bool IsTerminal(const std::ios& stream);

struct Size {
  size_t columns = 0;
  size_t rows = 0;
};

std::optional<Size> TerminalSize(const std::ostream& stream);

}  // namespace quarx::term
