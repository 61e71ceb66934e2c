// The one owner of the hang-up, interrupt, termination and broken-pipe signals. Code says what a signal
// should do by holding a SignalGuard; with no guard, a signal ends the program with status 128 plus its
// number. A signal that was ignored when the program started stays ignored, here and in the programs that it
// starts.
//
// A write to a closed pipe ends the program quietly, as it would with no handler, but not while work is
// shielded, nor once a signal has cancelled work: the write fails instead, and the work goes on. Where the
// program was started with SIGPIPE ignored, such a write always fails.
//
// Actions run on a thread of their own, not in the signal handler, so they may lock and print. They must
// not create or destroy guards.
#pragma once

#include <functional>
#include <string>

#include "lib/base/error.h"
#include "lib/base/time.h"

namespace quarx {

// How long cancelled work has to end by itself and record how it ended, before a further signal ends the
// program.
inline constexpr Duration kTimeToEnd = std::chrono::seconds(5);

enum class OnSignal {
  // The action tidies up (a spinner, the terminal) just before the program ends.
  kCleanUp,
  // The work in this scope is cancelled: from then on ThrowIfCancelled and Sleep throw, until the guard is
  // gone. A kCancel guard around it is then cancelled in turn. The work then ends by itself, with the status
  // of the signal that cancelled it: a further signal within kTimeToEnd waits for it, and one after that
  // ends the program.
  kCancel,
  // The action is all that happens.
  kContinue,
};

// The newest kCancel or kContinue guard takes a signal. Without one, the kCleanUp actions run, newest first.
class SignalGuard {
 public:
  explicit SignalGuard(OnSignal effect, std::function<void(int signal)> action = {});
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;
  // Waits for an action that is running.
  ~SignalGuard();

 private:
  friend class SignalOwner;

  OnSignal effect_;
  std::function<void(int)> action_;
};

// While one lives, no work counts as cancelled: for the steps that must not be left half done, or that record
// how cancelled work ended. Once the work has been cancelled, no further signal within kTimeToEnd cuts them
// short.
class CancellationShield {
 public:
  CancellationShield();
  CancellationShield(const CancellationShield&) = delete;
  CancellationShield& operator=(const CancellationShield&) = delete;
  ~CancellationShield();
};

// While one lives, a write to a closed pipe fails instead of ending the program, and unlike a
// CancellationShield it does not end the program when it goes: for work whose steps must all run, or be
// cancelled by a signal, however its output fares. It leaves cancellation as it is.
class BrokenPipeShield {
 public:
  BrokenPipeShield();
  BrokenPipeShield(const BrokenPipeShield&) = delete;
  BrokenPipeShield& operator=(const BrokenPipeShield&) = delete;
  ~BrokenPipeShield();
};

// Such as "SIGINT".
std::string SignalName(int signal);

// Throws an Error of kind Interrupted, "interrupted by SIGINT", once a kCancel guard has taken a signal.
void ThrowIfCancelled();

// Wakes and throws as soon as the work is cancelled.
void Sleep(Duration duration);

// Asks `done` at once and then after every interval. False when it was still not done at the timeout.
bool PollUntil(Duration interval, Duration timeout, const std::function<bool()>& done);

// Takes over the signals. The first guard does so too; main calls it to fix the exit status.
void InstallSignalHandlers();

// Whether the program was started with the signal ignored: SIGHUP, SIGINT, SIGTERM or SIGPIPE.
bool IgnoredAtStart(int signal);

}  // namespace quarx
