#include "lib/base/log.h"

#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lib/base/files.h"
#include "tests/support/matchers.h"

namespace quarx {
namespace {

// Runs the body in a child process and gives its status. No test of this program opens the log's file, so a
// child opens it afresh with the settings that the body gives.
int InChild(const std::function<void()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A log file shared with others, whether the user named it or the program did: every line reaches it, and a
// file the program cannot narrow is still written.
TEST(LogFile, AUserWhoDoesNotOwnTheFileWritesEveryLine) {
  if (getuid() != 0) GTEST_SKIP() << "needs root, to write as another user";
  const TempDirectory folder("log-file-");
  ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
  for (const bool private_file : {false, true}) {
    SCOPED_TRACE(private_file);
    const std::string file = JoinPath(folder.path(), private_file ? "own.log" : "named.log");
    WriteFile(file, "older\n", 0666);
    ASSERT_EQ(chmod(file.c_str(), 0666), 0);
    const int status = InChild([&] {
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
      log::settings() = {.verbosity = 1, .to_stderr = false, .file = file, .private_file = private_file};
      log::Info("first");
      log::Info("second");
    });
    ASSERT_EQ(status, 0);
    const std::string written = ReadFile(file);
    EXPECT_THAT(written, StartsWith("older\nLog file created at: "));
    EXPECT_THAT(written, AllOf(HasSubstr("] first\n"), HasSubstr("] second\n")));
    EXPECT_EQ(Split(written, "Log file created at").size(), 2);
    EXPECT_EQ(Stat(file).permissions, 0666U);
  }
}

// The program's own file is narrowed where it can be; one the user named keeps the mode the user gave it.
TEST(LogFile, OnlyTheProgramsOwnFileIsNarrowed) {
  const TempDirectory folder("log-file-");
  for (const bool private_file : {false, true}) {
    SCOPED_TRACE(private_file);
    const std::string file = JoinPath(folder.path(), private_file ? "own.log" : "named.log");
    WriteFile(file, "", 0644);
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    ASSERT_EQ(InChild([&] {
                log::settings() = {.to_stderr = false, .file = file, .private_file = private_file};
                log::Error("line");
              }),
              0);
    EXPECT_THAT(ReadFile(file), HasSubstr("] line\n"));
    EXPECT_EQ(Stat(file).permissions, private_file ? 0600U : 0644U);
  }
}

}  // namespace
}  // namespace quarx
