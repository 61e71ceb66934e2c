#include "lib/cli/command.h"

#include <algorithm>
#include <numeric>

#include "lib/base/format.h"

namespace quarx::cli {
namespace {

size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), 0);
  for (const char letter : a) {
    size_t diagonal = row[0]++;
    for (size_t i = 1; i < row.size(); ++i) {
      const size_t best = std::min({row[i] + 1, row[i - 1] + 1, diagonal + (letter == b[i - 1] ? 0 : 1)});
      diagonal = std::exchange(row[i], best);
    }
  }
  return row.back();
}

}  // namespace

// Declared first, so that no flag that a command adds later, such as one from a schema, can take its name.
Command::Command(CommandInfo info) : info_(std::move(info)) {
  flags_.Bool("help", help_, fmt::format("help for {}", name())).Short('h');
}

Command& Command::Add(CommandPtr command) {
  command->parent_ = this;
  if (!groups_.empty()) groups_.back().commands.push_back(command.get());
  return *children_.emplace_back(std::move(command));
}

std::string Command::path() const {
  return parent_ != nullptr ? fmt::format("{} {}", parent_->path(), name()) : std::string(name());
}

std::vector<Command*> Command::VisibleChildren() const {
  std::vector<Command*> visible;
  for (const CommandPtr& child : children_) {
    if (!child->info_.hidden) visible.push_back(child.get());
  }
  std::ranges::stable_sort(visible, {}, &Command::name);
  return visible;
}

Command* Command::FindChild(std::string_view name_or_alias) const {
  Command* by_alias = nullptr;
  for (const CommandPtr& child : children_) {
    if (child->name() == name_or_alias) return child.get();
    if (by_alias == nullptr && Contains(child->info_.aliases, name_or_alias)) by_alias = child.get();
  }
  return by_alias;
}

Flag* Command::FindFlag(std::string_view name) const {
  Flag* flag = flags_.Find(name);
  for (const Command* command = this; flag == nullptr && command != nullptr; command = command->parent_) {
    flag = command->persistent_flags_.Find(name);
  }
  return flag;
}

Flag* Command::FindShorthand(char letter) const {
  if (letter == 'h') return flags_.Find("help");
  Flag* inherited = nullptr;
  for (Flag* flag : AllFlags()) {
    if (flag->shorthand() != letter) continue;
    if (flags_.Find(flag->name()) != nullptr) return flag;
    inherited = flag;
  }
  return inherited;
}

std::vector<Flag*> Command::AllFlags() const {
  std::vector<Flag*> all = flags_.All();
  for (const Command* command = this; command != nullptr; command = command->parent_) {
    for (Flag* flag : command->persistent_flags_.All()) {
      if (FindFlag(flag->name()) == flag) all.push_back(flag);
    }
  }
  std::ranges::sort(all, {}, &Flag::name);
  return all;
}

bool Command::FlagGiven(std::string_view name) const {
  const Flag* flag = FindFlag(name);
  return flag != nullptr && flag->given();
}

Command& Command::Resolve(Strings& words) {
  if (const Action declare = std::exchange(on_reached_, nullptr)) declare(words);

  const std::optional<size_t> first = FirstArgument(words);
  Command* child = first ? FindChild(words[*first]) : nullptr;
  if (child == nullptr) return *this;
  words.erase(words.begin() + *first);
  return child->Resolve(words);
}

void Command::CheckArgs(const Strings& args) const {
  const auto [min, max] = arg_count_;
  if (args.size() >= min && args.size() <= max) return;
  if (max == 0) throw UnknownCommandError(*this, args.front());
  if (min == max) throw Error("accepts {} arg(s), received {}", min, args.size());
  if (max == SIZE_MAX) throw Error("requires at least {} arg(s), only received {}", min, args.size());
  if (min == 0) throw Error("accepts at most {} arg(s), received {}", max, args.size());
  throw Error("accepts between {} and {} arg(s), received {}", min, max, args.size());
}

void Command::CheckRequiredFlags() const {
  Strings missing;
  for (const Flag* flag : AllFlags()) {
    if (flag->required() && !flag->given()) missing.push_back(Quote(flag->name()));
  }
  if (!missing.empty()) throw Error("required flag(s) {} not set", Join(missing, ", "));
}

void Command::Run(const Strings& words) {
  if (const std::optional<size_t> first = FirstArgument(words); first && !runnable()) {
    throw UnknownCommandError(*this, words[*first]);
  }
  const Strings args = parses_flags_ ? Parse(words) : words;
  if (help_ || !runnable()) throw HelpRequest();
  CheckArgs(args);

  const Command* hooked = this;
  while (hooked != nullptr && !hooked->before_run_) hooked = hooked->parent_;
  if (hooked != nullptr) hooked->before_run_(*this, args);
  if (parses_flags_) CheckRequiredFlags();
  run_(args);
}

Error HelpRequest() { return Error("help requested").With(HelpRequested{}); }

Error UsageError(const Command& command, std::string_view message) {
  return {"{}\nSee '{} -h' for help and examples", message, command.path()};
}

Error UnknownCommandError(const Command& command, std::string_view word) {
  constexpr size_t kMostTypos = 2;
  const std::string typed = ToLower(word);
  std::string suggestions;
  for (const Command* child : command.VisibleChildren()) {
    if (EditDistance(typed, child->name()) <= kMostTypos || child->name().starts_with(typed)) {
      suggestions += fmt::format("\t{}\n", child->name());
    }
  }
  return {"unknown command {} for {}{}{}", Quote(word), Quote(command.path()),
          suggestions.empty() ? "" : "\n\nDid you mean this?\n", suggestions};
}

}  // namespace quarx::cli
