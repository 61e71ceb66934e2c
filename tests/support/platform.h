// The fixture for tests that install the platform. Its chart and definitions are in the folder "platform".
#pragma once

#include <atomic>
#include <future>
#include <memory>
#include <optional>

#include "tests/support/charts.h"
#include "tests/support/cluster.h"
#include "tests/support/file_server.h"

namespace quarx {

// How quarx starts: with SIGPIPE as usual, or ignored, as under some shells and services.
enum class PipeSignal { kDefault, kIgnored };

// What the charts of PublishFaultyCharts are refused for on a server of Kubernetes 1.24, and a version that
// is not published, which only --check=false lets through: the arguments to quarx, and the error.
inline constexpr std::pair<const char*, const char*> kChartFaults[] = {
    {"--version 1.0.3", "chart requires kubeVersion: >=1.30.0-0 which is incompatible with Kubernetes v1.24"},
    {"--version 1.0.4 --set x=abc",
     "values don't meet the specifications of the schema(s) in the following chart(s):\ndorvane:\n- x: "
     "Invalid type. Expected: integer, given: string"},
    {"--version 1.0.5", "the chart is broken"},
    {"--version 1.0.9 --check=false", "chart \"dorvane\" matching 1.0.9 not found in dorvane index"},
};

// A chart that the server, as PrepareObjectFault leaves it, cannot take, which helm's install and upgrade
// refuse before their first write: its version, its changes over the chart's files, what the server holds
// before, further arguments to the command, and the error.
struct ObjectFault {
  const char* version;
  StringMap changes;
  // Beside the namespace dv-system.
  const char* objects = "";
  const char* arguments = "";
  const char* refusal = "";
  // Whether dv-system is being deleted.
  bool terminating = false;
};

extern const std::vector<ObjectFault> kObjectFaults;

// How "dorvane upgrade --version 1.1.0 --auto-approve" from 1.0.2 ends once it has stopped the operators.
inline constexpr char kStoppedByUpgrade[] =
    "Dorvane 1.0.2 and DataProtection in namespace \"dv-system\" are stopped: run \"quarx dorvane upgrade "
    "--auto-approve --version=1.1.0\" to go on\n";

// A cluster without the platform, but with a node and with controllers that act at once. The chart and its
// definitions are published as 0.8.3, 0.9.0, 0.9.5, 1.0.0-beta.3, 1.0.2, 1.1.0 and 1.4.0.
class PlatformTest : public ClusterTest {
 protected:
  PlatformTest();

  // Where `files` serves the definitions of a version.
  static std::string CrdsPath(std::string_view version);

  // Publishes the chart at one more version, with the definitions, and with `changes` over its files.
  void Publish(std::string_view version, const StringMap& changes);

  // Publishes 1.0.3, 1.0.4 and 1.0.5, each with one of the first three faults of kChartFaults.
  void PublishFaultyCharts();
  // Publishes the charts of kObjectFaults.
  void PublishObjectFaults();
  // Publishes 1.0.16, whose chart makes the Cluster "old" at apps.dorvane.io/v1alpha1, and 1.0.17, whose
  // definitions no longer serve that version.
  void PublishDroppedVersion();
  // Publishes 1.0.18, whose definitions serve one version more, v2, at which its chart makes the Cluster
  // "taken" in dv-system.
  void PublishAddedVersion();
  // Puts on the server what the chart of `fault` cannot take, and forgets the requests that took.
  void PrepareObjectFault(const ObjectFault& fault);

  // Stores a revision of the release "dorvane" in dv-system, of the chart at `version`, or the payload as it
  // is when one is given.
  void StoreRevision(int revision, std::string_view status, std::string_view version = "1.0.2",
                     std::optional<std::string_view> payload = std::nullopt);

  // Installs with two replicas of the manager and one of the data-protection operator, and upgrades to 1.1.0
  // with `--context a`, of a kubeconfig whose current context `b` is `other`. The chart is refused at the
  // operators, which the upgrade has stopped, and the record of its failure is lost: the release is left
  // pending-upgrade.
  ProgramResult UpgradeLeftPending(const ApiServer& other);

  // Installs without the preflight checks, and forgets the requests that it took. Throws when that fails.
  void Install(std::string_view arguments = "");

  // Sends the signal as soon as a request that the filter picks arrives, and leaves that one unanswered.
  ProgramResult Interrupt(std::string_view arguments, const RequestFilter& filter, int signal,
                          std::string_view input = "");
  // The same, and from that request on the server keeps every answer back, as one that has stopped, until
  // quarx has ended, or for ten seconds: long beyond any time limit of quarx's own.
  ProgramResult InterruptAndFallSilent(std::string_view arguments, const RequestFilter& filter, int signal,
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
  std::vector<TestChart> charts_;

  ProgramResult SignalWhenReached(std::string_view arguments, std::future<void> reached, int signal,
                                  std::string_view input = "");

  // The quarx that SignalWhenReached runs, for the hooks.
  std::shared_ptr<std::atomic<const Process*>> running_ = std::make_shared<std::atomic<const Process*>>();
};

}  // namespace quarx
