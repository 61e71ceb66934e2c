#include <csignal>

#include "tests/support/platform.h"

namespace quarx {
namespace {

struct Change {
  const char* name;
  // The arguments of an install that comes first, unless null.
  const char* installed;
  const char* arguments;
  const char* input;
  // The first request of a step that changes something, where the output closes.
  RequestFilter closes_at;
  const char* outcome;
  // What the manager in dv-system holds at the end; null when it is gone.
  const char* manager;
  PipeSignal pipe_signal = PipeSignal::kDefault;
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

class ClosedOutputChangeTest : public PlatformTest, public ::testing::WithParamInterface<Change> {};

// What quarx would have printed after the output closed is lost, but it says on its error stream how the
// change ended, and it ends with the status of the change.
TEST_P(ClosedOutputChangeTest, DoesNotStopAChangeHalfWay) {
  const Change& change = GetParam();
  if (change.installed != nullptr) Install(change.installed);
  const ProgramResult result =
      CloseOutputAt(change.arguments, change.closes_at, change.input, change.pipe_signal);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, change.outcome);
  if (change.manager == nullptr) {
    EXPECT_EQ(Manager(), nullptr);
  } else {
    EXPECT_THAT(Manager(), Holds(change.manager));
  }
}

const RequestFilter kStopDorvane = {.verb = "patch", .resource = "deployments", .name = "dorvane"};

INSTANTIATE_TEST_SUITE_P(
    Platform, ClosedOutputChangeTest,
    ::testing::Values(Change{"upgrade", "", "dorvane upgrade --version 1.1.0 --auto-approve", "",
                             kStopDorvane, "\nDorvane has been upgraded to 1.1.0 SUCCESSFULLY!\n",
                             "{metadata: {labels: {app.kubernetes.io/version: 1.1.0}}, spec: {replicas: 1}}"},
                      // Then the write fails without a signal.
                      Change{"upgrade_with_the_signal_ignored", "",
                             "dorvane upgrade --version 1.1.0 --auto-approve", "", kStopDorvane,
                             "\nDorvane has been upgraded to 1.1.0 SUCCESSFULLY!\n",
                             "{metadata: {labels: {app.kubernetes.io/version: 1.1.0}}, spec: {replicas: 1}}",
                             PipeSignal::kIgnored},
                      Change{"install",
                             nullptr,
                             "dorvane install --force",
                             "",
                             {.verb = "create", .resource = "customresourcedefinitions"},
                             "\nDorvane 1.0.2 installed to namespace dv-system SUCCESSFULLY!\n",
                             "{metadata: {labels: {app.kubernetes.io/version: 1.0.2}}, spec: {replicas: 1}}"},
                      Change{"install_beside_0_9", "--version 0.9.5",
                             "dorvane install --force -n new --create-namespace", "Yes\n", kStopDorvane,
                             "\nDorvane 1.0.2 installed to namespace new SUCCESSFULLY!\n",
                             "{metadata: {labels: {app.kubernetes.io/version: 0.9.5}}, spec: {replicas: 1}}"},
                      Change{"uninstall",
                             "",
                             "dorvane uninstall --auto-approve",
                             "",
                             {.verb = "patch", .resource = "addons"},
                             "Uninstall Dorvane done.\n",
                             nullptr}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

using ClosedOutputTest = PlatformTest;

// The error, and the line that says what is left stopped and which command goes on, reach the user.
TEST_F(ClosedOutputTest, AStepThatFailsAfterwardsFailsTheCommand) {
  Install();
  server.Forbid({.verb = "patch", .resource = "clusterroles"});
  EXPECT_THAT(CloseOutputAt("dorvane upgrade --version 1.1.0 --auto-approve", kStopDorvane),
              Fails("error: cannot patch \"dorvane-manager-role\" with kind ClusterRole"));
}

TEST_F(ClosedOutputTest, AnInterruptEndsItWithTheStatusOfTheSignal) {
  Install();
  SignalAt({.verb = "patch", .resource = "clusterroles"}, SIGINT);
  EXPECT_THAT(CloseOutputAt("dorvane upgrade --version 1.1.0 --auto-approve", kStopDorvane),
              Fails("error: ", 130));
}

TEST_F(ClosedOutputTest, AMoveFrom09ThatFailsSaysHowTheOldOperatorsStart) {
  Install("--version 0.9.5");
  server.Forbid({.verb = "create", .resource = "deployments"});
  const ProgramResult failed =
      CloseOutputAt("dorvane install --force -n new --create-namespace", kStopDorvane, "Yes\n");
  EXPECT_THAT(failed, Fails("install chart dorvane error"));
  EXPECT_THAT(failed.err,
              StartsWith("Dorvane 0.9 in namespace \"dv-system\" is stopped, and the release dorvane "
                         "in namespace \"new\" is failed"));
}

// The question goes where the output went, and an answer typed blind would change the platform.
TEST_F(ClosedOutputTest, AQuestionThatCannotBeShownChangesNothing) {
  Install();
  server.ClearRequests();
  EXPECT_THAT(CloseOutputAt("dorvane upgrade --version 1.1.0", {}, "yes\n"),
              Fails("error: cannot ask for an answer: the output is closed\n"));
  EXPECT_THAT(Writes(), IsEmpty());
}

// Nothing is half done when a command that only reads loses its output: it ends quietly.
TEST_F(ClosedOutputTest, ACommandThatOnlyReadsEndsQuietly) {
  Install();
  const ProgramResult result = CloseOutputAt("dorvane status", {});
  EXPECT_EQ(result.signal, SIGPIPE);
  EXPECT_EQ(result.err, "");
}

}  // namespace
}  // namespace quarx
