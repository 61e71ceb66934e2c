#include <csignal>
#include <cstring>

#include "tests/support/platform.h"

namespace quarx {
namespace {

using ::testing::AllOf;

struct Interruption {
  const char* operation;
  // Sent while quarx waits for the platform.
  int first;
  // Sent while it records the release as failed.
  int second;
};

class SignalTest : public PlatformTest, public ::testing::WithParamInterface<Interruption> {};

// The release that the first signal cancels is recorded as failed whatever comes after, so that the next
// upgrade is not refused for a pending one, and quarx ends with the status of the first.
TEST_P(SignalTest, ASecondSignalWaitsForTheRecordOfTheFailure) {
  const auto& [operation, first, second] = GetParam();
  const bool upgrade = std::string_view(operation) == "upgrade";
  if (upgrade) Install();
  SignalWhileRecordingAFailure(second);
  const ProgramResult result = InterruptTheWait(
      upgrade ? "dorvane upgrade --version 1.1.0 --auto-approve" : "dorvane install --force", first);
  EXPECT_THAT(result, Fails(fmt::format("interrupted by SIG{}", sigabbrev_np(first)), 128 + first));
  EXPECT_THAT(result.out,
              AllOf(HasSubstr(upgrade ? "Upgrade has been cancelled\n" : "Install has been cancelled\n"),
                    EndsWith(upgrade ? fmt::format(" FAIL\n{}", kStoppedByUpgrade) : " FAIL\n")));
  EXPECT_THAT(Get("secrets", upgrade ? "sh.helm.release.v1.dorvane.v2" : "sh.helm.release.v1.dorvane.v1",
                  "dv-system"),
              Holds("metadata: {labels: {status: failed}}"));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest,
                         ::testing::Values(
                             // A closed terminal: from the kernel, and once more from the shell.
                             Interruption{"install", SIGHUP, SIGHUP}, Interruption{"upgrade", SIGHUP, SIGHUP},
                             Interruption{"install", SIGTERM, SIGHUP},
                             Interruption{"upgrade", SIGHUP, SIGINT},
                             Interruption{"upgrade", SIGINT, SIGINT}),
                         [](const ::testing::TestParamInfo<Interruption>& info) {
                           return fmt::format("{}_{}_{}", info.param.operation,
                                              sigabbrev_np(info.param.first),
                                              sigabbrev_np(info.param.second));
                         });

}  // namespace
}  // namespace quarx
