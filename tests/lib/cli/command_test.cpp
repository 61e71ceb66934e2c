/*
 * Runs command lines against a small command tree, with string streams in place of the terminal,
 * and compares what was written, or the error, with an expected text. Many of the commands echo
 * the flags and arguments they received, which makes the outcome of parsing visible as one string.
 * Three tables feed one parameterised test with accepted lines, mistakes and completion requests.
 * The remaining tests cover the help texts and a command that declares a flag only once it is
 * reached.
 */
#include <sstream>

#include "lib/base/format.h"
#include "lib/cli/execute.h"
#include "tests/support/program.h"

namespace quarx::cli {
namespace {

// GoogleTest builds a new fixture for each test, so flag values and counters start afresh. The
// callbacks registered in the constructor hold references to commands, flag values and members,
// and they run later, from Run, so what they refer to has to stay in place as long as the tree
// does.
class Cli : public ::testing::Test {
 protected:
  Cli() {
    root_.persistent_flags().String("namespace", root_.Own<std::string>(), "Scope").Short('n');
    // Declared with an underscore but shown and accepted as --as-group. The reverse works too:
    // --dry_run on the line reaches the flag dry-run.
    root_.persistent_flags().StringArray("as_group", root_.Own<Strings>(), "Group");
    AddStandardCommands(root_, streams_);
    Command& group = root_.Add(NewCommand({.use = "db", .summary = "Databases."}));
    group.BeginGroup("Basic:");

    Command& list = AddEcho(
        group, {.use = "list [NAME]", .aliases = {"ls"}, .summary = "List.", .example = "\n # a\n\n\tb\n"});
    FlagSet& flags = list.flags();
    flags.Bool("all", list.Own<bool>(), "Everything").Short('A');
    // A bare --dry-run takes "client" and leaves the next word alone, so "--dry_run a" yields
    // dry-run=client and the argument a. An explicit "--dry-run=" sets the empty text instead.
    flags.String("dry-run", list.Own<std::string>("none"), "Mode").WhenBare("client");
    // In a choice, the text after the tab is the description that completion prints beside the
    // candidate.
    flags.String("output", list.Own<std::string>(), "Format")
        .Short('o')
        .Completion(CompleteChoices({"json\tAs JSON", "yaml"}));
    // Offers the arguments it was handed as its one candidate, so a test can read them from the
    // output. For "db list a -o json --dry-run ''" that is [a]: flags, their values and the word
    // being completed are left out.
    list.CompleteArgs([](const CompletionRequest& request) { return Strings{FormatList(request.args)}; });

    Command& kinds = AddEcho(root_, {.use = "kinds"});
    kinds.flags().Int("int", kinds.Own<int64_t>(), "");
    kinds.flags().Duration("wait", kinds.Own<Duration>(), "");
    // The first --slice on the line replaces the default and later ones append, so "default" never
    // shows up in the expected lists.
    kinds.flags().StringSlice("slice", kinds.Own<Strings>(Strings{"default"}), "");
    kinds.flags().FloatSlice("floats", kinds.Own<std::vector<double>>(), "");
    kinds.flags().IntSlice("ints", kinds.Own<std::vector<int64_t>>(), "");
    kinds.flags().BoolSlice("bools", kinds.Own<std::vector<bool>>(), "");
    kinds.flags().StringToString("map", kinds.Own<StringMap>(), "");
    kinds.ExpectArgs(kNoArgs);

    // A local flag takes the place of a global one of the same name, here and in the help.
    Command& shadow = AddEcho(root_, {.use = "shadow"});
    // It differs from the global flag in type as well: -n takes a value at the root but is a
    // boolean here, which changes how the word after it is read.
    shadow.flags().Bool("namespace", shadow.Own<bool>(), "Local").Short('n');
    // Hidden keeps the flag out of the help, yet the line may still set it.
    shadow.flags().String("secret", shadow.Own<std::string>(), "Unlisted").Hidden();

    Command& raw = AddEcho(root_, {.use = "raw"});
    // Without flag parsing, words such as -n, --nope and even -- arrive as plain arguments, in
    // order.
    raw.DisableFlagParsing();
    // Nested like the words of a plug-in's name.
    Command& plug = root_.Add(NewCommand({.use = "plug"}));
    // Subcommands are still found when flag parsing is off: completing after "plug" offers "in"
    // and then the result of the callback below, while "plug in" has no callback and offers
    // nothing.
    plug.DisableFlagParsing();
    plug.Add(NewCommand({.use = "in", .summary = "Inner."})).DisableFlagParsing();
    plug.CompleteArgs([](const CompletionRequest& request) { return Strings{FormatList(request.args)}; });

    Command& late = AddEcho(root_, {.use = "late"});
    std::string& provider = late.Own<std::string>();
    late.flags().String("provider", provider, "");
    // Runs once late is known to be the command but before its flags are fully parsed. PreParse
    // must come first, because it fills provider, from which the next flag gets its name. With
    // "--s3-key k --provider s3" the flag s3-key does not exist yet when the words are first read,
    // and the line is still accepted.
    late.OnReached([&](const Strings& words) {
      ++reached_;
      late.PreParse(words);
      // A second run with the same provider would declare the same name again, and declaring a
      // name twice is an error.
      late.flags().String(provider + "-key", late.Own<std::string>(), "Key").Required();
    });
  }

  // A command that prints the flags and arguments that it was given.
  Command& AddEcho(Command& parent, CommandInfo info) {
    Command& command = parent.Add(NewCommand(std::move(info)));
    command.OnRun([&](const Strings& args) {
      // Flags print in order of name, whatever their order on the line: "--slice ... --floats ..."
      // prints floats first. Flags that were not given are skipped, so defaults stay out of the
      // expected texts.
      for (const Flag* flag : command.AllFlags()) {
        if (flag->given()) Print(out_, "{}={} ", flag->name(), flag->text());
      }
      out_ << FormatList(args);
    });
    return command;
  }

  std::string Run(std::string_view line) {
    try {
      // The line is split with shell-like quoting, so '' in a table row stands for one empty word.
      Execute(root_, SplitCommandLine(line), streams_);
    } catch (const Error& error) {
      // An error replaces the output: whatever was written before the failure is not returned. The
      // prefix keeps a failure from passing for normal output.
      return "error: " + error.message();
    }
    // The stream is not cleared between calls, so a later call in the same test returns the
    // earlier output as well.
    return out_.str();
  }

  // These come before streams_ because members are built in order of declaration and streams_ is
  // built from them.
  std::stringstream in_, out_, err_;
  term::Streams streams_{in_, out_, err_};
  Command root_{{.use = "app"}};
  // Counts how often the OnReached callback of late has run.
  int reached_ = 0;
};

using Case = std::pair<const char*, const char*>;

class CommandLine : public Cli, public ::testing::WithParamInterface<Case> {};

TEST_P(CommandLine, Gives) {
  // Compares the beginning only, so a row may stop early, as those that end before the reason
  // strconv gives. Rows that end in a complete line such as ":4" do pin what comes before it.
  EXPECT_THAT(Run(GetParam().first), StartsWith(GetParam().second)) << GetParam().first;
}

// In -Aojson the boolean A takes no value, so o follows in the same word and takes the rest, json.
// A flag that needs a value takes the next word even if it starts with a dash: "-o -x" gives
// output=-x. After -- nothing is a flag. In "-n x shadow" the x is passed over while the command
// is looked up, but then the words are read with shadow's own boolean -n, which leaves x as an
// argument.
const Case kParsing[] = {
    {"-n x db ls a --all b", "all=true namespace=x [a b]"},
    {"db list -Aojson -n=x", "all=true namespace=x output=json []"},
    {"db list --dry_run a -- -o - ''", "dry-run=client [a -o - ]"},
    {"db list --all=false --dry-run= -o -x", "all=false dry-run= output=-x []"},
    {R"(kinds --slice a,"b,""c" --slice=d, --floats 1,2.5)", R"(floats=[1,2.5] slice=[a,"b,""c",d,] [])"},
    {"kinds --map a=1,b=2 --map c=x,y --int 0x10 --wait 90s",
     R"(int=16 map=[a=1,b=2,"c=x,y"] wait=1m30s [])"},
    // As pflag reads them: an int has 64 bits and any base, the items of a list of them are decimal; a list
    // of booleans loses its quotes and trims its items, and the empty text is no boolean at all.
    {"kinds --int 3000000000 --ints 010,0443 --ints=-7,+8", "int=3000000000 ints=[10,443,-7,8] []"},
    {"kinds --int=0b1_1 --ints=-9223372036854775808", "int=3 ints=[-9223372036854775808] []"},
    {R"(kinds --bools "'true',false" --bools=' T, 0' --bools '`1`')",
     "bools=[true,false,true,false,true] []"},
    {"kinds --bools=", "bools=[] []"},
    // Trimmed of Unicode white space, as Go trims.
    {"kinds --bools '\u00A0true\u3000,\u2003F\u0085,\u2028\u00A01\t'", "bools=[true,false,true] []"},
    {R"(kinds --bools '"t"
,0')",
     "bools=[true] []"},
    {"kinds --floats 1_0,0x1p4,.5,-0", "floats=[10,16,0.5,-0] []"},
    // A list read as CSV is encoding/csv's first record: blank lines go before it and the rest after it,
    // "\r\n" is "\n" in quotes too, and a "\r" at the end of the text is dropped. A single pair is no CSV.
    {"kinds --slice 'x=1\ny=2' --map 'a=1,b=2\nc=3' --map 'k=v\nw'",
     "map=[a=1,b=2,\"k=v\nw\"] slice=[x=1] []"},
    {"kinds --slice '\r\n\n\r\na,\"b\r\nc\"\r\nd'", "slice=[a,\"b\nc\"] []"},
    {"kinds --slice 'a\rb,c\r' --slice '\"d\r\"' --slice 'e,\ny' --slice '\"f\"\n\"g'",
     "slice=[\"a\rb\",c,\"d\r\",e,,f] []"},
    {"kinds --slice '\"a\n\n\",\"\"\"\"'", "slice=[\"a\n\n\",\"\"\"\"] []"},
    {"late --s3-key k --provider s3 --as-group g", "as-group=[g] provider=s3 s3-key=k []"},
    {"shadow -n x --secret=s", "namespace=true secret=s [x]"},
    {"-n x shadow", "namespace=true [x]"},
    {"raw -n x --nope -- y", "[-n x --nope -- y]"},
};

// The limits are off by one on purpose: 9223372036854775808 is one above the largest 64-bit
// integer and -0x8000000000000001 one below the smallest. 09 fails for --int because a leading 0
// means octal, though --ints reads 010 as ten. CSV columns count bytes: in x,ñ" the ñ fills
// columns 3 and 4, which puts the quote at 5. For -Az the message shows only -z, since A has
// already been taken.
const Case kMistakes[] = {
    {"db lsit", "error: unknown command \"lsit\" for \"app db\"\n\nDid you mean this?\n\tlist\n"},
    {"db list --nope", "error: unknown flag: --nope\nSee 'app db list --help' for usage."},
    {"db list -Az", "error: unknown shorthand flag: 'z' in -z"},
    {"db list -o", "error: flag needs an argument: 'o' in -o"},
    {"kinds --int 9223372036854775808",
     R"(error: invalid argument "9223372036854775808" for "--int" flag: strconv.ParseInt: parsing "9223372036854775808": value out of range)"},
    {"kinds --ints 0x10",
     R"(error: invalid argument "0x10" for "--ints" flag: strconv.Atoi: parsing "0x10": invalid syntax)"},
    {"kinds --ints 1_0", R"(error: invalid argument "1_0" for "--ints" flag: strconv.Atoi: parsing "1_0")"},
    {"kinds --ints 1,' 2'",
     R"(error: invalid argument "1, 2" for "--ints" flag: strconv.Atoi: parsing " 2")"},
    {"kinds --ints=",
     R"(error: invalid argument "" for "--ints" flag: strconv.Atoi: parsing "": invalid syntax)"},
    {"kinds --ints 9223372036854775808",
     R"(error: invalid argument "9223372036854775808" for "--ints" flag: strconv.Atoi: parsing "9223372036854775808": value out of range)"},
    {"kinds --floats ' 1'",
     R"(error: invalid argument " 1" for "--floats" flag: strconv.ParseFloat: parsing " 1": invalid syntax)"},
    {"kinds --floats 1,",
     R"(error: invalid argument "1," for "--floats" flag: strconv.ParseFloat: parsing "")"},
    {"kinds --bools ' '", R"(error: invalid argument " " for "--bools" flag: strconv.ParseBool: parsing "")"},
    // A zero-width space is none.
    {"kinds --bools '\u200Btrue'",
     R"(error: invalid argument "\u200btrue" for "--bools" flag: strconv.ParseBool: parsing "\u200btrue": invalid syntax)"},
    {"kinds --int -0x8000000000000001",
     R"(error: invalid argument "-0x8000000000000001" for "--int" flag: strconv.ParseInt: parsing "-0x8000000000000001": value out of range)"},
    {"kinds --int 99999999999999999999",
     R"(error: invalid argument "99999999999999999999" for "--int" flag: strconv.ParseInt: parsing "99999999999999999999": value out of range)"},
    {"kinds --int 0x1g",
     R"(error: invalid argument "0x1g" for "--int" flag: strconv.ParseInt: parsing "0x1g": invalid syntax)"},
    {"kinds --int 09",
     R"(error: invalid argument "09" for "--int" flag: strconv.ParseInt: parsing "09": invalid syntax)"},
    {"kinds --int 0_x10",
     R"(error: invalid argument "0_x10" for "--int" flag: strconv.ParseInt: parsing "0_x10": invalid syntax)"},
    {"kinds --int=-0_x1",
     R"(error: invalid argument "-0_x1" for "--int" flag: strconv.ParseInt: parsing "-0_x1": invalid syntax)"},
    {"kinds --slice '\n\r\n'", R"(error: invalid argument "\n\r\n" for "--slice" flag: EOF)"},
    // As encoding/csv words them: where the reading stopped, by line and byte counted from 1, blank lines
    // too, and the line of the record's start when that differs.
    {R"(kinds --slice 'a"b')",
     R"(error: invalid argument "a\"b" for "--slice" flag: parse error on line 1, column 2: bare " in non-quoted-field)"
     "\n"},
    {R"(kinds --slice 'x,ñ"')",
     R"(error: invalid argument "x,ñ\"" for "--slice" flag: parse error on line 1, column 5: bare " in non-quoted-field)"
     "\n"},
    {"kinds --slice '\n\r\na\"b'",
     R"(error: invalid argument "\n\r\na\"b" for "--slice" flag: parse error on line 3, column 2: bare " in non-quoted-field)"
     "\n"},
    {"kinds --slice '\"a\nb\",c\"d'",
     R"(error: invalid argument "\"a\nb\",c\"d" for "--slice" flag: record on line 1; parse error on line 2, column 5: bare " in non-quoted-field)"
     "\n"},
    // At the quote that ends a field too soon, and after the last byte of a field that the text ends in.
    {R"(kinds --slice '"a"b')",
     R"(error: invalid argument "\"a\"b" for "--slice" flag: parse error on line 1, column 3: extraneous or missing " in quoted-field)"
     "\n"},
    {"kinds --slice 'x,\"a\nb\"c'",
     R"(error: invalid argument "x,\"a\nb\"c" for "--slice" flag: record on line 1; parse error on line 2, column 2: extraneous or missing " in quoted-field)"
     "\n"},
    {R"(kinds --slice '"a')",
     R"(error: invalid argument "\"a" for "--slice" flag: parse error on line 1, column 3: extraneous or missing " in quoted-field)"
     "\n"},
    {R"(kinds --slice 'a,"')",
     R"(error: invalid argument "a,\"" for "--slice" flag: parse error on line 1, column 4: extraneous or missing " in quoted-field)"
     "\n"},
    {"kinds --slice '\"a\n'",
     R"(error: invalid argument "\"a\n" for "--slice" flag: parse error on line 1, column 4: extraneous or missing " in quoted-field)"
     "\n"},
    {"kinds --slice '\"a\n\r'",
     R"(error: invalid argument "\"a\n\r" for "--slice" flag: parse error on line 1, column 4: extraneous or missing " in quoted-field)"
     "\n"},
    {"kinds --slice 'a,\"b\n\n'",
     R"(error: invalid argument "a,\"b\n\n" for "--slice" flag: record on line 1; parse error on line 2, column 2: extraneous or missing " in quoted-field)"
     "\n"},
    {"kinds --map a", R"(error: invalid argument "a" for "--map" flag: a must be formatted as key=value)"},
    {"kinds x", R"(error: unknown command "x" for "app kinds")"},
    {"late --provider s3", R"(error: required flag(s) "s3-key" not set)"},
};

// Candidates come one per line, then a line with a colon and a number. A boolean or string flag
// already on the line is not offered again: after --all, the prefix --a leaves only --as-group.
// For late, the missing required flag is offered alone, although the globals would match the dash
// too, and its name shows that OnReached also runs for completion.
const Case kCompletion[] = {
    {"__complete d", "db\tDatabases.\n:4\n"},
    {"__completeNoDesc db list --all --a", "--as-group\n:4\n"},
    {"__complete db list -Ao j", "json\tAs JSON\n:4\n"},
    {"__complete db list --output=y", "yaml\n:4\n"},
    {"__complete db list a -o json --dry-run ''", "[a]\n:4\n"},
    {"__complete db list -n ''", ":0\n"},
    {"__complete late --provider s3 -", "--s3-key\tKey\n:4\n"},
    {"__complete help db ''", "list\tList.\n:4\n"},
    {"__complete plug ''", "in\tInner.\n[]\n:4\n"},
    {"__complete plug in -x ''", ":0\n"},
    {"__complete plug a ''", "[a]\n:4\n"},
};

// GoogleTest accepts only letters, digits and underscores in these names, so the row number serves
// instead of the text. Inserting a row renames the tests after it.
const auto kByIndex = [](const auto& info) { return std::to_string(info.index); };
INSTANTIATE_TEST_SUITE_P(Parsing, CommandLine, ::testing::ValuesIn(kParsing), kByIndex);
INSTANTIATE_TEST_SUITE_P(Mistakes, CommandLine, ::testing::ValuesIn(kMistakes), kByIndex);
INSTANTIATE_TEST_SUITE_P(Completion, CommandLine, ::testing::ValuesIn(kCompletion), kByIndex);

TEST_F(Cli, HelpOfACommand) {
  // The example loses its outer blank lines and its own indentation, and each line, even the empty
  // one, is indented by two spaces. The global flags are not listed among the options.
  EXPECT_EQ(Run("db list -h"),
            "List.\n\nAliases:\nlist, ls\n\nExamples:\n  # a\n  \n  b\n\nOptions:\n"
            "    -A, --all=false:\n\tEverything\n\n    --dry-run='none':\n\tMode\n\n    -o, "
            "--output='':\n\tFormat\n\n"
            "Usage:\n  app db list [NAME] [flags] [options]\n\n");
}

TEST_F(Cli, HelpShowsTheLocalFlagInPlaceOfTheGlobalOneAndNoHiddenFlag) {
  // Neither --as-group, a global that shadow does not replace, nor the hidden --secret may appear.
  // The leading blank lines are there because shadow has no summary.
  EXPECT_EQ(
      Run("shadow --help"),
      "\n\nOptions:\n    -n, --namespace=false:\n\tLocal\n\nUsage:\n  app shadow [flags] [options]\n\n");
}

// As for flags that come from a schema, declared before the command is added.
TEST_F(Cli, HelpIsACommandsOwnBeforeItIsAdded) {
  CommandPtr detached = NewCommand({.use = "detached NAME"});
  // The command has no parent yet, so the clash shows that NewCommand itself already declares
  // help.
  EXPECT_EQ(ErrorOf([&] { detached->flags().String("help", detached->Own<std::string>(), ""); }),
            "flag redefined: help");
  // Add returns the child, so OnRun belongs to detached and not to ran. It would write "ran" if
  // the help flag failed to stop the command from running.
  AddEcho(root_, {.use = "ran"}).Add(std::move(detached)).OnRun([&](const Strings&) { out_ << "ran"; });
  for (const char* line : {"ran detached -h", "ran detached --help", "ran detached x --help=true"}) {
    EXPECT_THAT(Run(line), StartsWith("\n\nUsage:\n  app ran detached NAME [flags] [options]")) << line;
  }
}

TEST_F(Cli, GroupShowsItsHelpAndLeavesLateCommandsAlone) {
  // db has subcommands but no OnRun, so naming it alone prints its help.
  EXPECT_THAT(Run("db"),
              StartsWith("Databases.\n\nBasic:\n  list          List.\n\nUse \"app db <command> --help\""));
  // The root's help must not reach late, whose callback alters its flags. Only asking for the help
  // of late itself does so, and just once.
  Run("--help");
  EXPECT_EQ(reached_, 0);
  Run("help late");
  EXPECT_EQ(reached_, 1);
}

}  // namespace
}  // namespace quarx::cli
