#pragma once

#include <termios.h>

#include "lib/base/signals.h"

namespace quarx::term {

// While it lives, the terminal on standard input hands over every key at once, the interrupt key too, and
// echoes nothing. The terminal is restored even when a signal ends the program.
class RawMode {
 public:
  RawMode();
  ~RawMode() { Restore(); }

 private:
  void Restore() const;

  termios original_;
  SignalGuard guard_;
};

}  // namespace quarx::term
