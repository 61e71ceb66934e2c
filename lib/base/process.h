// The environment, and other programs. They are started from a list of arguments, never through a shell.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "lib/base/error.h"
#include "lib/base/files.h"
#include "lib/base/strings.h"

namespace quarx {

// Empty when the variable is not set.
std::string GetEnv(const std::string& name);
void SetEnv(const std::string& name, const std::string& value);

// Throws when HOME is not set.
std::string UserHome();

// The first executable file of that name on PATH. A name with a slash is only checked. Folders of PATH that
// are relative are skipped, so that no program is picked up from the working directory.
std::optional<std::string> LookPath(const std::string& name);

enum class Stdio {
  kCapture,  // Output is collected; input is `Program::input`.
  kInherit,
  kWithOutput,  // For the error stream alone: it goes where the output goes.
  kWithError,   // For the output stream alone: it goes where the error stream goes.
};

struct Program {
  // The first is the program, looked up with LookPath.
  Strings args;
  // Set on top of our own variables, or instead of them with `clear_env`.
  StringMap env = {};
  bool clear_env = false;
  // Left out of the variables that the program would inherit.
  Strings unset_env = {};
  std::string directory = {};
  std::string input = {};
  Stdio in = Stdio::kCapture;
  Stdio out = Stdio::kCapture;
  Stdio err = Stdio::kCapture;
  // In a process group of its own, as a shell starts a job, so that a signal can reach its children too.
  bool own_group = false;
};

struct ProgramResult {
  // The exit status, or 128 plus the number of the signal that ended it.
  int status = 0;
  int signal = 0;
  std::string out;
  std::string err;

  bool ok() const { return status == 0; }
  // "exit status 2" or "signal: killed".
  std::string Describe() const;
};

// A running program. One that nobody has waited for is killed at the end of the scope.
class Process {
 public:
  // Throws when the program cannot be started.
  explicit Process(const Program& program);
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  void Signal(int signal) const;
  // To every program of its group, which must be its own.
  void SignalGroup(int signal) const;
  ProgramResult Wait();

 private:
  std::atomic<pid_t> id_ = 0;
  bool own_group_ = false;
  File out_;
  File err_;
};

ProgramResult RunProgram(const Program& program);

// Runs a program on our own standard streams. The terminal's interrupt key is the program's to handle. A
// termination or hang-up signal is passed on to the program; once it has ended, that throws an Error of the
// kind Interrupted.
ProgramResult RunInForeground(Strings args, Stdio out = Stdio::kInherit);

}  // namespace quarx
