#include "lib/base/signals.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <iterator>
#include <mutex>
#include <thread>

#include <semaphore.h>
#include <unistd.h>

namespace quarx {
namespace {

constexpr int kTaken[] = {SIGHUP, SIGINT, SIGTERM};

// What the process was started with. nohup, and a shell that starts a job in the background, hand their
// signals down ignored, and they stay so for us and for what we start.
sigset_t ReadIgnored() {
  sigset_t ignored;
  sigemptyset(&ignored);
  const auto read = [&](int signal) {
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    if (current.sa_handler == SIG_IGN) sigaddset(&ignored, signal);
  };
  for (const int signal : kTaken) read(signal);
  read(SIGPIPE);
  return ignored;
}

const sigset_t& IgnoredAtStartSet() {
  static const sigset_t ignored = ReadIgnored();
  return ignored;
}

// Read before main, while nothing can have changed them yet.
[[maybe_unused]] const bool read_at_start = (IgnoredAtStartSet(), true);

// All that the handlers touch. Signals wait in a ring until the owner's thread takes them, so that two that
// come close together are taken one by one and in order. As the kernel does, one that comes again before it
// was taken counts once, so that a burst cannot outrun the ring: it never holds more than one of each.
constexpr size_t kRingSize = std::size(kTaken) + 1;
std::array<std::atomic<int>, kRingSize> ring{};
std::atomic<size_t> arrivals = 0;
std::atomic<unsigned> waiting = 0;
static_assert(std::atomic<size_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
              std::atomic<unsigned>::is_always_lock_free);
std::atomic<bool> watched = false;
sem_t arrival;

constexpr unsigned BitOf(int signal) {
  for (size_t i = 0; i < std::size(kTaken); ++i) {
    if (kTaken[i] == signal) return 1U << i;
  }
  return 0;
}

// Once a signal has cancelled work, the program is on its way to end with that signal's status, and while
// work is shielded it must not be left half done: a write to a closed pipe must not end it then.
std::atomic<bool> ending = false;
std::atomic<int> shields = 0;
std::atomic<int> pipe_shields = 0;
std::atomic<bool> broken_pipe_held = false;

void HandleSignal(int signal) {
  if (!watched) _exit(128 + signal);
  const unsigned bit = BitOf(signal);
  if ((waiting.fetch_or(bit) & bit) != 0) return;
  const int saved = errno;
  ring[arrivals.fetch_add(1) % kRingSize] = signal;
  sem_post(&arrival);
  errno = saved;
}

// Ends the program quietly, as the signal would have without a handler.
void EndByBrokenPipe() {
  signal(SIGPIPE, SIG_DFL);
  raise(SIGPIPE);
}

// Returning lets the write fail with EPIPE.
void HandleBrokenPipe(int) {
  if (ending || shields > 0 || pipe_shields > 0) {
    broken_pipe_held = true;
    return;
  }
  EndByBrokenPipe();
}

}  // namespace

class SignalOwner {
 public:
  // Never destroyed: its thread outlives main.
  static SignalOwner& Get() {
    static auto* const owner = new SignalOwner;
    return *owner;
  }

  void Add(const SignalGuard* guard) {
    const std::lock_guard lock(mutex_);
    if (!watched) {
      sem_init(&arrival, 0, 0);
      std::thread(&SignalOwner::Watch, this).detach();
      watched = true;
      InstallSignalHandlers();
    }
    guards_.push_back(guard);
  }

  void Remove(const SignalGuard* guard) {
    const std::lock_guard lock(mutex_);
    std::erase(guards_, guard);
    if (guard != canceller_) return;
    // The scope around a cancelled one was interrupted too, unless it only continues.
    const auto outer = std::find_if(guards_.rbegin(), guards_.rend(), [](const SignalGuard* other) {
      return other->effect_ != OnSignal::kCleanUp;
    });
    if (outer != guards_.rend() && (*outer)->effect_ == OnSignal::kCancel) {
      canceller_ = *outer;
      return;
    }
    canceller_ = nullptr;
    cancelled_by_ = 0;
  }

  void AddShield() { ++shields; }

  void RemoveShield() {
    if (--shields > 0 || !broken_pipe_held || ending || pipe_shields > 0) return;
    // The output went away while the work could not stop.
    EndByBrokenPipe();
  }

  void AddPipeShield() { ++pipe_shields; }

  // The work has gone on past the closed output, and says itself how it ended.
  void RemovePipeShield() {
    if (--pipe_shields == 0 && shields == 0) broken_pipe_held = false;
  }

  int cancelled_by() const { return shields > 0 ? 0 : cancelled_by_.load(); }

  void WaitForCancellation(Duration duration) {
    std::unique_lock lock(mutex_);
    cancellation_.wait_for(lock, duration, [&] { return cancelled_by() != 0; });
  }

 private:
  void Watch() {
    size_t taken = 0;
    while (true) {
      if (sem_wait(&arrival) != 0) continue;
      std::atomic<int>& slot = ring[taken++ % kRingSize];
      int signal = 0;
      // Its handler, on another thread, has counted it but may not have stored it yet.
      while ((signal = slot.exchange(0)) == 0) std::this_thread::yield();
      waiting.fetch_and(~BitOf(signal));
      Dispatch(signal);
    }
  }

  void Dispatch(int signal) {
    const std::lock_guard lock(mutex_);
    if (canceller_ != nullptr) {
      // The cancelled work ends by itself, with the status of the signal that cancelled it, once it has
      // recorded how it ended. A closed terminal sends a second hang-up, and the impatient press the key
      // twice: such a signal gives the work its time, and only a later one, for work that hangs, ends it.
      if (std::chrono::steady_clock::now() - cancelled_at_ < kTimeToEnd) return;
      Exit(signal);
    }
    const auto taker = std::find_if(guards_.rbegin(), guards_.rend(), [](const SignalGuard* guard) {
      return guard->effect_ != OnSignal::kCleanUp;
    });
    if (taker == guards_.rend()) Exit(signal);
    if ((*taker)->effect_ == OnSignal::kCancel) {
      cancelled_at_ = std::chrono::steady_clock::now();
      ending = true;
    }
    if ((*taker)->action_) (*taker)->action_(signal);
    if ((*taker)->effect_ == OnSignal::kCancel) {
      canceller_ = *taker;
      cancelled_by_ = signal;
      cancellation_.notify_all();
    }
  }

  [[noreturn]] void Exit(int signal) {
    std::for_each(guards_.rbegin(), guards_.rend(), [&](const SignalGuard* guard) {
      if (guard->effect_ == OnSignal::kCleanUp && guard->action_) guard->action_(signal);
    });
    _exit(128 + signal);
  }

  std::mutex mutex_;
  std::condition_variable cancellation_;
  std::vector<const SignalGuard*> guards_;
  const SignalGuard* canceller_ = nullptr;
  std::atomic<int> cancelled_by_ = 0;
  std::chrono::steady_clock::time_point cancelled_at_;
};

SignalGuard::SignalGuard(OnSignal effect, std::function<void(int)> action)
    : effect_(effect), action_(std::move(action)) {
  SignalOwner::Get().Add(this);
}

SignalGuard::~SignalGuard() { SignalOwner::Get().Remove(this); }

CancellationShield::CancellationShield() { SignalOwner::Get().AddShield(); }

CancellationShield::~CancellationShield() { SignalOwner::Get().RemoveShield(); }

BrokenPipeShield::BrokenPipeShield() { SignalOwner::Get().AddPipeShield(); }

BrokenPipeShield::~BrokenPipeShield() { SignalOwner::Get().RemovePipeShield(); }

std::string SignalName(int signal) {
  const char* abbreviation = sigabbrev_np(signal);
  return abbreviation != nullptr ? fmt::format("SIG{}", abbreviation) : fmt::format("signal {}", signal);
}

void ThrowIfCancelled() {
  if (const int signal = SignalOwner::Get().cancelled_by()) {
    throw Error("interrupted by {}", SignalName(signal)).With(Interrupted{signal});
  }
}

void Sleep(Duration duration) {
  SignalOwner::Get().WaitForCancellation(duration);
  ThrowIfCancelled();
}

bool PollUntil(Duration interval, Duration timeout, const std::function<bool()>& done) {
  const auto start = std::chrono::steady_clock::now();
  while (!done()) {
    const Duration left = timeout - (std::chrono::steady_clock::now() - start);
    if (left <= Duration::zero()) return false;
    Sleep(std::min(interval, left));
  }
  return true;
}

bool IgnoredAtStart(int signal) { return sigismember(&IgnoredAtStartSet(), signal) == 1; }

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = HandleSignal;
  action.sa_flags = SA_RESTART;
  for (const int signal : kTaken) {
    if (!IgnoredAtStart(signal)) sigaction(signal, &action, nullptr);
  }
  if (IgnoredAtStart(SIGPIPE)) return;
  action.sa_handler = HandleBrokenPipe;
  sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace quarx
