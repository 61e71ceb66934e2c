#include "src/cmd/root/plugins.h"

#include <algorithm>

#include "lib/base/format.h"
#include "lib/base/process.h"
#include "src/plugin/discovery.h"
#include "src/plugin/prefixes.h"

namespace quarx::cmd::root {
namespace {

// In an executable's name, hyphens separate the words and underscores stand for the hyphens inside one.
std::string PluginName(Strings words) {
  for (std::string& word : words) word = ReplaceAll(word, "-", "_");
  return Join(words, "-");
}

std::optional<std::string> FindPlugin(const std::string& name) {
  if (!IsPlainName(name)) return std::nullopt;
  for (const std::string_view prefix : plugin::kPluginNamePrefixes) {
    if (auto path = LookPath(fmt::format("{}-{}", prefix, name))) return path;
  }
  return std::nullopt;
}

// Tells whether there was such a plug-in.
bool RunPlugin(const Strings& words) {
  const auto first_flag =
      std::ranges::find_if(words, [](const std::string& word) { return word.starts_with('-'); });
  if (first_flag == words.begin()) {
    throw Error("flags cannot be placed before plugin name: {}", words.front());
  }
  const std::optional<std::string> path = FindPlugin(PluginName(Strings(words.begin(), first_flag)));
  if (!path) return false;

  Strings args = {*path};
  args.insert(args.end(), first_flag, words.end());
  if (const ProgramResult result = RunInForeground(std::move(args)); !result.ok()) {
    throw Error(result.Describe());
  }
  return true;
}

// A plug-in may come with an executable that completes its arguments. Its lines are the candidates, but
// for empty ones and the last, which is the directive when it reads as ":<number>"; one that fails offers
// nothing, as with kubectl.
cli::Completions AskCompanion(const cli::CompletionRequest& request) {
  const Strings path = Split(request.command.path(), " ");
  const std::optional<std::string> companion = LookPath(
      fmt::format("{}_complete-{}", path.front(), PluginName(Strings(path.begin() + 1, path.end()))));
  cli::Completions completions({}, cli::Completions::kOfferFiles);
  if (!companion) return completions;

  Strings args = request.args;
  args.insert(args.begin(), *companion);
  args.emplace_back(request.typed);
  const ProgramResult result = RunProgram({.args = args});
  if (!result.ok()) return completions;
  for (std::string& line : Split(result.out, "\n")) {
    if (!line.empty()) completions.candidates.push_back(std::move(line));
  }
  if (completions.candidates.empty()) return completions;
  const std::string_view last = completions.candidates.back();
  if (const auto directive = last.starts_with(':') ? ParseInt(last.substr(1)) : std::nullopt) {
    completions.directive = *directive;
    completions.candidates.pop_back();
  }
  return completions;
}

void AddPluginCommand(cli::Command& root, const Strings& words) {
  cli::Command* parent = &root;
  for (const std::string& word : words) {
    cli::Command* command = parent->FindChild(word);
    if (command == nullptr) {
      command = &parent->Add(cli::NewCommand({
          .use = word,
          .summary = fmt::format("The command {} is a plugin installed by the user", word),
      }));
      command->DisableFlagParsing();
      command->CompleteArgs(AskCompanion);
    }
    parent = command;
  }
}

}  // namespace

std::optional<int> DispatchToPlugin(const cli::Command& root, const Strings& words,
                                    const term::Streams& streams) {
  const std::optional<size_t> first = root.FirstArgument(words);
  if (!first || root.FindChild(words[*first]) != nullptr) return std::nullopt;
  try {
    return RunPlugin(words) ? std::optional(0) : std::nullopt;
  } catch (const Error& error) {
    Print(streams.err, "Error: {}\n", error);
    // A termination or hang-up that was passed on to the plug-in ends us as it would have without one.
    const auto* interrupted = error.Find<Interrupted>();
    return interrupted != nullptr && interrupted->signal != 0 ? 128 + interrupted->signal : 1;
  }
}

void SetUpPluginCompletion(cli::Command& root, const Strings& words) {
  if (words.empty() || words.front().starts_with('-')) return;
  if (words.size() > 1 && root.FindChild(words.front()) != nullptr) return;

  std::vector<Strings> plugins;
  for (const plugin::PluginFile& file : plugin::ListPlugins()) {
    if (!IsExecutableFile(file.path)) continue;
    Strings path = Split(file.name, "-");
    for (std::string& word : path) word = ReplaceAll(word, "_", "-");
    if (!Contains(path, "") && root.FindChild(path.front()) == nullptr) plugins.push_back(std::move(path));
  }
  for (const Strings& path : plugins) AddPluginCommand(root, path);
}

}  // namespace quarx::cmd::root
