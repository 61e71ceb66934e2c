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

// Each given flag as often as it was given, in the order of the names, each value quoted for a shell and read
// again by the flag as it was; a list other than an array in CSV. Only given flags count, also when given
// their default.
TEST(CommandLineTest, GivesTheFlagsThatTheCommandLineHeld) {
  bool approve = false;
  bool check = true;
  bool wait = true;
  std::string version;
  Strings sets;
  Strings files;
  StringMap labels;
  std::string token;
  cli::FlagSet flags;
  flags.Bool("auto-approve", approve, "");
  flags.Bool("check", check, "");
  flags.Bool("wait", wait, "");
  flags.String("version", version, "");
  flags.StringArray("set", sets, "");
  flags.StringSlice("values", files, "");
  flags.StringToString("node-labels", labels, "");
  flags.String("token", token, "").Sensitive();
  for (const char* name : {"auto-approve", "check", "wait"}) {
    flags.Find(name)->Set(name == std::string_view("check") ? "false" : "true");
  }
  for (const char* item : {"a=1,b=2", "c=it's"}) flags.Find("set")->Set(item);
  flags.Find("values")->Set(R"(x.yaml,"y,z.yaml")");
  flags.Find("node-labels")->Set("disk=ssd,fast");
  flags.Find("token")->Set("open-sesame");

  const FlagWords given =
      GivenFlags(flags, [](const cli::Flag& flag, const std::string& item) -> std::optional<std::string> {
        if (flag.name() == "set" && item.starts_with("c=")) return std::nullopt;
        return item;
      });
  EXPECT_THAT(given.words,
              ElementsAre("--auto-approve", "--check=false", R"(--node-labels='"disk=ssd,fast"')",
                          "--set=a=1,b=2", R"(--values=x.yaml)", R"(--values='"y,z.yaml"')", "--wait"));
  EXPECT_THAT(given.withheld, ElementsAre("--set", "--token"));

  cli::FlagSet again;
  Strings again_files;
  StringMap again_labels;
  again.StringSlice("values", again_files, "");
  again.StringToString("node-labels", again_labels, "");
  again.Find("values")->Set("x.yaml");
  again.Find("values")->Set(R"("y,z.yaml")");
  again.Find("node-labels")->Set(R"("disk=ssd,fast")");
  EXPECT_EQ(again_files, files);
  EXPECT_EQ(again_labels, labels);

  const CommandLine line = CommandFor({.context = "a"}, "quarx dorvane upgrade", given);
  EXPECT_THAT(line.text, StartsWith("quarx dorvane upgrade --auto-approve "));
  EXPECT_THAT(line.text, EndsWith(" --wait --context=a"));
  EXPECT_THAT(line.withheld, ElementsAre("--set", "--token"));
}

}  // namespace
}  // namespace quarx::util
