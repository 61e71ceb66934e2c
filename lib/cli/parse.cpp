// The members of Command that read a command line's flags.

#include "lib/base/format.h"
#include "lib/cli/command.h"

namespace quarx::cli {
namespace {

// A lone "-" is an argument, not a flag. "--" would pass as a flag, so Run tests for it first.
bool IsFlag(std::string_view word) { return word.size() > 1 && word.front() == '-'; }

enum class Mistakes { kFail, kSkip };

// Walks the words once. All methods share the cursor next_, which a flag moves on when it takes
// the following word as its value. The words and the command are only referred to and must outlive
// the parser.
class Parser {
 public:
  Parser(const Command& command, const Strings& words, Mistakes mistakes)
      : command_(command), next_(words.begin()), end_(words.end()), mistakes_(mistakes) {}

  Strings Run() {
    Strings args;
    while (next_ != end_) {
      const std::string& word = *next_++;
      if (word == "--") break;
      if (IsFlag(word)) {
        ReadFlag(word);
      } else {
        args.push_back(word);
      }
    }
    // Whatever follows "--" is an argument, even with a dash in front. Without "--" nothing is
    // left to add.
    args.insert(args.end(), next_, end_);
    return args;
  }

 private:
  void ReadFlag(std::string_view word) {
    try {
      if (word.starts_with("--")) {
        ReadLong(word.substr(2));
      } else {
        ReadShorthands(word.substr(1));
      }
    } catch (const Error& error) {
      // When mistakes are skipped, the loop goes on from wherever next_ stands, and flags already
      // set keep their values.
      if (mistakes_ == Mistakes::kFail) throw Error(error.message()).With(BadFlags{});
    }
  }

  void ReadLong(std::string_view text) {
    if (text.starts_with('-') || text.starts_with('=')) throw Error("bad flag syntax: --{}", text);
    const auto halves = Cut(text, "=");
    const std::string_view name = halves ? halves->first : text;
    Flag* flag = command_.FindFlag(name);
    if (flag == nullptr) {
      // The value must be skipped before the throw, or a parse that skips mistakes would take it
      // for an argument.
      if (!halves) SkipValue();
      throw Error("unknown flag: --{}", name);
    }
    if (halves) return flag->Set(halves->second);
    // Such a flag never takes the next word: in "--name false" the word "false" becomes an
    // argument.
    if (flag->bare_value()) return flag->Set(*flag->bare_value());
    if (next_ == end_) throw Error("flag needs an argument: --{}", name);
    flag->Set(*next_++);
  }

  // "-abc" is three flags, unless one of them takes the rest as its value.
  void ReadShorthands(std::string_view letters) {
    for (; !letters.empty(); letters.remove_prefix(1)) {
      Flag* flag = command_.FindShorthand(letters.front());
      const std::string_view rest = letters.substr(1);
      if (flag == nullptr) {
        if (rest.empty()) SkipValue();
        throw Error("unknown shorthand flag: '{}' in -{}", letters.front(), letters);
      }
      // "-n=5" sets "5". With nothing after the "=", as in "-n=", a flag that needs a value gets
      // "=" itself.
      if (rest.size() > 1 && rest.front() == '=') return flag->Set(rest.substr(1));
      if (flag->bare_value()) {
        flag->Set(*flag->bare_value());
        continue;
      }
      if (!rest.empty()) return flag->Set(rest);
      if (next_ == end_) throw Error("flag needs an argument: '{}' in -{}", letters.front(), letters);
      return flag->Set(*next_++);
    }
  }

  void SkipValue() {
    if (next_ != end_ && !next_->starts_with('-')) ++next_;
  }

  const Command& command_;
  Strings::const_iterator next_;
  Strings::const_iterator end_;
  Mistakes mistakes_;
};

}  // namespace

std::optional<size_t> Command::FirstArgument(const Strings& words) const {
  for (size_t i = 0; i < words.size() && words[i] != "--"; ++i) {
    const std::string_view word = words[i];
    if (!word.empty() && !word.starts_with('-')) return i;
    const bool is_long = word.starts_with("--");
    // These words carry their value with them, as "--name=x" or "-nx" do, so the next word is
    // looked at afresh.
    if (Contains(word, "=") || (!is_long && word.size() != 2)) continue;
    // A flag that is unknown here belongs to a command further down, and is taken to have a value.
    const Flag* flag = is_long ? FindFlag(word.substr(2)) : FindShorthand(word[1]);
    // Steps over the value: in "-n x get", where -n needs one, the result is 2.
    if (flag == nullptr || !flag->bare_value()) ++i;
  }
  return std::nullopt;
}

Strings Command::Parse(const Strings& words) const { return Parser(*this, words, Mistakes::kFail).Run(); }

Strings Command::PreParse(const Strings& words) const {
  Strings args = Parser(*this, words, Mistakes::kSkip).Run();
  // Only after the run, since setting a flag marks it as given.
  for (Flag* flag : AllFlags()) flag->Forget();
  return args;
}

}  // namespace quarx::cli
