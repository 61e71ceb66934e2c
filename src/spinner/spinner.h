// The progress line of a long step: a turning frame and a message, replaced at the end by the message and
// "OK" or "FAIL".
//
//   Spinner spinner(out, "Create CRDs");
//   CreateCrds();
//   spinner.Success();
#pragma once

#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>

#include "lib/base/signals.h"
#include "lib/term/color.h"
#include "lib/term/streams.h"

namespace quarx::spinner {

// The message of a step, padded so that the "OK" and "FAIL" of all steps stand in one column.
std::string SpinnerMsg(std::string_view text);

// Breaks long lines and leaves out the rows that do not fit. A drawing that has wrapped or scrolled could not
// be erased, and would leave a copy behind at every frame.
std::string FitToScreen(std::string_view text, const term::Size& screen);

class Spinner {
 public:
  // Starts at once. The message is shown after one blank. Where `out` is not a terminal, the line is drawn
  // only when its message changes, so that a log does not fill with frames. The messages may quote a text
  // from elsewhere, and are shown as term::ShownLines shows them.
  explicit Spinner(std::ostream& out, const term::ShownLines& message = {});
  // A spinner that still turns has been left by an exception, and shows "FAIL".
  ~Spinner();

  // The message as it is, without a blank in front.
  void SetMessage(const term::ShownLines& message);
  // What replaces the line when Done is given no status.
  void SetFinalMsg(const term::ShownLines& text);

  // Stops, and replaces the line by the message and the status. With neither a status nor a final text the
  // line stays as it is. Only the first stop counts.
  void Done(std::string_view status);
  // These do nothing while the message is empty.
  void Success();
  void Fail();

 private:
  void Turn();
  void Draw();
  std::string Erasure() const;
  bool HasMessage();

  std::ostream& out_;
  const bool animated_;

  std::mutex mutex_;
  std::condition_variable stopped_;
  std::string message_;
  std::string last_output_;
  std::string final_message_;
  size_t frame_ = 0;
  bool active_ = true;

  SignalGuard guard_;
  std::jthread turner_;
};

}  // namespace quarx::spinner
