// Writes the command reference, in Markdown, from the tree of commands: an index, and a page for each
// top-level command with all that lies beneath it.
#include <cstdlib>
#include <iostream>

#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/process.h"
#include "lib/cli/help.h"
#include "src/cmd/root/root.h"

namespace quarx {
namespace {

constexpr std::string_view kNotice =
    "<!-- Written by ./dev docs from the program's help. Do not edit. -->\n\n";

// Some commands ask the server what to offer. Nothing listens on this port, so they offer what is built in.
constexpr std::string_view kKubeconfig = R"(
current-context: none
contexts: [{name: none, context: {cluster: none}}]
clusters: [{name: none, cluster: {server: "https://127.0.0.1:1"}}])";

// Keeps the settings, the registered cluster types and the server of whoever runs this out of the reference.
void MoveInto(const std::string& home) {
  clearenv();
  SetEnv("HOME", home);
  SetEnv("KUBECONFIG", JoinPath(home, "kubeconfig"));
  WriteFile(GetEnv("KUBECONFIG"), kKubeconfig, 0600);
}

std::string Escaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    if (Contains("\\<*_|[~", std::string_view(&c, 1))) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string Cell(std::string_view text) { return Escaped(Join(SplitWords(text), " ")); }

std::string CodeCell(std::string_view text) {
  return text.empty() ? "" : fmt::format("`{}`", ReplaceAll(text, "|", "\\|"));
}

// Indented lines are code in the help as in Markdown, and a line that begins with "#" is no heading.
std::string Prose(std::string_view text) {
  std::string prose;
  for (const std::string& line : SplitLines(Trim(text))) {
    const bool is_code = line.starts_with('\t') || line.starts_with("    ");
    if (!is_code && TrimLeft(line).starts_with('#')) prose += '\\';
    prose += is_code ? line : Escaped(Trim(line));
    prose += '\n';
  }
  return prose.empty() ? "" : prose + "\n";
}

std::string Examples(std::string_view example) {
  if (example.empty()) return "";
  std::string lines;
  for (const std::string& line : SplitLines(Trim(example))) {
    lines += fmt::format("{}{}\n", lines.ends_with("\\\n") ? "  " : "", Trim(line));
  }
  return fmt::format("Examples:\n\n```sh\n{}```\n\n", lines);
}

std::string FlagTable(const std::vector<cli::Flag*>& flags) {
  std::string rows;
  for (const cli::Flag* flag : flags) {
    if (flag->hidden()) continue;
    const std::string letter = flag->shorthand() != 0 ? fmt::format("`-{}`, ", flag->shorthand()) : "";
    rows += fmt::format("| {}`--{}` | {} | {} | {}{} |\n", letter, flag->name(), flag->type(),
                        CodeCell(ReplaceAll(flag->default_text(), UserHome(), "~")),
                        flag->required() ? "**Required.** " : "", Cell(flag->usage()));
  }
  return rows.empty() ? ""
                      : fmt::format("| Flag | Type | Default | Meaning |\n|---|---|---|---|\n{}\n", rows);
}

std::string PageName(const cli::Command& top_level) { return fmt::format("{}.md", top_level.name()); }

std::string SubcommandTable(const cli::Command& command) {
  std::string rows;
  for (const cli::Command* child : command.VisibleChildren()) {
    const std::string link =
        command.parent() == nullptr ? PageName(*child) : "#" + ReplaceAll(child->path(), " ", "-");
    rows += fmt::format("| [{}]({}) | {} |\n", child->name(), link, Cell(child->info().summary));
  }
  return rows.empty() ? "" : fmt::format("| Command | Purpose |\n|---|---|\n{}\n", rows);
}

// The command, then those beneath it.
std::string Sections(cli::Command& command, size_t level) {
  Strings no_words;
  command.Resolve(no_words);

  const cli::CommandInfo& info = command.info();
  std::string text = fmt::format("{} {}\n\n", Repeat("#", level), command.path());
  text += Prose(info.description.empty() ? info.summary : info.description);
  if (command.runnable()) text += fmt::format("```\n{}\n```\n\n", cli::UsageLine(command));
  if (!info.aliases.empty()) text += fmt::format("Aliases: `{}`\n\n", Join(info.aliases, "`, `"));
  text += Examples(info.example) + SubcommandTable(command) + FlagTable(cli::ListedFlags(command));
  for (cli::Command* child : command.VisibleChildren()) text += Sections(*child, level + 1);
  return text;
}

std::string Index(const cli::Command& root) {
  return fmt::format(
      "# Command reference\n\n{}"
      "Some commands offer more than is listed here, which their `--help` shows: `cluster create` has a\n"
      "subcommand for each registered cluster type, `cluster custom-ops` one for each OpsDefinition on the\n"
      "server, and `backuprepo create` and `backuprepo update` take the flags of the storage provider.\n"
      "A parameter of an operation or of a provider that is named like one of the options of all commands,\n"
      "such as `user`, has the flag `--user-fork`.\n\n"
      "## Options of all commands\n\n{}",
      SubcommandTable(root), FlagTable(root.persistent_flags().All()));
}

void WriteReference(const std::string& folder) {
  const TempDirectory home("quarx-reference-");
  MoveInto(home.path());
  const cli::CommandPtr root = cmd::root::NewCliCmd(term::StandardStreams());
  StringMap pages = {{"README.md", Index(*root)}};
  for (cli::Command* command : root->VisibleChildren()) pages[PageName(*command)] = Sections(*command, 1);

  MakeDirectories(folder);
  for (const auto& [name, text] : pages) {
    WriteFile(JoinPath(folder, name), fmt::format("{}{}\n", kNotice, TrimRight(text)));
  }
  for (const std::string& name : ListDirectory(folder)) {
    const std::string path = JoinPath(folder, name);
    const bool is_obsolete =
        !pages.contains(name) && IsRegularFile(path) && ReadFile(path).starts_with(kNotice);
    if (is_obsolete) RemoveAll(path);
  }
}

}  // namespace
}  // namespace quarx

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::cerr << "Usage: command-reference FOLDER\n";
    return 2;
  }
  try {
    quarx::WriteReference(argv[1]);
  } catch (const quarx::Error& error) {
    quarx::Print(std::cerr, "error: {}\n", error);
    return 1;
  }
}
