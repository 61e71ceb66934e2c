/*
 * Runs quarx and its peers as child processes in a temporary home, and turns what they leave into
 * results that tests can match. A command line passes through SplitCommandLine and InHome into a
 * Program, which carries the fixture's `env`, and from there to RunProgram. The splitting knows
 * only blanks and single quotes, so variables and globs stay plain text. RunAtOnce and RunWithin
 * take ready Programs instead, for races and for runs that may hang.
 */
#include "tests/support/program.h"

#include <csignal>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>

#include "lib/base/encoding.h"
#include "lib/base/format.h"

namespace quarx {
namespace {

// A sanitizer's finding must not pass for the status of an ordinary failure.
constexpr int kSanitizerStatus = 99;

// Test programs lie in build/PRESET/tests. Finding the rest from there keeps paths out of the compiler's
// options, so that checkouts can share cached objects.
std::string BuildFolder() {
  // The link names build/PRESET/tests/NAME, and taking the folder twice leaves build/PRESET.
  return DirName(DirName(std::filesystem::read_symlink("/proc/self/exe").native()));
}

}  // namespace

// GoogleTest finds this by the argument's namespace, so a failed match shows both streams.
void PrintTo(const ProgramResult& result, std::ostream* out) {
  Print(*out, "{}\n--- standard output:\n{}--- standard error:\n{}", result.Describe(), result.out,
        result.err);
}

std::string SourcePath(std::string_view path) { return JoinPath(BuildFolder(), "../..", path); }
std::string BuiltProgram(std::string_view name) { return JoinPath(BuildFolder(), "bin", name); }
// The peers lie beside the presets' folders, in build/peers, so one set serves every preset.
std::string PeerPath(std::string_view name) { return JoinPath(BuildFolder(), "../peers", name); }

std::vector<ProgramResult> RunAtOnce(const std::vector<Program>& programs, Duration spread) {
  std::vector<std::unique_ptr<Process>> running;
  for (const Program& program : programs) {
    if (!running.empty()) {
      std::this_thread::sleep_for(spread * RandomBelow(1001) / 1000);
    }
    running.push_back(std::make_unique<Process>(program));
  }
  // Waiting begins only once all programs are started. The results keep the order of `programs`,
  // whichever ends first.
  std::vector<ProgramResult> results;
  for (const auto& process : running) results.push_back(process->Wait());
  return results;
}

ProgramResult RunWithin(Program program, Duration limit) {
  program.own_group = true;
  Process process(program);
  // Wait blocks in a thread of its own, which leaves this one free to watch the time. Killing the
  // group takes the program's children along, and get() then collects the result of the killed
  // run.
  std::future<ProgramResult> result = std::async(std::launch::async, [&] { return process.Wait(); });
  if (result.wait_for(limit) != std::future_status::ready) process.SignalGroup(SIGKILL);
  return result.get();
}

::testing::Matcher<const ProgramResult&> Succeeds(std::string output) {
  return AllOf(::testing::Field("status", &ProgramResult::status, 0),
               Field("out", &ProgramResult::out, HasSubstr(std::move(output))));
}

::testing::Matcher<const ProgramResult&> Fails(std::string message, int status) {
  return AllOf(::testing::Field("status", &ProgramResult::status, status),
               Field("err", &ProgramResult::err, HasSubstr(std::move(message))));
}

// A quote starts a word like any other character, so '' gives an empty argument, and quoted text
// joins what touches it: a '' 'b c'd becomes "a", "" and "b cd".
Strings SplitCommandLine(std::string_view line) {
  Strings words;
  bool quoted = false, in_word = false;
  for (const char c : line) {
    if (c == ' ' && !quoted) {
      in_word = false;
      continue;
    }
    if (!std::exchange(in_word, true)) words.emplace_back();
    if (c == '\'') {
      quoted = !quoted;
    } else {
      words.back() += c;
    }
  }
  return words;
}

std::string Squeezed(std::string_view text) {
  std::string squeezed;
  for (const std::string& line : SplitLines(text)) squeezed += Join(SplitWords(line), " ") + "\n";
  return squeezed;
}

ProgramTest::ProgramTest() {
  MakeDirectories(HomePath("tmp"));
  // InHome copies these at each run, so a test can change them in between. The exception for
  // loopback lets programs reach a test's own servers without the closed proxy.
  env = {
      {"HOME", HomePath()},
      {"TMPDIR", HomePath("tmp")},
      {"PATH", HomePath("bin") + ":/usr/local/bin:/usr/bin:/bin"},
      {"TZ", "UTC"},
      {"http_proxy", "http://127.0.0.1:1"},
      {"https_proxy", "http://127.0.0.1:1"},
      {"no_proxy", "127.0.0.1,localhost"},
      {"ASAN_OPTIONS", fmt::format("exitcode={}", kSanitizerStatus)},
      {"UBSAN_OPTIONS", fmt::format("exitcode={}", kSanitizerStatus)},
  };
}

ProgramResult ProgramTest::Quarx(std::string_view arguments, std::string_view input) const {
  ProgramResult result = RunProgram(InHome(BuiltProgram("quarx"), arguments, input));
  // Many tests look only at the output or at the server, and leaks are reported last.
  EXPECT_NE(result.status, kSanitizerStatus) << "quarx " << arguments << "\n" << result.err;
  return result;
}

ProgramResult ProgramTest::QuarxOnTerminal(std::string_view arguments) const {
  // The single quotes make the whole command one argument of `script`, so `arguments` must not
  // contain any. With -e, `script` returns the status of quarx.
  return RunProgram(
      InHome("script", fmt::format("-qec '{} {}' /dev/null", BuiltProgram("quarx"), arguments)));
}

ProgramResult ProgramTest::Kubectl(std::string_view arguments, std::string_view input) const {
  return RunProgram(InHome(PeerPath("kubectl"), arguments, input));
}

ProgramResult ProgramTest::Helm(std::string_view arguments, std::string_view input) const {
  return RunProgram(InHome(PeerPath("helm"), arguments, input));
}

Program ProgramTest::InHome(std::string program, std::string_view arguments, std::string_view input) const {
  Strings args = SplitCommandLine(arguments);
  // The program is put in after the split, so its path may contain blanks.
  args.insert(args.begin(), std::move(program));
  return {.args = args, .env = env, .clear_env = true, .directory = HomePath(), .input = std::string(input)};
}

std::string ProgramTest::HomePath(std::string_view path) const { return JoinPath(home_.path(), path); }

std::string ProgramTest::Write(std::string_view path, std::string_view content) const {
  std::string whole = HomePath(path);
  MakeDirectories(DirName(whole));
  WriteFile(whole, content);
  return whole;
}

std::string ProgramTest::WriteScript(std::string_view name, std::string_view commands) const {
  // This folder comes first on PATH, so a script takes the place of an installed program with the
  // same name.
  std::string path = Write(JoinPath("bin", name), fmt::format("#!/bin/sh\n{}\n", commands));
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

}  // namespace quarx
