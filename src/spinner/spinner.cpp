/*
 * Draws a status line and rewrites it in place with terminal escape codes. The constructor draws
 * the first frame and, on a terminal, starts a thread that redraws until Done clears active_ and
 * wakes it. The frames, the messages and active_ are guarded by mutex_, which Draw expects its
 * caller to hold. last_output_ keeps what was drawn last, so that the next write knows how many
 * lines to erase.
 */
#include "src/spinner/spinner.h"

#include <algorithm>

#include "lib/base/format.h"
#include "lib/term/color.h"
#include "lib/term/width.h"

namespace quarx::spinner {
namespace {

constexpr std::string_view kFrames[] = {"⣾", "⣽", "⣻", "⢿", "⡿", "⣟", "⣯", "⣷"};
constexpr std::chrono::milliseconds kDelay{100};

constexpr std::string_view kEraseLine = "\r\x1b[K";
constexpr std::string_view kCursorUp = "\x1b[A";

}  // namespace

std::string SpinnerMsg(std::string_view text) { return fmt::format("{:<50}", text); }

std::string FitToScreen(std::string_view text, const term::Size& screen) {
  Strings rows = Split(term::WrapAnywhere(text, screen.columns), "\n");
  // A terminal that does not know its height reports none.
  if (screen.rows > 1 && rows.size() > screen.rows) {
    // With 3 screen rows and 5 wrapped ones, the first two stay and the third becomes the dots.
    rows.resize(screen.rows);
    rows.back() = "  ...";
  }
  return Join(rows, "\n");
}

Spinner::Spinner(std::ostream& out, const term::ShownLines& message)
    : out_(out),
      animated_(term::IsTerminal(out)),
      message_(message.text.empty() ? "" : fmt::format(" {}", message.text)),
      guard_(OnSignal::kCleanUp, [this](int) { Done(""); }) {
  const std::lock_guard lock(mutex_);
  Draw();
  if (animated_) turner_ = std::jthread(&Spinner::Turn, this);
}

// Fail does nothing without a message, so Done follows to clear active_ in that case too. turner_
// is joined after this body, and Turn would not return while active_ is true. Being declared last,
// turner_ is destroyed first, while the mutex and the texts that its thread uses still exist.
Spinner::~Spinner() {
  Fail();
  Done("");
}

void Spinner::SetMessage(const term::ShownLines& message) {
  const std::lock_guard lock(mutex_);
  if (message.text == message_) return;
  message_ = message.text;
  if (active_ && !animated_) Draw();
}

void Spinner::SetFinalMsg(const term::ShownLines& text) {
  const std::lock_guard lock(mutex_);
  final_message_ = text.text;
}

void Spinner::Done(std::string_view status) {
  const std::lock_guard lock(mutex_);
  if (!std::exchange(active_, false)) return;
  // A status wins over a text from SetFinalMsg. The message " Create CRDs" and the status "OK"
  // give "Create CRDs OK" and a line break.
  if (!status.empty()) final_message_ = fmt::format("{} {}\n", TrimPrefix(message_, " "), status);
  if (!final_message_.empty()) out_ << Erasure() + final_message_;
  stopped_.notify_all();
}

void Spinner::Success() {
  // HasMessage has released the mutex before Done takes it, which matters because std::mutex
  // cannot be locked twice by one thread.
  if (HasMessage()) Done(term::Styled(term::kBoldGreen, "OK"));
}

void Spinner::Fail() {
  if (HasMessage()) Done(term::Styled(term::kBoldRed, "FAIL"));
}

bool Spinner::HasMessage() {
  const std::lock_guard lock(mutex_);
  return !message_.empty();
}

void Spinner::Turn() {
  std::unique_lock lock(mutex_);
  while (!stopped_.wait_for(lock, kDelay, [this] { return !active_; })) Draw();
}

void Spinner::Draw() {
  std::string line = fmt::format("{}{}", kFrames[frame_++ % std::size(kFrames)], message_);
  if (const auto screen = term::TerminalSize(out_)) line = FitToScreen(line, *screen);
  // Erasure must still see the previous drawing, so last_output_ is replaced after the write.
  out_ << fmt::format("{}\r{}", Erasure(), line);
  last_output_ = std::move(line);
}

std::string Spinner::Erasure() const {
  // A drawing of three lines holds two line breaks: the current line is erased, then the cursor
  // goes up and erases twice, and ends at the start of the first line.
  const auto further_lines = std::ranges::count(last_output_, '\n');
  return std::string(kEraseLine) + Repeat(fmt::format("{}{}", kCursorUp, kEraseLine), further_lines);
}

}  // namespace quarx::spinner
