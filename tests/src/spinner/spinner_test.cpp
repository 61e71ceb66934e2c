/*
 * Writes the spinner into a string stream and compares the terminal output byte for byte. A frame
 * is drawn over the last one only after that one is erased, so the tests trace what is erased, how
 * a message is cleaned and fitted to the screen, and which ending a step gets. The endings by
 * signal run in a child process, because they end the program.
 */
#include "src/spinner/spinner.h"

#include <csignal>
#include <iostream>
#include <sstream>

#include "tests/support/matchers.h"

namespace quarx::spinner {
namespace {

TEST(Spinner, ErasesEveryLineAndStopsOnce) {
  std::ostringstream out;
  {
    Spinner spinner(out, "a\nb");
    spinner.Success();
    // Success has already ended the spinner, so this call must add nothing to the output.
    spinner.Fail();
  }
  // The message takes two lines, so erasing clears the lower one, moves up with \x1b[A and clears
  // the upper one.
  EXPECT_EQ(out.str(), "\r\x1b[K\r⣾ a\nb\r\x1b[K\x1b[A\r\x1b[Ka\nb OK\n");
}

// A message may quote a text from elsewhere; one that the program has put together keeps its styles.
TEST(Spinner, ShowsTheMessagesAsTheyAreCleaned) {
  std::ostringstream out;
  {
    Spinner spinner(out, "a\x1b]0;pwn\a");
    spinner.SetMessage("b\u009b2J");
    spinner.SetFinalMsg("c\x1b[2J\n");
    spinner.Done("");
  }
  EXPECT_EQ(out.str(), "\r\x1b[K\r⣾ a^[]0;pwn\a\r\x1b[K\r⣽b\\u009b2J\r\x1b[Kc^[[2J\n");

  out.str("");
  {
    Spinner spinner(out);
    spinner.SetMessage(term::ShownLines::Verbatim(" \x1b[1mb\x1b[0m"));
    spinner.SetFinalMsg(term::ShownLines::Verbatim("\x1b[1mc\x1b[0m\n"));
    spinner.Done("");
  }
  EXPECT_EQ(out.str(), "\r\x1b[K\r⣾\r\x1b[K\r⣽ \x1b[1mb\x1b[0m\r\x1b[K\x1b[1mc\x1b[0m\n");
}

TEST(Spinner, DrawsNoMoreThanItCanErase) {
  const term::Size screen{.columns = 6, .rows = 3};
  EXPECT_EQ(FitToScreen("a\nb\n\x1b[1m123456\x1b[0m", screen), "a\nb\n\x1b[1m123456\x1b[0m");
  // Seven characters wrap at six columns into two rows, which with b makes exactly the three that
  // fit.
  EXPECT_EQ(FitToScreen("1234567\nb", screen), "123456\n7\nb");
  // Here the wrapped text needs four rows, so the third gives way to the dots.
  EXPECT_EQ(FitToScreen("1234567\nb\nc", screen), "123456\n7\n  ...");
  EXPECT_EQ(FitToScreen("a\nb", {.columns = 6}), "a\nb");
}

TEST(Spinner, FailsWhenLeftByAnException) {
  std::ostringstream out;
  ErrorOf([&] {
    const Spinner spinner(out, "step");
    throw Error("boom");
  });
  EXPECT_THAT(out.str(), EndsWith("step FAIL\n"));
}

TEST(Spinner, SignalEndsTheProgramWithItsStatus) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto interrupt = [](int signal) {
    const Spinner spinner(std::cerr, "step");
    // The expected status is 128 plus the signal's number: 130 for SIGINT (2), 143 for SIGTERM
    // (15). The output must end in the bare message, with no FAIL after it.
    raise(signal);
    Sleep(std::chrono::hours(1));
  };
  EXPECT_EXIT(interrupt(SIGINT), ::testing::ExitedWithCode(130), "step$");
  EXPECT_EXIT(interrupt(SIGTERM), ::testing::ExitedWithCode(143), "step$");
}

}  // namespace
}  // namespace quarx::spinner
