#include "lib/base/signals.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

#include <semaphore.h>
#include <unistd.h>

namespace quarx {
namespace {

// All that the handler touches.
std::atomic<bool> watched = false;
std::atomic<int> received = 0;
sem_t arrival;

void HandleSignal(int signal) {
  if (!watched) _exit(128 + signal);
  const int saved = errno;
  received = signal;
  sem_post(&arrival);
  errno = saved;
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

  void AddShields(int count) { shields_ += count; }

  int cancelled_by() const { return shields_ > 0 ? 0 : cancelled_by_.load(); }

  void WaitForCancellation(Duration duration) {
    std::unique_lock lock(mutex_);
    cancellation_.wait_for(lock, duration, [&] { return cancelled_by() != 0; });
  }

 private:
  void Watch() {
    while (true) {
      if (sem_wait(&arrival) == 0) Dispatch(received);
    }
  }

  void Dispatch(int signal) {
    const std::lock_guard lock(mutex_);
    const auto taker = std::find_if(guards_.rbegin(), guards_.rend(), [](const SignalGuard* guard) {
      return guard->effect_ != OnSignal::kCleanUp;
    });
    if (taker == guards_.rend() || canceller_ != nullptr) Exit(signal);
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
  std::atomic<int> shields_ = 0;
};

SignalGuard::SignalGuard(OnSignal effect, std::function<void(int)> action)
    : effect_(effect), action_(std::move(action)) {
  SignalOwner::Get().Add(this);
}

SignalGuard::~SignalGuard() { SignalOwner::Get().Remove(this); }

CancellationShield::CancellationShield() { SignalOwner::Get().AddShields(1); }

CancellationShield::~CancellationShield() { SignalOwner::Get().AddShields(-1); }

void ThrowIfCancelled() {
  if (const int signal = SignalOwner::Get().cancelled_by()) {
    throw Error("context canceled").With(Interrupted{signal});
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

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = HandleSignal;
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGHUP, SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

}  // namespace quarx
