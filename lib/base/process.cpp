#include "lib/base/process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <optional>

#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lib/base/format.h"
#include "lib/base/signals.h"

namespace quarx {
namespace {

// Streams go through files in memory rather than pipes: neither side can then block the other.
File MemoryFile(const char* name) {
  const int descriptor = memfd_create(name, MFD_CLOEXEC);
  if (descriptor < 0) throw SystemError("memfd_create", errno);
  return {descriptor, name};
}

std::string Contents(const File& file) {
  if (file.descriptor() < 0) return {};
  lseek(file.descriptor(), 0, SEEK_SET);
  return file.ReadToEnd(kMaxFileSize);
}

Strings Environment(const Program& program) {
  Strings entries;
  for (char** entry = environ; !program.clear_env && *entry != nullptr; ++entry) {
    const std::string name = Split(*entry, "=", 2).front();
    if (!program.env.contains(name) && !Contains(program.unset_env, name)) entries.emplace_back(*entry);
  }
  for (const auto& [name, value] : program.env) entries.push_back(name + "=" + value);
  return entries;
}

std::vector<char*> NullTerminated(const Strings& texts) {
  std::vector<char*> pointers;
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// A child would otherwise inherit the calling thread's blocked signals, and SIGPIPE if a library ignores it.
// What the program itself was started with ignored is handed down as it came.
struct FreshSignals {
  FreshSignals() {
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    if (!IgnoredAtStart(SIGPIPE)) sigaddset(&signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  FreshSignals(const FreshSignals&) = delete;
  FreshSignals& operator=(const FreshSignals&) = delete;
  ~FreshSignals() { posix_spawnattr_destroy(&attributes); }

  posix_spawnattr_t attributes{};
};

// "signal: terminated", as Go words it.
std::string DescribeSignal(int signal) { return "signal: " + ToLower(strsignal(signal)); }

}  // namespace

std::string GetEnv(const std::string& name) {
  const char* value = getenv(name.c_str());
  return value != nullptr ? value : "";
}

void SetEnv(const std::string& name, const std::string& value) {
  if (setenv(name.c_str(), value.c_str(), 1) != 0) throw SystemError("setenv", errno);
}

std::string UserHome() {
  std::string home = GetEnv("HOME");
  if (home.empty()) throw Error("$HOME is not defined");
  return home;
}

std::optional<std::string> LookPath(const std::string& name) {
  if (Contains(name, "/")) return IsExecutableFile(name) ? std::optional(name) : std::nullopt;
  for (const std::string& folder : Split(GetEnv("PATH"), ":")) {
    std::string path = JoinPath(folder, name);
    if (folder.starts_with('/') && IsExecutableFile(path)) return path;
  }
  return std::nullopt;
}

std::string ProgramResult::Describe() const {
  return signal != 0 ? DescribeSignal(signal) : fmt::format("exit status {}", status);
}

Process::Process(const Program& program) {
  const std::string& name = program.args.front();
  const std::optional<std::string> path = Contains(name, "/") ? name : LookPath(name);
  if (!path) {
    throw Error("exec: {}: executable file not found in $PATH", Quote(name)).With(SystemFailure{ENOENT});
  }

  File in;
  if (program.in == Stdio::kCapture) {
    in = MemoryFile("stdin");
    in.Write(program.input);
    lseek(in.descriptor(), 0, SEEK_SET);
  }
  if (program.out == Stdio::kCapture) out_ = MemoryFile("stdout");
  if (program.err == Stdio::kCapture) err_ = MemoryFile("stderr");
  const Strings environment = Environment(program);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int stream = STDIN_FILENO;
  for (const File* file : {&in, &out_, &err_}) {
    if (file->descriptor() >= 0) posix_spawn_file_actions_adddup2(&actions, file->descriptor(), stream);
    ++stream;
  }
  if (program.err == Stdio::kWithOutput) {
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  }
  if (program.out == Stdio::kWithError) {
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  }
  if (!program.directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, program.directory.c_str());
  FreshSignals signals;
  if (program.own_group) {
    short flags = 0;
    posix_spawnattr_getflags(&signals.attributes, &flags);
    posix_spawnattr_setflags(&signals.attributes, static_cast<short>(flags | POSIX_SPAWN_SETPGROUP));
    posix_spawnattr_setpgroup(&signals.attributes, 0);
  }
  pid_t id = 0;
  const int failure = posix_spawn(&id, path->c_str(), &actions, &signals.attributes,
                                  NullTerminated(program.args).data(), NullTerminated(environment).data());
  posix_spawn_file_actions_destroy(&actions);
  if (failure != 0) throw SystemError("fork/exec " + *path, failure);
  id_ = id;
  own_group_ = program.own_group;
}

Process::~Process() {
  if (id_ == 0) return;
  Signal(SIGKILL);
  waitpid(id_, nullptr, 0);
}

void Process::Signal(int signal) const {
  if (const pid_t id = id_; id != 0) kill(id, signal);
}

void Process::SignalGroup(int signal) const {
  if (const pid_t id = id_; id != 0 && own_group_) kill(-id, signal);
}

ProgramResult Process::Wait() {
  int status = 0;
  while (waitpid(id_, &status, 0) < 0) {
    if (errno != EINTR) throw SystemError("wait", errno);
  }
  id_ = 0;
  const int signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return {signal != 0 ? 128 + signal : WEXITSTATUS(status), signal, Contents(out_), Contents(err_)};
}

ProgramResult RunProgram(const Program& program) { return Process(program).Wait(); }

ProgramResult RunInForeground(Strings args, Stdio out) {
  std::atomic<int> passed_on = 0;
  // Outlives the guard, whose action may be using it. The lock makes a signal that comes while the child is
  // started reach it once, after its start.
  std::optional<Process> process;
  std::mutex starting;
  ProgramResult result;
  {
    // The terminal sends its interrupt to the child as well; a termination request or a hang-up may come
    // to us alone. The guard comes first, so that no signal finds us without it once the child runs.
    const SignalGuard guard(OnSignal::kContinue, [&](int signal) {
      if (signal == SIGINT) return;
      const std::lock_guard lock(starting);
      passed_on = signal;
      if (process) process->Signal(signal);
    });
    {
      const std::lock_guard lock(starting);
      process.emplace(
          Program{.args = std::move(args), .in = Stdio::kInherit, .out = out, .err = Stdio::kInherit});
      if (const int signal = passed_on) process->Signal(signal);
    }
    result = process->Wait();
  }
  if (const int signal = passed_on) {
    throw Error(DescribeSignal(signal)).With(Interrupted{signal});
  }
  return result;
}

}  // namespace quarx
