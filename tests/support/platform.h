// The fixture for tests that install the platform. Its chart and definitions are in the folder "platform".
#pragma once

#include <atomic>
#include <future>
#include <memory>

#include "tests/support/cluster.h"
#include "tests/support/file_server.h"

namespace quarx {

// How quarx starts: with SIGPIPE as usual, or ignored, as under some shells and services.
enum class PipeSignal { kDefault, kIgnored };

// How an upgrade from 1.0.2 ends once it has stopped the operators.
inline constexpr char kStoppedByUpgrade[] =
    "Dorvane 1.0.2 and DataProtection in namespace \"dv-system\" are stopped: run \"quarx dorvane upgrade\" "
    "again, "
    "with the same flags, to go on\n";

// A cluster without the platform, but with a node and with controllers that act at once. The chart and its
// definitions are published as 0.8.3, 0.9.0, 0.9.5, 1.0.0-beta.3, 1.0.2, 1.1.0 and 1.4.0.
class PlatformTest : public ClusterTest {
 protected:
  PlatformTest();

  // Where `files` serves the definitions of a version.
  static std::string CrdsPath(std::string_view version);

  // Installs without the preflight checks, and forgets the requests that it took. Throws when that fails.
  void Install(std::string_view arguments = "");

  // Sends the signal as soon as a request that the filter picks arrives, and leaves that one unanswered.
  ProgramResult Interrupt(std::string_view arguments, const RequestFilter& filter, int signal,
                          std::string_view input = "");
  // Keeps the manager from becoming ready while a release is pending, and sends the signal as soon as
  // quarx looks at it then, waiting for it to be ready.
  ProgramResult InterruptTheWait(std::string_view arguments, int signal);
  // From now on, when quarx records a release as failed, sends it the signal, and answers the record only a
  // moment later, so that the signal is taken while the record is being written.
  void SignalWhileRecordingAFailure(int signal);
  // From now on, sends quarx the signal when a request that the filter picks first arrives, and leaves that
  // one unanswered. For CloseOutputAt.
  void SignalAt(const RequestFilter& filter, int signal);
  // Runs quarx with its output into a pipe whose reader goes away when a request that the filter picks
  // arrives, before it is answered. What quarx wrote there is lost.
  ProgramResult CloseOutputAt(std::string_view arguments, const RequestFilter& filter,
                              std::string_view input = "", PipeSignal pipe_signal = PipeSignal::kDefault);

  Value Manager() const { return Get("deployments", "dorvane", "dv-system"); }

  // The objects of the kinds that an install creates, such as "secrets/dorvane-cloud".
  Strings InstalledObjects() const;

  // All that quarx has written to its log files.
  std::string Log() const;

  FileServer files;

 private:
  ProgramResult SignalWhenReached(std::string_view arguments, std::future<void> reached, int signal,
                                  std::string_view input = "");

  // The quarx that SignalWhenReached runs, for the hooks.
  std::shared_ptr<std::atomic<const Process*>> running_ = std::make_shared<std::atomic<const Process*>>();
};

}  // namespace quarx
