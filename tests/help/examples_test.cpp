// Every example in the help must be a command line that the program accepts.
#include "lib/base/regex.h"
#include "src/cmd/root/root.h"
#include "tests/support/in_process.h"
#include "tests/support/scoped_variable.h"

namespace quarx {
namespace {

// Makes a shell print the arguments of quarx, and run nothing. The other three load completion scripts.
constexpr char kPrelude[] = R"(
    set -ef; PATH=; exec 3>&1
    quarx() { printf '%s\t' "$@" >&3; echo >&3; }
    source() { wait; }
    Out-String() { :; }
    Invoke-Expression() { :; }
)";

class ExamplesTest : public InProcessTest {
 protected:
  ExamplesTest() { Apply(ReadFile(SourcePath("tests/help/testdata/named_in_examples.yaml"))); }

  // What a shell would pass to quarx for each command of the example. A <placeholder> counts as one word.
  std::vector<Strings> CommandLines(std::string_view example) const {
    const std::string script = kPrelude + Regex("<[^<>\n]+>").ReplaceAll(example, "placeholder");
    const ProgramResult shell = RunProgram(InHome("bash", "", script));
    EXPECT_THAT(shell, Succeeds()) << example;
    std::vector<Strings> lines;
    for (const std::string& line : SplitLines(shell.out)) {
      lines.push_back(Split(TrimSuffix(line, "\t"), "\t"));
    }
    return lines;
  }

  // Takes the words as far as the run step, on a tree of their own. `owner` is the command whose help has
  // them.
  void Accept(Strings words, const std::string& owner) const {
    const cli::CommandPtr root = cmd::root::NewCliCmd(streams);
    cli::Command& command = root->Resolve(words);
    if (!(command.path() + " ").starts_with(owner + " ")) throw Error("it runs {}", command.path());
    if (!command.runnable() || !command.parses_flags()) throw Error("{} has no such form", command.path());
    command.BeforeRun([](const cli::Command&, const Strings&) {});
    command.OnRun([](const Strings&) {});
    try {
      command.Run(words);
    } catch (const Error& error) {
      if (!error.Is<cli::HelpRequested>()) throw;
    }
  }

  void CheckFrom(cli::Command& command) {
    Strings no_words;
    command.Resolve(no_words);
    for (const Strings& words : CommandLines(command.info().example)) {
      checked.push_back(Join(words, " "));
      EXPECT_EQ(ErrorOf([&] { Accept(words, command.path()); }), "(no error)")
          << "in the help of " << command.path() << ": quarx " << checked.back();
    }
    for (cli::Command* child : command.VisibleChildren()) CheckFrom(*child);
  }

  Strings checked;

 private:
  ScopedVariable home_{"HOME", HomePath()};
  ScopedVariable quarx_home_{"QUARX_HOME", HomePath(".quarx")};
  ScopedVariable kubeconfig_{"KUBECONFIG", HomePath(".kube/config")};
};

TEST_F(ExamplesTest, AllAreAccepted) {
  CheckFrom(*cmd::root::NewCliCmd(streams));
  // The walk has reached the commands that are declared late.
  EXPECT_THAT(checked, ::testing::Contains("cluster create redis"));
}

}  // namespace
}  // namespace quarx
