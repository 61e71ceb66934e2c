// Flags in the POSIX and GNU manner of kubectl. A flag is bound to a variable, whose value at that moment is
// the flag's default:
//
//   flags.String("selector", options.selector, "Selector to filter on").Short('l');
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "lib/base/strings.h"
#include "lib/base/time.h"

namespace quarx::cli {

class Command;

// What the shell offers for a word. A candidate may be followed by a tab and its description.
struct Completions {
  enum Directive { kOfferFiles = 0, kError = 1, kNoSpace = 2, kNoFiles = 4 };

  Completions(Strings candidates = {}, int64_t directive = kNoFiles)
      : candidates(std::move(candidates)), directive(directive) {}

  Strings candidates;
  int64_t directive;
};

struct CompletionRequest {
  const Command& command;
  // The arguments before the word, without the flags.
  const Strings& args;
  // The beginning of the word.
  std::string_view typed;

  // The candidates that begin with it.
  Strings Matching(Strings candidates) const;
};

// One that throws offers nothing.
using Completer = std::function<Completions(const CompletionRequest&)>;

// Offers those of the choices that match.
Completer CompleteChoices(Strings choices);

// How a flag reads and shows its variable.
struct FlagValue {
  // "string", "bool", "int", "int64", "float64", "duration", "stringSlice", "stringArray", "boolSlice",
  // "intSlice", "float64Slice", "stringToString", or a custom flag's own.
  std::string type;
  // Throws Error on a bad text.
  std::function<void(std::string_view text)> set;
  // The value as one text, or for a list or map one text an element.
  std::function<Strings()> items;
  // Only of lists and maps, which drop their default when the flag is first given.
  std::function<void()> clear = {};
};

class Flag {
 public:
  Flag(std::string name, FlagValue value, std::string usage);

  Flag& Short(char letter);
  Flag& Hidden();
  Flag& Required();
  // The error about a bad value then does not quote it.
  Flag& Sensitive();
  // The flag may then stand without a value, and takes one only after "=".
  Flag& WhenBare(std::string value);
  Flag& Completion(Completer completer);
  Flag& Usage(std::string usage);
  // The flag means only those of the texts that its type reads which the command accepts after reading
  // them: a name of an object, a quantity, one of a few words.
  Flag& Restricted();
  // Restricted to the choices, which it completes to.
  Flag& Choices(Strings choices);

  const std::string& name() const { return name_; }
  char shorthand() const { return shorthand_; }
  const std::string& usage() const { return usage_; }
  const std::string& type() const { return value_.type; }
  const std::string& default_text() const { return default_text_; }
  const std::optional<std::string>& bare_value() const { return bare_value_; }
  const Completer& completer() const { return completer_; }
  bool hidden() const { return hidden_; }
  bool required() const { return required_; }
  bool sensitive() const { return sensitive_; }
  bool repeatable() const { return static_cast<bool>(value_.clear); }
  bool restricted() const { return restricted_; }
  // Empty unless declared.
  const Strings& choices() const { return choices_; }

  // Whether the command line held it.
  bool given() const { return given_; }
  // The current value; a list reads "[a,b]".
  std::string text() const;
  Strings items() const { return value_.items(); }
  // What gives the flag an item again on a command line, not yet quoted for a shell: "--name" where the flag
  // stands bare for that value, else "--name=value"; a list takes one such word for each of its items. The
  // item need not be one of the flag's.
  std::string WordFor(const std::string& item) const;

  // As if the command line held it.
  void Set(std::string_view text);
  // Gives the variable a new value that counts as the default.
  void SetDefault(std::string_view text);
  // Keeps the value but no longer counts it as given, so that the command line can be parsed again.
  void Forget() { given_ = false; }

 private:
  std::string name_;
  FlagValue value_;
  std::string usage_;
  std::string default_text_;
  std::optional<std::string> bare_value_;
  Completer completer_;
  Strings choices_;
  char shorthand_ = 0;
  bool hidden_ = false;
  bool required_ = false;
  bool sensitive_ = false;
  bool restricted_ = false;
  bool given_ = false;
};

// In the names of flags, declared or typed, "_" counts as "-".
class FlagSet {
 public:
  Flag& Bool(std::string_view name, bool& variable, std::string_view usage);
  // Go's int, of 64 bits.
  Flag& Int(std::string_view name, int64_t& variable, std::string_view usage);
  Flag& Int32(std::string_view name, int& variable, std::string_view usage);
  Flag& Int64(std::string_view name, int64_t& variable, std::string_view usage);
  Flag& Float(std::string_view name, double& variable, std::string_view usage);
  Flag& String(std::string_view name, std::string& variable, std::string_view usage);
  // A text flag, for a value that is handed on as text to one who reads a whole number of it as Go's
  // strconv.Atoi does, into a field of 32 bits: it takes the empty text and such a number, as written. One
  // out of that range is refused as pflag's int32 flag refuses it. It is restricted.
  Flag& DecimalText(std::string_view name, std::string& variable, std::string_view usage);
  Flag& Duration(std::string_view name, quarx::Duration& variable, std::string_view usage);

  // Lists whose elements are separated by commas. Texts are read as CSV, so that one in double quotes may
  // hold commas itself; booleans as CSV after every quote is dropped, each trimmed; numbers as they stand,
  // whole ones in decimal.
  Flag& StringSlice(std::string_view name, Strings& variable, std::string_view usage);
  Flag& BoolSlice(std::string_view name, std::vector<bool>& variable, std::string_view usage);
  Flag& IntSlice(std::string_view name, std::vector<int64_t>& variable, std::string_view usage);
  Flag& FloatSlice(std::string_view name, std::vector<double>& variable, std::string_view usage);
  // One element each time the flag is given.
  Flag& StringArray(std::string_view name, Strings& variable, std::string_view usage);
  // "a=1,b=2".
  Flag& StringToString(std::string_view name, StringMap& variable, std::string_view usage);

  // Throws when the set has a flag of that name.
  Flag& Custom(std::string_view name, FlagValue value, std::string_view usage);

  Flag* Find(std::string_view name) const;
  void Remove(std::string_view name);
  // In the order of their names.
  std::vector<Flag*> All() const;

 private:
  Map<std::unique_ptr<Flag>> flags_;
};

}  // namespace quarx::cli
