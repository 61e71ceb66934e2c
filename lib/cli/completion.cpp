#include "lib/cli/completion.h"

#include <algorithm>

#include "lib/base/format.h"
#include "lib/base/log.h"

namespace quarx::cli {
namespace {

// The flag that a word such as "--name" or "-An" ends with.
Flag* LastFlagOf(const Command& command, std::string_view word) {
  if (word.starts_with("--")) return command.FindFlag(word.substr(2));
  if (word.size() < 2 || word.front() != '-') return nullptr;
  for (const char letter : word.substr(1, word.size() - 2)) {
    const Flag* flag = command.FindShorthand(letter);
    if (flag == nullptr || !flag->bare_value()) return nullptr;
  }
  return command.FindShorthand(word.back());
}

enum class Wanted { kAll, kRequired };

Strings CompleteFlagNames(const CompletionRequest& request, Wanted wanted) {
  Strings names;
  for (const Flag* flag : request.command.AllFlags()) {
    const bool open = wanted == Wanted::kRequired ? flag->required() && !flag->given()
                                                  : !flag->given() || flag->repeatable();
    if (flag->hidden() || !open) continue;
    names.push_back(fmt::format("--{}\t{}", flag->name(), flag->usage()));
    if (flag->shorthand() != 0) names.push_back(fmt::format("-{}\t{}", flag->shorthand(), flag->usage()));
  }
  return request.Matching(std::move(names));
}

Completions Ask(const Completer& completer, const CompletionRequest& request) {
  if (!completer) return {{}, Completions::kOfferFiles};
  try {
    return completer(request);
  } catch (const Error& error) {
    // A message would land in the middle of the user's command line.
    log::V(2, "completion failed: {}", error);
    return {};
  }
}

Completions CompleteArgument(const CompletionRequest& request) {
  const Command& command = request.command;
  Completions completions = Ask(command.completer(), request);
  Strings candidates;
  if (request.args.empty() && !command.VisibleChildren().empty()) {
    candidates = CompleteSubcommands(command, request.typed);
    if (!command.completer()) completions.directive = Completions::kNoFiles;
  }
  // A command that reads its own flags knows them only when it runs.
  if (command.parses_flags()) {
    std::ranges::copy(CompleteFlagNames(request, Wanted::kRequired), std::back_inserter(candidates));
  }
  completions.candidates.insert(completions.candidates.begin(), candidates.begin(), candidates.end());
  return completions;
}

std::string DirectiveNames(int64_t directive) {
  Strings names;
  if ((directive & Completions::kError) != 0) names.emplace_back("ShellCompDirectiveError");
  if ((directive & Completions::kNoSpace) != 0) names.emplace_back("ShellCompDirectiveNoSpace");
  if ((directive & Completions::kNoFiles) != 0) names.emplace_back("ShellCompDirectiveNoFileComp");
  return names.empty() ? "ShellCompDirectiveDefault" : Join(names, ", ");
}

// `stops` are the characters at which a candidate is cut off.
void PrintCompletions(const Completions& completions, std::string_view stops, const term::Streams& streams) {
  std::string lines;
  for (const std::string_view candidate : completions.candidates) {
    lines.append(Trim(candidate.substr(0, candidate.find_first_of(stops)))).append("\n");
  }
  Print(streams.out, "{}:{}\n", lines, completions.directive);
  Print(streams.err, "Completion ended with directive: {}\n", DirectiveNames(completions.directive));
}

}  // namespace

Completions Complete(Command& root, Strings words) {
  std::string typed = std::move(words.back());
  words.pop_back();
  const Command& command = root.Resolve(words);
  if (!command.parses_flags()) return CompleteArgument({command, words, typed});

  const bool flags_ended = Contains(words, "--");
  const Flag* flag = nullptr;
  if (const auto halves = Cut(typed, "="); halves && typed.starts_with('-') && !flags_ended) {
    flag = LastFlagOf(command, halves->first);
    if (flag == nullptr) throw Error("unknown flag: {}", halves->first);
    typed = std::string(halves->second);
  } else if (const Flag* last = words.empty() ? nullptr : LastFlagOf(command, words.back());
             last != nullptr && !last->bare_value() && !flags_ended) {
    flag = last;
    words.pop_back();
  }

  const Strings args = command.Parse(words);
  const CompletionRequest request{command, args, typed};
  if (command.FlagGiven("help")) return {};
  if (flag != nullptr) return Ask(flag->completer(), request);
  if (!typed.starts_with('-') || flags_ended) return CompleteArgument(request);
  Strings required = CompleteFlagNames(request, Wanted::kRequired);
  return required.empty() ? CompleteFlagNames(request, Wanted::kAll) : required;
}

Strings CompleteSubcommands(const Command& command, std::string_view typed) {
  Strings candidates;
  for (const Command* child : command.VisibleChildren()) {
    if (child->name().starts_with(typed)) {
      candidates.push_back(fmt::format("{}\t{}", child->name(), child->info().summary));
    }
  }
  return candidates;
}

void AddCompleteCommands(Command& root, const term::Streams& streams) {
  for (const std::string_view name : {kCompleteCommand, kCompleteNoDescCommand}) {
    Command& command = root.Add(NewCommand({.use = fmt::format("{} [command-line]", name), .hidden = true}));
    command.DisableFlagParsing();
    command.ExpectArgs(MinimumArgs(1));
    command.OnRun([&root, streams, stops = name == kCompleteCommand ? "\n" : "\t\n"](const Strings& words) {
      Completions completions({}, Completions::kOfferFiles);
      try {
        completions = Complete(root, words);
      } catch (const Error& error) {
        Print(streams.err, "[Debug] [Error] {}\n", error);
      }
      PrintCompletions(completions, stops, streams);
    });
  }
}

}  // namespace quarx::cli
