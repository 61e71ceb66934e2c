#include "src/util/logging.h"

#include <sys/stat.h>

#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/log.h"
#include "lib/base/time.h"
#include "tests/support/matchers.h"
#include "tests/support/scoped_variable.h"

namespace quarx::util {
namespace {

TEST(EnableLogToFile, WritesTheDayFileAndStandardErrorOnlyWhenAskedTo) {
  const TempDirectory home("logging-");
  const ScopedVariable variable("QUARX_HOME", home.path());
  const log::Settings before = log::settings();
  const std::string file =
      JoinPath(home.path(), fmt::format("logs/quarx-{}.log", FormatLocalTime(Now(), "2006-01-02")));

  // As an older version left the day's file.
  MakeDirectories(DirName(file));
  WriteFile(file, "older\n", 0644);
  ASSERT_EQ(chmod(file.c_str(), 0644), 0);

  // Errors reach standard error always; information only when the user asked for a verbosity.
  const std::pair<int, Strings> kCases[] = {{0, {"] failed"}}, {2, {"] detail 2", "] failed"}}};
  for (const auto& [verbosity, shown] : kCases) {
    SCOPED_TRACE(verbosity);
    log::settings() = {.verbosity = verbosity};
    EnableLogToFile();
    EXPECT_EQ(log::settings().file, file);
    ::testing::internal::CaptureStderr();
    log::V(1, "detail {}", verbosity);
    log::V(3, "noise");
    log::Error("failed");
    const Strings lines = SplitLines(::testing::internal::GetCapturedStderr());
    ASSERT_EQ(lines.size(), shown.size());
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_THAT(lines[i], EndsWith(shown[i]));
  }
  // A line may quote the server, and is shown on standard error and in the file as the views show it.
  ::testing::internal::CaptureStderr();
  log::Warning("retrying: {}", "A\x1b]0;pwn\aB\u009b2J\u0085\vC\rD");
  const std::string quoted = "] retrying: A^[]0;pwn\aB\\u009b2J\\u0085\tC\nD\n";
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), EndsWith(quoted));
  log::settings() = before;
  const std::string written = ReadFile(file);
  EXPECT_THAT(written, EndsWith(quoted));
  EXPECT_THAT(written, AllOf(HasSubstr("] detail 0\n"), HasSubstr("] detail 2\n"), Not(HasSubstr("noise"))));
  EXPECT_EQ(Split(written, "] failed\n").size(), 3);
  EXPECT_THAT(written, StartsWith("older\n"));
  EXPECT_EQ(Stat(file).permissions, 0600U);
}

}  // namespace
}  // namespace quarx::util
