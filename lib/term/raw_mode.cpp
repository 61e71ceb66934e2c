#include "lib/term/raw_mode.h"

#include <cerrno>

#include <unistd.h>

namespace quarx::term {
namespace {

termios CurrentMode() {
  termios mode{};
  if (tcgetattr(STDIN_FILENO, &mode) != 0) throw SystemError("read the terminal's settings", errno);
  return mode;
}

}  // namespace

RawMode::RawMode() : original_(CurrentMode()), guard_(OnSignal::kCleanUp, [this](int) { Restore(); }) {
  termios raw = original_;
  cfmakeraw(&raw);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
}

void RawMode::Restore() const { tcsetattr(STDIN_FILENO, TCSADRAIN, &original_); }

}  // namespace quarx::term
