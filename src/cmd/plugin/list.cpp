#include <cerrno>

#include "lib/base/files.h"
#include "lib/base/format.h"
#include "src/cmd/plugin/commands.h"
#include "src/plugin/discovery.h"
#include "src/printer/printer.h"

namespace quarx::cmd::plugin {
namespace {

using quarx::plugin::PluginFile;

// Collects the reasons why plug-ins would not run when they are called.
class CommandOverrideVerifier {
 public:
  explicit CommandOverrideVerifier(const cli::Command& root) : root_(root) {}

  void Verify(const PluginFile& file) {
    CheckExecutable(file.path);
    if (const auto [first, added] = seen_plugins_.emplace(BaseName(file.path), file.path); !added) {
      warnings_.push_back(fmt::format("warning: {} is overshadowed by a similarly named plugin: {}",
                                      file.path, first->second));
    }
    if (const cli::Command& command = FindCommand(file.name); &command != &root_) {
      warnings_.push_back(fmt::format("warning: {} overwrites existing quarx command: {}", Quote(file.path),
                                      Quote(command.path())));
    }
  }

  const Strings& warnings() const { return warnings_; }

 private:
  void CheckExecutable(const std::string& path) {
    if (IsExecutableFile(path)) return;
    try {
      if (!FileExists(path)) throw SystemError("stat " + path, ENOENT);
      warnings_.push_back(fmt::format(
          "warning: {} identified as a quarx or kubectl plugin, but it is not executable", Quote(path)));
    } catch (const Error& error) {
      warnings_.push_back(fmt::format("error: unable to identify {} as an executable file: {}", path, error));
    }
  }

  // The command as far down as the words of the name lead.
  const cli::Command& FindCommand(const std::string& name) const {
    const cli::Command* command = &root_;
    for (const std::string& word : Split(name, "-")) {
      const cli::Command* child = command->FindChild(word);
      if (child == nullptr) break;
      command = child;
    }
    return *command;
  }

  const cli::Command& root_;
  // The first path of each file name.
  StringMap seen_plugins_;
  Strings warnings_;
};

void RunList(const cli::Command& root, const term::Streams& streams) {
  const std::vector<PluginFile> plugins = quarx::plugin::ListPlugins();
  CommandOverrideVerifier verifier(root);
  printer::TablePrinter table(streams.out, {"NAME", "PATH"});
  for (const PluginFile& file : plugins) {
    verifier.Verify(file);
    table.AddRow({BaseName(file.path), DirName(file.path)});
  }
  table.Print();

  if (plugins.empty()) throw Error("unable to find any quarx or kubectl plugins in your PATH");
  const Strings& warnings = verifier.warnings();
  if (warnings.empty()) return;
  for (const std::string& warning : warnings) Print(streams.err, "{}\n", warning);
  if (warnings.size() == 1) throw Error("one plugin warining was found");
  throw Error("{} plugin warnings were found", warnings.size());
}

}  // namespace

cli::CommandPtr NewPluginListCmd(const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "list",
      .summary = "List all visible plugin executables on a user's PATH",
      .example = R"(
        # List all available plugins file on a user's PATH.
        quarx plugin list)",
      .use_names_flags = true,
  });
  command->OnRun([&self = *command, streams](const Strings&) { RunList(self.root(), streams); });
  return command;
}

}  // namespace quarx::cmd::plugin
