/*
 * Runs commands in a container of a fake pod and checks which container is chosen, where output
 * goes and how input is forwarded. The fixture stores a running pod and installs a handler that
 * answers with the container and command it was called with, so the printed text shows the choice.
 * Tests take options from Exec, adjust them and run them, and may patch the pod or replace the
 * handler first.
 */
#include "src/action/exec.h"

#include <fcntl.h>
#include <unistd.h>

#include "tests/support/in_process.h"

namespace quarx::action {
namespace {

class ExecTest : public InProcessTest {
 protected:
  ExecTest() {
    Apply(R"({apiVersion: v1, kind: Pod, metadata: {name: p}, status: {phase: Running},
              spec: {containers: [{name: db}, {name: proxy}], initContainers: [{name: setup}]}})");
    server.OnExec([](const ExecCall& call) {
      return ExecResult{.out = call.container + ": " + Join(call.command, " "), .err = "noise"};
    });
  }

  // Input is off by default, so that a test does not depend on the standard input of the test
  // process.
  ExecOptions Exec() {
    return {.factory = factory,
            .streams = streams,
            .pod_name = "p",
            .command = {"ls", "-l"},
            .attach_input = false};
  }
};

TEST_F(ExecTest, ChoosesTheDefaultContainer) {
  Exec().Run();
  EXPECT_EQ(TakeOut(), "db: ls -l");
  // The first container in the spec is taken. The notice goes to the error stream, ahead of what
  // the command writes there.
  EXPECT_EQ(TakeErr(), "Defaulted container \"db\" out of: db, proxy, setup (init)\nnoise");

  server.Patch("pods", "p", "metadata: {annotations: {kubectl.kubernetes.io/default-container: proxy}}");
  // The annotation settles the choice, so there is no notice, and the null error stream drops the
  // command's noise.
  Exec().RunWithRedirect(&out, nullptr);
  EXPECT_EQ(TakeOut(), "proxy: ls -l");
  EXPECT_EQ(TakeErr(), "");
}

TEST_F(ExecTest, InputThatIsNoTerminalIsForwardedWithoutOne) {
  server.OnExec([](const ExecCall& call) { return ExecResult{.out = call.input}; });
  // dup2 replaces the input of the whole process, so the original is kept here and put back below.
  const File own_input(dup(STDIN_FILENO), "stdin");
  dup2(File(Write("input", "select 1;"), O_RDONLY).descriptor(), STDIN_FILENO);
  ExecOptions exec = Exec();
  // With a container named there is no notice about a default, which leaves the terminal message
  // alone on the error stream.
  exec.container_name = "db";
  exec.attach_input = true;
  // An exception that left the test here would skip the restoring of the input.
  EXPECT_NO_THROW(exec.Run());
  dup2(own_input.descriptor(), STDIN_FILENO);
  EXPECT_EQ(TakeOut(), "select 1;");
  EXPECT_EQ(TakeErr(), "Unable to use a TTY - input is not a terminal or the right kind of file\n");
}

TEST_F(ExecTest, NeedsALivingPodAndACommand) {
  ExecOptions exec = Exec();
  exec.pod_name = "";
  EXPECT_EQ(ErrorOf([&] { exec.Run(); }), "failed to get the pod to execute");
  exec.pod_name = "p";
  exec.command = {};
  EXPECT_EQ(ErrorOf([&] { exec.Run(); }), "you must specify at least one command for the container");
  // This pod still exists, but a phase of Failed means that its containers have ended.
  server.Patch("pods", "p", "status: {phase: Failed}");
  EXPECT_EQ(ErrorOf([&] { Exec().Run(); }),
            "cannot exec into a container in a completed pod; current phase is Failed");
  EXPECT_THAT(server.Requests({.resource = "pods/exec"}), IsEmpty());
}

}  // namespace
}  // namespace quarx::action
