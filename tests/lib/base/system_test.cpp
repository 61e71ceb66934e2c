#include <csignal>
#include <iostream>

#include "lib/base/process.h"
#include "lib/base/signals.h"
#include "tests/support/matchers.h"

namespace quarx {
namespace {

using namespace std::chrono_literals;

TEST(Paths, CleanAndCheck) {
  EXPECT_EQ(CleanPath("a//b/./../../../c/"), "../c");
  EXPECT_EQ(CleanPath("/../a"), "/a");
  EXPECT_TRUE(IsLocalPath("a/../b"));
  for (const char* path : {"", "/a", "..", "a/../../b"}) EXPECT_FALSE(IsLocalPath(path)) << path;
  for (const char* name : {"", ".", "..", "a/b", "a\\b"}) EXPECT_FALSE(IsPlainName(name)) << name;
}

TEST(Files, AtomicWriteKeepsPermissionsAndLinks) {
  const TempDirectory folder("files-");
  const std::string target = JoinPath(folder.path(), "target"), link = JoinPath(folder.path(), "link");
  WriteFile(target, "old", 0600);
  std::filesystem::create_symlink(target, link);

  WriteFileAtomically(link, "new", 0644);

  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_EQ(Stat(target).permissions, 0600u);
  EXPECT_THAT(ListDirectory(folder.path()), ElementsAre("link", "target"));
  EXPECT_EQ(ErrorOf([&] { CreateAndCleanFile(target); }), "file already exist will not overwrite");
  EXPECT_THAT(ErrorOf([&] { ReadFile(target, 2); }), EndsWith("target: file too large"));
}

TEST(Process, PassesStreamsEnvironmentAndStatus) {
  const ProgramResult result = RunProgram({.args = {"sh", "-c", "cat; echo $A >&2; exit 3"},
                                           .env = {{"A", "b"}},
                                           .input = std::string(1 << 20, 'x')});
  EXPECT_EQ(result.out.size(), 1u << 20);
  EXPECT_EQ(result.err, "b\n");
  EXPECT_EQ(result.Describe(), "exit status 3");
  EXPECT_EQ(RunProgram({.args = {"sh", "-c", "kill -9 $$"}}).Describe(), "signal: killed");
  EXPECT_THAT(ErrorOf([] { RunProgram({.args = {"no-such-program"}}); }), HasSubstr("not found in $PATH"));
}

TEST(Signals, CancelWakesASleepAndEndsWithItsScope) {
  {
    const SignalGuard guard(OnSignal::kCancel);
    raise(SIGINT);
    EXPECT_EQ(ErrorOf([] { Sleep(1h); }), "context canceled");
  }
  EXPECT_NO_THROW(ThrowIfCancelled());
}

TEST(Signals, ACancellationReachesTheCancellingScopesAroundIt) {
  for (const OnSignal outer_effect : {OnSignal::kCancel, OnSignal::kContinue}) {
    {
      const SignalGuard outer(outer_effect);
      {
        const SignalGuard inner(OnSignal::kCancel);
        raise(SIGINT);
        EXPECT_EQ(ErrorOf([] { Sleep(1h); }), "context canceled");
      }
      if (outer_effect == OnSignal::kCancel) {
        EXPECT_EQ(ErrorOf([] { ThrowIfCancelled(); }), "context canceled");
      } else {
        EXPECT_NO_THROW(ThrowIfCancelled());
      }
    }
    EXPECT_NO_THROW(ThrowIfCancelled());
  }
}

TEST(Signals, CleanUpRunsAndTheStatusNamesTheSignal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto end_by = [](int signal) {
    const SignalGuard guard(OnSignal::kCleanUp, [](int) { std::cerr << "tidy"; });
    raise(signal);
    Sleep(1h);
  };
  EXPECT_EXIT(end_by(SIGTERM), ::testing::ExitedWithCode(143), "tidy");
  EXPECT_EXIT(end_by(SIGHUP), ::testing::ExitedWithCode(129), "tidy");
}

}  // namespace
}  // namespace quarx
