/*
 * Runs one command of the command line and turns its outcome into the exit status. `main` hands
 * the words after the program name to `Run`, which prepares signals and folders, builds the
 * command tree and offers the words to a plugin first. If a plugin gives a status, that is the
 * result and the tree is never executed.
 */
#include <exception>
#include <new>

#include "lib/base/format.h"
#include "lib/base/process.h"
#include "lib/base/signals.h"
#include "lib/cli/execute.h"
#include "src/cmd/root/plugins.h"
#include "src/cmd/root/root.h"
#include "src/util/check_err.h"
#include "src/util/home.h"

namespace quarx {
namespace {

// Most commands work without these, so a failure is only mentioned.
void PrepareFolders(const term::Streams& streams) {
  try {
    util::GetCliHomeDir();
  } catch (const Error& error) {
    Print(streams.out, "Failed to create quarx home dir: {}\n", error);
  }
  try {
    util::AddDirToPath(GetEnv("HOME") + "/.quarx/plugins/bin");
  } catch (const Error& error) {
    Print(streams.out, "Failed to add quarx bin dir to PATH: {}\n", error);
  }
}

int Run(const Strings& words, const term::Streams& streams) {
  InstallSignalHandlers();
  PrepareFolders(streams);
  const cli::CommandPtr root = cmd::root::NewCliCmd(streams);
  if (const std::optional<int> status = cmd::root::DispatchToPlugin(*root, words, streams)) return *status;
  cli::Execute(*root, words, streams);
  // A stream remembers that an earlier write failed, so one test after the command is enough to
  // keep lost output from passing as status 0.
  if (!streams.out) throw Error("cannot write to standard output");
  return 0;
}

}  // namespace
}  // namespace quarx

int main(int argc, char** argv) {
  using namespace quarx;
  const term::Streams streams = term::StandardStreams();
  try {
    return Run(Strings(argv + 1, argv + argc), streams);
  } catch (const Error& error) {
    return util::CheckErr(error, streams.err);
  } catch (const std::bad_alloc&) {
    // std::bad_alloc derives from std::exception, so this handler has to stand before the general
    // one.
    return util::CheckErr(Error("out of memory"), streams.err);
  } catch (const std::exception& exception) {
    return util::CheckErr(Error("internal error: {}", exception.what()), streams.err);
  }
}
