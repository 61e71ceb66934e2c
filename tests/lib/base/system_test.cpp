#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>
#include <thread>

#include <unistd.h>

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

// A link is written through to the file at the end of its chain, which is made when it is missing, as helm
// writes its repositories file; the folder of that file is not made.
TEST(Files, AtomicWriteFollowsLinksToAFileThatIsMissing) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> links;  // link, what it points at
    const char* written;                                     // empty when the write fails
    const char* error = "";
  };
  const Case cases[] = {
      {"absolute", {{"a/state", "@/b/target"}}, "b/target"},
      {"relative", {{"a/state", "../b/target"}}, "b/target"},
      {"chain", {{"a/state", "../a/next"}, {"a/next", "@/b/target"}}, "b/target"},
      {"missing folder", {{"a/state", "../c/target"}}, "", "no such file or directory"},
      {"loop", {{"a/state", "next"}, {"a/next", "state"}}, "", "too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDirectory folder("files-");
    MakeDirectories(JoinPath(folder.path(), "a"));
    MakeDirectories(JoinPath(folder.path(), "b"));
    for (const auto& [link, points_at] : c.links) {
      const std::string text = points_at;
      std::filesystem::create_symlink(text.starts_with('@') ? folder.path() + text.substr(1) : text,
                                      JoinPath(folder.path(), link));
    }
    const std::string state = JoinPath(folder.path(), "a/state");
    if (*c.written == '\0') {
      EXPECT_THAT(ErrorOf([&] { WriteFileAtomically(state, "new", 0600); }), HasSubstr(c.error));
      EXPECT_EQ(Stat(state, Links::kDoNotFollow).kind, FileKind::kLink);
      EXPECT_THAT(ListDirectory(JoinPath(folder.path(), "b")), IsEmpty());
      continue;
    }
    WriteFileAtomically(state, "new", 0600);
    EXPECT_EQ(Stat(state, Links::kDoNotFollow).kind, FileKind::kLink);
    const std::string written = JoinPath(folder.path(), c.written);
    EXPECT_EQ(ReadFile(written), "new");
    EXPECT_EQ(Stat(written).permissions, 0600u);
    EXPECT_THAT(ListDirectory(DirName(written)), ElementsAre(BaseName(written)));
  }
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
    EXPECT_EQ(ErrorOf([] { Sleep(1h); }), "interrupted by SIGINT");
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
        EXPECT_EQ(ErrorOf([] { Sleep(1h); }), "interrupted by SIGINT");
      }
      if (outer_effect == OnSignal::kCancel) {
        EXPECT_EQ(ErrorOf([] { ThrowIfCancelled(); }), "interrupted by SIGINT");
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

// Each case starts cancelled work, and sends the second signal while it records how it ended, or, without a
// shield, while it winds down.
TEST(Signals, CancelledWorkEndsWithTheFirstSignal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto cancel = [](int first, int second, bool shielded) {
    const SignalGuard guard(OnSignal::kCancel);
    raise(first);
    EXPECT_EQ(ErrorOf([] { Sleep(1h); }), fmt::format("interrupted by SIG{}", sigabbrev_np(first)));
    {
      std::optional<CancellationShield> shield;
      if (shielded) shield.emplace();
      raise(second);
      // A moment for the signal thread to take it.
      std::this_thread::sleep_for(200ms);
    }
    try {
      ThrowIfCancelled();
    } catch (const Error& error) {
      std::cerr << "ended by " << error.Find<Interrupted>()->signal;
      _exit(0);
    }
  };
  EXPECT_EXIT(cancel(SIGTERM, SIGHUP, true), ::testing::ExitedWithCode(0), "ended by 15");
  EXPECT_EXIT(cancel(SIGHUP, SIGINT, true), ::testing::ExitedWithCode(0), "ended by 1");
  EXPECT_EXIT(cancel(SIGINT, SIGINT, true), ::testing::ExitedWithCode(0), "ended by 2");
  // What a closed terminal sends, twice, and a key pressed twice, before the record has begun.
  EXPECT_EXIT(cancel(SIGHUP, SIGHUP, false), ::testing::ExitedWithCode(0), "ended by 1");
  EXPECT_EXIT(cancel(SIGTERM, SIGINT, false), ::testing::ExitedWithCode(0), "ended by 15");
}

// Signals that come faster than the owner takes them, as when one keeps it busy a while: the owner must still
// take the one that comes after them.
TEST(Signals, ASignalAfterABurstIsStillTaken) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::atomic<int> last = 0;
        std::atomic<bool> busy = false;
        const SignalGuard guard(OnSignal::kContinue, [&](int signal) {
          if (!busy.exchange(true)) std::this_thread::sleep_for(300ms);
          last = signal;
        });
        raise(SIGHUP);
        while (!busy) std::this_thread::yield();
        for (int i = 0; i < 100; ++i) raise(SIGHUP);
        raise(SIGTERM);
        for (int i = 0; i < 200 && last != SIGTERM; ++i) std::this_thread::sleep_for(10ms);
        std::cerr << "last " << last;
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "last 15");
}

TEST(Signals, AClosedPipeEndsTheProgramQuietlyButNotWorkThatMustFinish) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto write_to_closed_pipe = [] {
    int ends[2];
    if (pipe(ends) != 0) _exit(2);
    close(ends[0]);
    if (write(ends[1], "x", 1) < 0 && errno == EPIPE) std::cerr << "went on";
  };
  EXPECT_EXIT(write_to_closed_pipe(), ::testing::KilledBySignal(SIGPIPE), "^$");
  EXPECT_EXIT(
      {
        {
          const SignalGuard guard(OnSignal::kCancel);
          raise(SIGTERM);
          EXPECT_EQ(ErrorOf([] { Sleep(1h); }), "interrupted by SIGTERM");
          write_to_closed_pipe();
        }
        // As the error is reported, on the way out.
        write_to_closed_pipe();
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "went onwent on");
  // Once the steps that must not be left half done are through, it ends as it would have.
  EXPECT_EXIT(
      {
        InstallSignalHandlers();
        {
          const CancellationShield shield;
          write_to_closed_pipe();
        }
        _exit(0);
      },
      ::testing::KilledBySignal(SIGPIPE), "went on");
  // Work that must run all its steps goes on, can still be cancelled, and says itself how it ended.
  EXPECT_EXIT(
      {
        InstallSignalHandlers();
        {
          const BrokenPipeShield pipe_shield;
          write_to_closed_pipe();
          { const CancellationShield shield; }
          const SignalGuard guard(OnSignal::kCancel);
          raise(SIGINT);
          EXPECT_EQ(ErrorOf([] { Sleep(1h); }), "context canceled");
        }
        std::cerr << " to its end";
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "went on to its end");
}

}  // namespace
}  // namespace quarx
