/*
 * Runs the built quarx program end to end, and checks what it prints, how it ends and what it
 * leaves on disk. Tests prepare a home with Write, WriteScript and env, run the program through
 * Quarx, and match the result with Succeeds or Fails. The plug-in and completion tests put small
 * scripts in the place of real tools, whose output shows which words, input and signals reached
 * them. ShellTest types into live shells inside tmux, where Start must come before Type, TypeText
 * and Await. The version tests at the end talk to a test server instead.
 */
#include <csignal>

#include <pwd.h>
#include <unistd.h>

#include "lib/base/signals.h"
#include "tests/support/cluster.h"

namespace quarx {
namespace {

using RootTest = ProgramTest;

TEST_F(RootTest, HelpNeedsNoKubeconfigAndMakesTheHome) {
  // The sequence is never closed, so a run that parsed this file would meet an error. Clean output
  // below shows that help does not depend on it.
  Write(".kube/config", "not: [yaml");
  // Two levels, so that making the home has to make its parent as well.
  env["QUARX_HOME"] = HomePath("a/b");
  for (const char* line : {"", "--help", "help"}) {
    const ProgramResult help = Quarx(line);
    EXPECT_THAT(help, Succeeds("A Command Line Interface for Dorvane\n\nAvailable Commands:\n"));
    // The "options" command works, as shown below, but the list of commands leaves it out.
    EXPECT_THAT(help.out, Not(HasSubstr("\n  options")));
    EXPECT_EQ(help.err, "");
  }
  EXPECT_EQ(Stat(HomePath("a/b")).permissions, 0750u);
  EXPECT_THAT(Quarx("options"), Succeeds("    -n, --namespace='':\n"));
  EXPECT_EQ(Quarx("options --help").out, "");
}

TEST_F(RootTest, MistakesEndWithStatusOne) {
  EXPECT_THAT(Quarx("clustr"),
              Fails("error: unknown command \"clustr\" for \"quarx\"\n\nDid you mean this?\n\tcluster\n"));
  EXPECT_THAT(Quarx("version --nope"),
              Fails("error: unknown flag: --nope\nSee 'quarx version --help' for usage.\n"));
  EXPECT_THAT(Quarx("playground init --anything"),
              Fails("error: quarx playground init is not available in this version\n"));
  EXPECT_THAT(Quarx("v watch x"), Fails("error: quarx trace is not available in this version\n"));
}

TEST_F(RootTest, BadInputEndsWithAClearErrorAndStatusOne) {
  // Each level is a list of nine aliases to the level before: a0 holds 9 scalars, a1 stands for
  // 81, a2 for 729, and a29 for 9 to the 30th. The file stays a few kilobytes long, so only
  // counting the expanded nodes can catch it, not a limit on its size.
  std::string bomb = "a0: &a0 [x, x, x, x, x, x, x, x, x]\n";
  for (int i = 1; i < 30; ++i) {
    bomb += fmt::format("a{}: &a{} [{}]\n", i, i, Repeat(fmt::format("*a{}, ", i - 1), 9));
  }
  // The second case never closes its 10'000 maps: the depth must be refused before the parser
  // reaches the end of the input and complains about that instead. The fourth holds bytes that
  // cannot begin a UTF-8 character.
  const std::pair<std::string, std::string> kCases[] = {
      {Repeat("[", 10'000) + Repeat("]", 10'000), "exceeded max depth"},
      {"a: " + Repeat("{b: ", 10'000), "exceeded max depth"},
      {bomb, "excessive aliasing"},
      {"clusters: [{name: \"\xff\xfe\"}]", "invalid leading UTF-8 octet"},
      {"{\"clusters\": [", "did not find expected node content"},
  };
  for (const auto& [kubeconfig, message] : kCases) {
    SCOPED_TRACE(message);
    env["KUBECONFIG"] = Write("kubeconfig", kubeconfig);
    // Two matchers, because the text between the prefix and the reason is left open. The path in
    // the prefix is the one just put into KUBECONFIG.
    EXPECT_THAT(
        Quarx("cluster list"),
        AllOf(Fails(fmt::format("error: error loading config file \"{}\": yaml: ", env["KUBECONFIG"])),
              Fails(message)));
  }
}

TEST_F(RootTest, DispatchesToThePluginWithTheWholeName) {
  // The words before the first flag make the plug-in's name, joined by "-", and a "-" inside a
  // word is "_" in the file's name. For "foo bar --x 1" that gives quarx-foo-bar, which wins over
  // the same name with the kubectl- prefix. The script then echoes "--x 1" and copies its standard
  // input.
  WriteScript("quarx-foo", "echo short");
  WriteScript("quarx-foo-bar", "echo \"own $*\"; cat");
  WriteScript("kubectl-foo-bar", "echo other");
  WriteScript("kubectl-my_tool", "exit 3");
  WriteScript("quarx-version", "echo shadow");

  EXPECT_THAT(Quarx("foo bar --x 1", "input"), Succeeds("own --x 1\ninput"));
  // quarx-foo exists, yet it is not run with "baz" as its argument: a shorter name is no fallback.
  EXPECT_THAT(Quarx("foo baz"), Fails("unknown command \"foo\""));
  EXPECT_THAT(Quarx("my-tool"), Fails("Error: exit status 3\n"));
  EXPECT_THAT(Quarx("-n ns foo"), Fails("Error: flags cannot be placed before plugin name: -n\n"));
  // A built-in command wins over a plug-in of the same name, so "shadow" is not printed.
  EXPECT_THAT(Quarx("version"), Succeeds("quarx: 1.0.2\n"));
}

// As for the editor: the signal is passed on, and quarx ends as the signal would have ended it.
TEST_F(RootTest, ATerminationOrAHangUpEndsThePluginAndTheRun) {
  const std::string started = HomePath("started");
  // The marker is made before the sleep begins, so that the test can tell when the plug-in runs.
  // With exec, sleep takes over the script's process, and a signal sent to the plug-in ends the
  // sleep itself rather than a shell that would leave it behind.
  WriteScript("quarx-slow", fmt::format(": > \"{}\"\nexec sleep 60", started));
  for (const auto& [signal, words] : {std::pair{SIGTERM, "terminated"}, std::pair{SIGHUP, "hangup"}}) {
    // Without this the second round would find the marker of the first and send its signal too
    // early.
    RemoveAll(started);
    Process quarx(InHome(BuiltProgram("quarx"), "slow"));
    ASSERT_TRUE(PollUntil(std::chrono::milliseconds(10), std::chrono::minutes(1),
                          [&] { return FileExists(started); }));
    quarx.Signal(signal);
    // The status follows the shells' convention: 143 for SIGTERM, which is 15, and 129 for SIGHUP,
    // which is 1.
    EXPECT_THAT(quarx.Wait(), Fails(fmt::format("Error: signal: {}\n", words), 128 + signal));
  }
}

// As nohup leaves them: quarx, and what it starts, keep them ignored.
TEST_F(RootTest, SignalsIgnoredAtTheStartStayIgnored) {
  // The script signals quarx, its parent, and then itself. "kept" comes out only if the script
  // outlives both, and the run succeeds only if quarx does too.
  WriteScript("quarx-keep", "kill -$SIGNAL $PPID && kill -$SIGNAL $$ && echo kept");
  for (const char* signal : {"HUP", "TERM", "PIPE"}) {
    Program program = InHome("sh", "");
    program.args.push_back("-c");
    // An ignored signal stays ignored across exec, while a handler would be reset. The exec also
    // makes quarx take the place of sh, so that $PPID in the script is quarx. The script is pushed
    // as one argument to keep it from being split into words.
    program.args.push_back(
        fmt::format("trap '' {0}; SIGNAL={0} exec {1} keep", signal, BuiltProgram("quarx")));
    EXPECT_THAT(RunProgram(program), Succeeds("kept\n")) << signal;
  }
}

TEST_F(RootTest, CompletesPluginsAndAsksTheirCompanions) {
  // The file's name alone offers two words: "my-tool" first, and "run" once "my-tool" is typed.
  // The empty script is not needed for that.
  WriteScript("quarx-my_tool-run", "");
  WriteScript("quarx_complete-my_tool-run", "echo \"got $*\"; echo :4");
  EXPECT_EQ(Quarx("__completeNoDesc my").out, "my-tool\n:4\n");
  // The quoted empty string is the word being completed, of which nothing is typed yet.
  EXPECT_EQ(Quarx("__completeNoDesc my-tool ''").out, "run\n:0\n");
  // The companion gets the words after the plug-in's name, the unfinished "b" included, and its
  // own directive is passed on.
  EXPECT_EQ(Quarx("__complete my-tool run --a b").out, "got --a b\n:4\n");
}

// Only the last line can be the directive, and only when it reads as one; the answers are kubectl's.
TEST_F(RootTest, ACompanionsLinesAreCandidatesButForTheLast) {
  // With the kubectl- prefix both quarx and kubectl can find the plug-in, so one table serves for
  // both.
  WriteScript("kubectl-foo", "");
  // Empty lines are dropped, so ":2" followed by blank lines is still last. A line with just a
  // space counts: it becomes an empty candidate and, when last, turns ":2" into a candidate, with
  // ":0" as the answer's directive. A directive is a decimal number with an optional sign: "+4" is
  // printed as 4, while "0x4" and "2\r" do not qualify. It must fit a signed 64-bit integer, so
  // 9223372036854775808, one past the largest, is a candidate. A companion that fails loses its
  // lines.
  const std::pair<std::string_view, std::string_view> kCases[] = {
      {R"(printf ':443\n:8080\n:4\n')", ":443\n:8080\n:4\n"},
      {R"(printf ':443\n:8080\n')", ":443\n:8080\n"},
      {R"(printf ':443\n\na b\n:2\n\n\n')", ":443\na b\n:2\n"},
      {R"(printf 'a\n:2')", "a\n:2\n"},
      {R"(printf 'a\n:+4\n')", "a\n:4\n"},
      {R"(printf 'a\n:x\n')", "a\n:x\n:0\n"},
      {R"(printf 'a\n:0x4\n')", "a\n:0x4\n:0\n"},
      {R"(printf 'a\n:2\r\n')", "a\n:2\n:0\n"},
      {R"(printf 'a\n:2\n \n')", "a\n:2\n\n:0\n"},
      {R"(printf '\r\n')", "\n:0\n"},
      {R"(printf ' \n:4\n')", "\n:4\n"},
      {R"(printf 'a\n:4\n'; exit 1)", ":0\n"},
      {R"(printf 'a\n:4294967297\n')", "a\n:4294967297\n"},
      {R"(printf 'a\n:2147483648\n')", "a\n:2147483648\n"},
      {R"(printf 'a\n:-9223372036854775808\n')", "a\n:-9223372036854775808\n"},
      {R"(printf 'a\n:9223372036854775808\n')", "a\n:9223372036854775808\n:0\n"},
  };
  for (const auto& [companion, answer] : kCases) {
    SCOPED_TRACE(companion);
    WriteScript("quarx_complete-foo", companion);
    EXPECT_EQ(Quarx("__complete foo --port=").out, answer);
    // Where a kubectl is at hand, the same companion is run through it, which keeps the expected
    // answers from drifting away from kubectl's.
    if (FileExists(PeerPath("kubectl"))) {
      WriteScript("kubectl_complete-foo", companion);
      EXPECT_EQ(Kubectl("__complete foo --port=").out, answer);
    }
  }
}

TEST_F(RootTest, BashScriptCompletesAfterAnEqualsSign) {
  Write(".kube/config", "contexts: [{name: 'arn:prod'}, {name: other}]");
  // COMP_LINE and COMP_POINT are set as bash sets them, with the cursor at the end of the line.
  // Bash breaks words at "=" and ":", so in "--context=arn:p" it replaces just the "p". The reply
  // must therefore be "prod": the full "arn:prod" would leave "arn:arn:prod" on the line.
  const std::string script = Write("try.sh", fmt::format(R"(source <({0} completion bash)
      COMP_LINE='{0} --context=arn:p' COMP_POINT=${{#COMP_LINE}}
      __quarx_complete
      echo "${{COMPREPLY[@]}}")",
                                                         BuiltProgram("quarx")));
  EXPECT_EQ(RunProgram(InHome("bash", script)).out, "prod\n");
}

// Each shell hands quarx the words before the one being completed as the command would get them, and runs
// nothing to do so. The program here only notes what it was given.
TEST_F(RootTest, EveryShellHandsTheEarlierWordsAsTheCommandWouldGetThem) {
  // The login name and home directory are needed for the "~name" form, which the shells resolve
  // through the user database and not through HOME.
  const passwd* user = getpwuid(getuid());
  ASSERT_NE(user, nullptr);
  const std::string home = HomePath();
  // What is typed, and the words the program must receive, each in angle brackets. An empty in_zsh
  // or in_fish means that the shell agrees with "given".
  struct Case {
    std::string typed;
    std::string given;
    // Where these differ from the others.
    std::string in_zsh = {};
    std::string in_fish = {};
  };
  // An unknown user, a tilde inside a word and a quoted one stay as typed. An unset variable gives
  // no word, but a quoted one gives an empty word; in fish "a$UNSET" vanishes as a whole. Bash
  // splits the unquoted $SP into two words, which zsh and fish do not. Fish has no ${HOME} form,
  // so the text is handed over untouched. The substitutions arrive as text, which shows that date
  // was not run. The last word is 7500 characters long as typed.
  const Case kCases[] = {
      {"--kubeconfig ~/kc2 ~", fmt::format("<--kubeconfig><{0}/kc2><{0}>", home)},
      {fmt::format("~{}/k ~nobody-here/k x~/k '~'/k", user->pw_name),
       fmt::format("<{}/k><~nobody-here/k><x~/k><~/k>", user->pw_dir)},
      {R"($HOME/kc2 "$HOME"/kc2 '$HOME' \$HOME)", fmt::format("<{0}/kc2><{0}/kc2><$HOME><$HOME>", home)},
      {R"($KC a"$KC"b $UNSET "$UNSET" a$UNSET)", "</k><a/kb><><a>", "", "</k><a/kb><>"},
      {"$SP \"$SP\"", "<a><b><a b>", "<a b><a b>", "<a b><a b>"},
      {"${HOME}/k", fmt::format("<{}/k>", home), "", "<${HOME}/k>"},
      {"$(date) `date`", "<$(date)><`date`>"},
      // Long enough to be read in several pieces.
      {Repeat(R"(a\ b'c d'"$KC"e)", 500), "<" + Repeat("a bc d/ke", 500) + ">"},
  };
  // The user's variables that are named like those of the scripts.
  const std::string_view kNames[] = {
      "name",    "i",          "j",      "line", "field",     "value",  "word",   "typed",
      "from",    "directive",  "tilde",  "raw",  "started",   "quote",  "char",   "split",
      "begin",   "candidates", "answer", "flag", "candidate", "width",  "c",      "args",
      "answers", "piece",      "pieces", "text", "part",      "before", "tokens", "variable",
  };
  std::string variables;
  Case expanded;
  // The variable "i", for example, holds "ui", and "$i" must arrive as "<ui>". A completion script
  // whose own variable of that name were in the way would hand over its own value.
  for (const std::string_view name : kNames) {
    variables += fmt::format("{0}=u{0}\n", name);
    expanded.typed += fmt::format("${} ", name);
    expanded.given += fmt::format("<u{}>", name);
  }
  // Index 0 is bash, 1 is zsh and 2 is fish, in the same order as the array "given" below and the
  // entries of kShells.
  std::string cases, expected[3];
  std::vector<Case> cases_and_variables(std::begin(kCases), std::end(kCases));
  cases_and_variables.push_back(expanded);
  for (const Case& c : cases_and_variables) {
    cases += c.typed + "\n";
    const std::string_view given[] = {c.given, c.in_zsh.empty() ? c.given : c.in_zsh,
                                      c.in_fish.empty() ? c.given : c.in_fish};
    for (int shell = 0; shell < 3; ++shell)
      expected[shell] += fmt::format("<__complete>{}<x>\n", given[shell]);
  }
  Write("cases", cases);
  Write("variables", variables);
  // The completion scripts come from the real program, called by its path, but the "quarx" that
  // they then call is this one. It appends its arguments to the file "given", one line for each
  // call.
  WriteScript("quarx", R"(printf '<%s>' "$@" >> given; echo >> given; echo :1)");
  const std::string program = BuiltProgram("quarx");
  // Each entry loads the completion script, sets the variables, and completes every line of
  // "cases" with an "x" after it. In bash, IFS= and read -r keep blanks and backslashes. In zsh,
  // the (z) flag splits the line into words but leaves their quotes, as the completion system
  // does, and the final "true" hides the status of the last completion. In fish, "name=uname" is
  // first rewritten to "set name uname".
  const std::pair<Program, std::string> kShells[] = {
      {InHome("bash", Write("try.bash", fmt::format(R"(source <({} completion bash)
          KC=/k SP='a b'
          source ./variables
          while IFS= read -r entry; do
            COMP_LINE="quarx $entry x" COMP_POINT=${{#COMP_LINE}}
            __quarx_complete
          done < cases)",
                                                    program))),
       expected[0]},
      {InHome("zsh", "-f " + Write("try.zsh", fmt::format(R"(autoload -U compinit && compinit -u
          source <({} completion zsh)
          KC=/k SP='a b'
          source ./variables
          while IFS= read -r entry; do
            words=(quarx ${{(z)entry}} x)
            CURRENT=$#words PREFIX=x _quarx
          done < cases
          true)",
                                                          program))),
       expected[1]},
      {InHome("fish", Write("try.fish", fmt::format(R"({} completion fish | source
          set KC /k; set SP 'a b'
          string replace --regex '^(\w+)=' 'set $1 ' <variables | source
          for entry in (cat cases)
            complete --do-complete "quarx $entry x"
          end)",
                                                    program))),
       expected[2]},
  };
  for (const auto& [shell, given] : kShells) {
    SCOPED_TRACE(shell.args.front());
    RemoveAll(HomePath("given"));
    EXPECT_THAT(RunProgram(shell), Succeeds());
    EXPECT_EQ(ReadFile(HomePath("given")), given);
  }
}

// The program's starts that must stay quick: they may touch the home, but neither the network nor a
// kubeconfig.
TEST_F(RootTest, HelpAndCompletionScriptsOpenNoSocketAndNoKubeconfig) {
  // strace may be installed and still be forbidden to trace, as in many containers, so it is tried
  // on a trivial command first.
  if (!LookPath("strace") || !RunProgram({{"strace", "-o", "/dev/null", "true"}}).ok()) {
    GTEST_SKIP() << "strace cannot trace here";
  }
  // The leak checker cannot work under a tracer.
  env["ASAN_OPTIONS"] += ":detect_leaks=0";
  // The odd name makes the file easy to find in the trace. The default place gets a file too, so
  // that reading either one shows.
  env["KUBECONFIG"] = Write("config-of-the-cluster", "apiVersion: v1\nkind: Config\n");
  Write(".kube/config", "apiVersion: v1\nkind: Config\n");
  for (const char* line : {"", "--help", "completion bash", "completion zsh", "cluster --help"}) {
    SCOPED_TRACE(line);
    const std::string trace = HomePath("trace");
    const ProgramResult result =
        RunProgram(InHome("strace", fmt::format("-f -qq -e trace=%network,%file -o {} {} {}", trace,
                                                BuiltProgram("quarx"), line)));
    EXPECT_THAT(result, Succeeds());
    const std::string calls = ReadFile(trace);
    // Shows that the trace recorded something: an empty one would satisfy the checks below.
    EXPECT_THAT(calls, HasSubstr("execve("));
    EXPECT_THAT(calls, AllOf(Not(HasSubstr("socket(")), Not(HasSubstr("connect(")),
                             Not(HasSubstr("config-of-the")), Not(HasSubstr(".kube"))));
  }
}

// Types into an interactive shell on a terminal that tmux keeps, and reads back what the screen shows. Each
// shell's start-up file loads the completion script, and makes the prompt "$ ".
class ShellTest : public RootTest {
 protected:
  void SetUp() override {
    // Skipping here keeps the test's body from running and leaves shells_ at 0, so the destructor
    // has no server to stop.
    if (!LookPath("tmux")) GTEST_SKIP() << "tmux is missing";
    MakeDirectories(HomePath("bin"));
    // The start-up files and the typed lines call quarx by its bare name.
    EXPECT_EQ(symlink(BuiltProgram("quarx").c_str(), HomePath("bin/quarx").c_str()), 0);
    Write(".kube/config", "contexts: [{name: prod-east}, {name: prod-west}, {name: test}]");
    Write("bash.rc", "PS1='$ '\nsource <(quarx completion bash)\n");
    Write(".zshrc", "PS1='$ '\nautoload -U compinit\ncompinit -u\nsource <(quarx completion zsh)\n");
    Write(".config/fish/config.fish",
          "set -g fish_greeting\nfunction fish_prompt; echo -n '$ '; end\nquarx completion fish | source\n");
  }

  ~ShellTest() override {
    if (shells_ > 0) Tmux("kill-server");
  }

  // Ends the shell that runs, if any, and waits for the prompt of the new one. Each has a server of its own,
  // since one that is told to end may still be on its way out.
  void Start(std::string_view shell) {
    if (shells_ > 0) Tmux("kill-server");
    // Raised only after the old server is told to end, since the number is part of the socket's
    // name and Tmux would otherwise address the new one.
    ++shells_;
    // The size is fixed so that the typed lines fit on one row, whatever terminal the tests run
    // in.
    ASSERT_THAT(Tmux(fmt::format("new-session -d -s shell -x 120 -y 20 '{}'", shell)), Succeeds());
    ASSERT_THAT(Await("$"), StartsWith("$"));
  }

  ProgramResult Tmux(std::string_view arguments) const {
    return RunProgram(
        InHome("tmux", fmt::format("-f /dev/null -S {}/tmux-{} {}", HomePath(), shells_, arguments)));
  }

  // Waits for the text on the screen, and gives the screen.
  std::string Await(std::string_view text) const {
    std::string screen;
    // Up to 400 looks with 25 ms between them, so at least ten seconds before giving up. Running
    // out of time is not reported here: the last screen is returned, and callers match it again.
    for (int attempt = 0; attempt < 400; ++attempt) {
      screen = Tmux("capture-pane -p -t shell").out;
      if (screen.find(text) != std::string::npos) break;
      Sleep(std::chrono::milliseconds(25));
    }
    return screen;
  }

  // Takes the arguments of send-keys: names such as Tab or C-u are keys, and quoted parts are
  // text.
  void Type(std::string_view keys) const {
    EXPECT_THAT(Tmux(fmt::format("send-keys -t shell {}", keys)), Succeeds());
  }

  // Types the text as it stands.
  void TypeText(std::string_view text) const {
    // With -l tmux looks up no key names, and the text is added as one argument, so its blanks,
    // quotes and backslashes reach the shell unchanged.
    Program program =
        InHome("tmux", fmt::format("-f /dev/null -S {}/tmux-{} send-keys -t shell -l", HomePath(), shells_));
    program.args.emplace_back(text);
    EXPECT_THAT(RunProgram(program), Succeeds());
  }

 private:
  // Counts the shells started, and names the socket of the current one. Zero means that none was.
  int shells_ = 0;
};

TEST_F(ShellTest, TabCompletesCommandsFlagsAndValues) {
  Start("bash --noprofile --rcfile bash.rc");
  // "cluster" and "clusterdefinition" both match, so Tab can insert just their common beginning.
  Type("'quarx clu' Tab");
  EXPECT_THAT(Await("$ quarx cluster\n"), HasSubstr("$ quarx cluster\n"));
  // The first inserts nothing more, and rings; the second lists.
  Type("Tab Tab");
  EXPECT_THAT(Await("(ClusterDefinition command.)"),
              AllOf(HasSubstr("cluster            (Cluster command.)"),
                    HasSubstr("clusterdefinition  (ClusterDefinition command.)")));
  // The "X" lands apart from "test", which shows that a blank follows a finished value.
  Type("' list-backups' Tab '--cont' Tab 't' Tab 'X'");
  EXPECT_THAT(Await("--context test X"), HasSubstr("$ quarx cluster list-backups --context test X\n"));
  Type("C-u 'quarx --context=prod' Tab Tab Tab");
  EXPECT_THAT(Await("prod-west"), AllOf(HasSubstr("prod-east"), HasSubstr("prod-west")));
}

TEST_F(ShellTest, ZshAndFishListCandidatesWithTheirDescriptions) {
  const std::pair<const char*, const char*> kShells[] = {
      {"zsh", "clusterdefinition  -- ClusterDefinition command."},
      {"fish", "clusterdefinition  (ClusterDefinition command.)"},
  };
  for (const auto& [shell, listed] : kShells) {
    SCOPED_TRACE(shell);
    // A shell that is not installed is passed over, and the other is still tried.
    if (!LookPath(shell)) continue;
    Start(shell);
    Type("'quarx clu' Tab Tab");
    EXPECT_THAT(Await(listed), HasSubstr(listed));
    Type("C-u 'quarx cluster list-backups --context pr' Tab Tab");
    EXPECT_THAT(Await("prod-west"), AllOf(HasSubstr("prod-east"), HasSubstr("prod-west")));
  }
}

// After "=" or a blank, escaped or in quotes, a flag's value completes alike, to names and to files.
TEST_F(ShellTest, CompletesAValueHoweverItIsWritten) {
  Write(".kube/config",
        R"(contexts: [{name: sp ace}, {name: other}, {name: "k=v1"}, {name: "c:d1"}, {name: "m=n:o=p"},
                      {name: "s p=q:r"}])");
  Write("fileflag-sample.yaml", "");
  struct Line {
    std::string_view typed;
    std::string_view completed;
    // fish keeps the backslashes and quotes as they were typed.
    std::string_view in_fish = {};
  };
  const Line kLines[] = {
      {"--kubeconfig=fileflag-s", "--kubeconfig=fileflag-sample.yaml"},
      {"--kubeconfig fileflag-s", "--kubeconfig fileflag-sample.yaml"},
      {"cluster configure c1 --config-file=fileflag-s",
       "cluster configure c1 --config-file=fileflag-sample.yaml"},
      {R"(--context sp\ a)", R"(--context sp\ ace)"},
      {R"(--context=sp\ a)", R"(--context=sp\ ace)"},
      {"--context 'sp a", "--context 'sp ace'"},
      {"--context \"sp a", "--context \"sp ace\""},
      // Bash breaks a word at "=" and ":", but not where they are escaped or quoted.
      {"--context k=", "--context k=v1"},
      {"--context=k=", "--context=k=v1"},
      {"--context c:", "--context c:d1"},
      {"--context 'k=", "--context 'k=v1'"},
      {"--context \"c:", "--context \"c:d1\""},
      {R"(--context k\=)", "--context k=v1", R"(--context k\=v1)"},
      {R"(--context=k\=)", "--context=k=v1", R"(--context=k\=v1)"},
      {R"(--context c\:)", "--context c:d1", R"(--context c\:d1)"},
      {"--context k'='", "--context k=v1", "--context k'=v1'"},
      {R"(--context m=n\:o)", "--context m=n:o=p", R"(--context m=n\:o=p)"},
      {R"(--context=m\=n\:o)", "--context=m=n:o=p", R"(--context=m\=n\:o=p)"},
      {R"(--context s\ p\=q\:)", R"(--context s\ p=q:r)", R"(--context s\ p\=q\:r)"},
  };
  for (const char* shell : {"bash --noprofile --rcfile bash.rc", "zsh", "fish"}) {
    SCOPED_TRACE(shell);
    Start(shell);
    for (const auto& [typed, completed, in_fish] : kLines) {
      SCOPED_TRACE(typed);
      Type("C-u");
      TypeText(fmt::format("quarx {}", typed));
      Type("Tab");
      const bool fish = shell == std::string_view("fish") && !in_fish.empty();
      // tmux leaves out trailing blanks when it captures a pane, so the line break follows
      // directly whether or not the shell added a blank after the value.
      const std::string line = fmt::format("$ quarx {}\n", fish ? in_fish : completed);
      EXPECT_THAT(Await(line), HasSubstr(line));
    }
    // zsh writes the value anew in its own quoting.
    Type("C-u");
    TypeText("quarx --context='sp a");
    Type("Tab");
    const std::string line =
        shell == std::string_view("zsh") ? R"($ quarx --context=sp\ ace)" : "$ quarx --context='sp ace'";
    EXPECT_THAT(Await(line + "\n"), HasSubstr(line + "\n"));
  }
}

// Whatever quote the word is in, the line that bash completes runs with the candidate as its word, history
// expansion included: also where the candidate begins or ends with the quote's character, which bash then
// neither keeps nor adds. Each name is the only context, so that its first character completes it.
TEST_F(ShellTest, BashWritesACandidateForTheQuoteThatItIsIn) {
  Start("bash --noprofile --rcfile bash.rc");
  for (const std::string_view name : {"o'neil", "bang!x", "q\"x", "d$x", "s\\x", "t`x", "w x", "~h", "o'",
                                      "'x", "'", "x!", "!x", "!!", "q\"", "\"x", "\""}) {
    // Inside single quotes YAML writes a quote as two, so o'neil goes into the file as 'o''neil'.
    Write(".kube/config", fmt::format("contexts: [{{name: '{}'}}]", ReplaceAll(name, "'", "''")));
    for (const std::string_view quote : {"", "'", "\""}) {
      for (const std::string_view flag : {"--context ", "--context="}) {
        // After "=" bash begins the word anew: a few names suffice there.
        if (flag.back() == '=' && name != "o'neil" && name != "bang!x" && name != "'x" && name != "x!")
          continue;
        const std::string typed = fmt::format("{}{}{}", flag, quote, name.front());
        SCOPED_TRACE(typed);
        // C-l clears the output of the round before, which could otherwise satisfy Await too
        // early.
        Type("C-l C-u");
        TypeText(fmt::format("quarx {}", typed));
        // C-a goes back to the start of the line, where printf is put in front. Running the line
        // then prints its words in brackets, as bash parsed them.
        Type("Tab C-a");
        TypeText(R"(printf '[%s]\n' )");
        Type("Enter");
        // A flag with a blank gives two words, [--context] and [o'neil]; with "=" it gives one,
        // [--context=o'neil].
        const std::string ran = fmt::format("[quarx]\n[{}{}]\n", ReplaceAll(flag, " ", "]\n["), name);
        EXPECT_THAT(Await(ran), HasSubstr(ran));
      }
    }
  }
}

TEST_F(ShellTest, ReadsTheKubeconfigThatAnEarlierWordNamesThroughHomeOrAVariable) {
  // "tildectx" is in this file alone, so completing it proves that the named file was read. The
  // path must stay on the line as it was typed.
  Write("kc2", "contexts: [{name: tildectx}]");
  for (const char* shell : {"bash --noprofile --rcfile bash.rc", "zsh", "fish"}) {
    SCOPED_TRACE(shell);
    Start(shell);
    for (const char* kubeconfig : {"~/kc2", "$HOME/kc2", "\"$HOME\"/kc2"}) {
      Type("C-u");
      TypeText(fmt::format("quarx --kubeconfig {} --context til", kubeconfig));
      Type("Tab");
      const std::string line = fmt::format("$ quarx --kubeconfig {} --context tildectx", kubeconfig);
      EXPECT_THAT(Await(line), HasSubstr(line));
    }
  }
}

TEST_F(ShellTest, CompletesAPluginsCandidatesThatLookLikeADirective) {
  WriteScript("quarx-foo", "");
  WriteScript("quarx_complete-foo", R"(printf ':443\n:8080\n:4\n')");
  for (const char* shell : {"bash --noprofile --rcfile bash.rc", "zsh", "fish"}) {
    SCOPED_TRACE(shell);
    Start(shell);
    // Both end in ":8", which only ":8080" matches; the directive ":4" is not among the
    // candidates. After "=" the value has to complete in the same way.
    for (const char* typed : {"foo :8", "foo --port=:8"}) {
      Type("C-u");
      TypeText(fmt::format("quarx {}", typed));
      Type("Tab");
      const std::string line = fmt::format("$ quarx {}080\n", typed);
      EXPECT_THAT(Await(line), HasSubstr(line));
    }
  }
}

// A blank line of a companion is an empty candidate in "__complete", as in kubectl's; no shell offers it.
TEST_F(ShellTest, OffersNoEmptyCandidate) {
  WriteScript("quarx-foo", "");
  // An empty candidate beside "only" would make the choice ambiguous and keep Tab from inserting
  // it. Where nothing but blank lines comes back, "X" has to be the word right after "foo".
  const std::pair<std::string_view, std::string_view> kCompanions[] = {
      {R"(printf ' \nonly\n\t\n:4\n')", "[foo]\n[only]\n[X]\n"},
      {R"(printf ' \n:4\n')", "[foo]\n[X]\n"},
      {R"(printf '\r\n:4\n')", "[foo]\n[X]\n"},
  };
  for (const char* shell : {"bash --noprofile --rcfile bash.rc", "zsh", "fish"}) {
    SCOPED_TRACE(shell);
    Start(shell);
    for (const auto& [companion, ran] : kCompanions) {
      SCOPED_TRACE(companion);
      WriteScript("quarx_complete-foo", companion);
      // The last two companions expect the same output, so the screen must be cleared between
      // them.
      Type("C-l C-u");
      TypeText("quarx foo ");
      Type("Tab");
      TypeText("X");
      Type("C-a");
      TypeText(R"(printf '[%s]\n' )");
      Type("Enter");
      const std::string line = fmt::format("[quarx]\n{}", ran);
      EXPECT_THAT(Await(line), HasSubstr(line));
    }
  }
}

using VersionTest = ClusterTest;

// A deployment as the platform's manager has it. The version command shows the version label, not
// an image's tag.
std::string Manager(std::string_view ns, std::string_view version) {
  return fmt::format(R"(
      apiVersion: apps/v1
      kind: Deployment
      metadata:
        name: dorvane
        namespace: {}
        labels:
          app.kubernetes.io/name: dorvane
          app.kubernetes.io/component: apps
          app.kubernetes.io/version: {})",
                     ns, version);
}

TEST_F(VersionTest, WarnsOnlyWhenOnePlatformDiffers) {
  Apply(Manager("default", "1.0.2-beta.3"));
  // The flag is accepted with an underscore in place of its dash. The pre-release is shown in
  // full.
  EXPECT_THAT(Quarx("version --request_timeout 5s").out,
              AllOf(StartsWith("Kubernetes: v1."), EndsWith("Dorvane: 1.0.2-beta.3\nquarx: 1.0.2\n")));
  // Same name and namespace, so this replaces the deployment above.
  Apply(Manager("default", "1.0.1"));
  EXPECT_THAT(Quarx("version"),
              Succeeds("WARNING: version difference between quarx (1.0.2) and dorvane (1.0.1) \n"));
  // In another namespace this is a second platform: both versions are listed, joined by a comma.
  Apply(Manager("kube-system", "0.9.1"));
  EXPECT_THAT(Quarx("version").out, EndsWith("Dorvane: 1.0.1,0.9.1\nquarx: 1.0.2\n"));
}

// The server words its own version, and it is shown as the views show a server's text.
TEST_F(VersionTest, ShowsTheServersVersionAsTheViewsShowIt) {
  server.SetVersion("v1.29.3\x1b]0;pwn\a\u009b2J\u0085");
  EXPECT_THAT(Quarx("version"), Succeeds("Kubernetes: v1.29.3^[]0;pwn\a\\u009b2J\\u0085\nquarx: 1.0.2\n"));
}

TEST_F(VersionTest, OutputThatGoesNowhereIsAFailure) {
  // /dev/full can be opened but refuses every write as if the disk were full; ">&-" starts the
  // program with its standard output closed. Both need a shell to set them up.
  for (const char* redirection : {">/dev/full", ">&-"}) {
    const std::string script =
        Write("try.sh", fmt::format("{} version {}", BuiltProgram("quarx"), redirection));
    EXPECT_THAT(RunProgram(InHome("sh", script)), Fails("error: cannot write to standard output\n"));
  }
}

TEST_F(VersionTest, CompletesNamespaces) {
  EXPECT_EQ(Quarx("__complete cluster list -n def").out, "default\n:4\n");
  EXPECT_EQ(Quarx("__complete version -n def").out, "default\n:4\n");
}

}  // namespace
}  // namespace quarx
