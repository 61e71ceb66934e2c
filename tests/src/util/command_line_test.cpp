#include "src/util/command_line.h"

#include "tests/support/matchers.h"

namespace quarx::util {
namespace {

// In a sentence, the marks are ones that the command does not hold, and never a backtick in place of
// another, which a shell would take for a command to run. Where none will do, the command is on a line of
// its own.
TEST(CommandLineTest, QuotesWithMarksThatTheCommandDoesNotHold) {
  struct Case {
    std::string context;
    const char* mark;
    std::string quoted;
  };
  const Case cases[] = {
      {"", "\"", R"("quarx dorvane upgrade")"},
      {"a b", "\"", R"("quarx dorvane upgrade --context='a b'")"},
      {"a b", "'", R"("quarx dorvane upgrade --context='a b'")"},
      {"a b", "`", "`quarx dorvane upgrade --context='a b'`"},
      {"a`b", "`", R"("quarx dorvane upgrade --context='a`b'")"},
      {R"(say "q")", "\"", "\n    quarx dorvane upgrade --context='say \"q\"'\n"},
      {R"(say "q")", "`", "`quarx dorvane upgrade --context='say \"q\"'`"},
      {R"(`q` "q")", "`", "\n    quarx dorvane upgrade --context='`q` \"q\"'\n"},
  };
  for (const auto& [context, mark, quoted] : cases) {
    EXPECT_EQ(CommandFor({.context = context}, "quarx dorvane upgrade").Quoted(mark), quoted) << context;
  }
}

TEST(CommandLineTest, NamesTheFlagOfASecretToAdd) {
  const CommandLine line =
      CommandFor({.token = "open-sesame", .context = R"(say "q")"}, "quarx dorvane status");
  EXPECT_EQ(line.Line(), "quarx dorvane status --context='say \"q\"'  # add the flag --token");
  EXPECT_EQ(line.Quoted(), "\n    quarx dorvane status --context='say \"q\"'  # add the flag --token\n");
  EXPECT_EQ(CommandFor({.token = "open-sesame"}, "quarx dorvane status").Quoted(),
            R"("quarx dorvane status" with the flag --token added)");
}

}  // namespace
}  // namespace quarx::util
