#include "lib/term/editor.h"

#include <cerrno>
#include <iostream>

#include "lib/base/format.h"
#include "lib/base/process.h"
#include "lib/term/streams.h"

namespace quarx::term {
namespace {

std::string EditorCommand() {
  for (const char* variable : {"KUBE_EDITOR", "EDITOR"}) {
    if (std::string command = GetEnv(variable); !command.empty()) return command;
  }
  return "vi";
}

void RunEditor(const std::string& path) {
  const std::string command = EditorCommand();
  // An editor draws on its standard output. Where ours goes to a file or a pipe, it holds what the command
  // prints alone, and the editor draws where the errors go, the terminal as a rule.
  const Stdio out = IsTerminal(std::cout) ? Stdio::kInherit : Stdio::kWithError;
  ProgramResult result;
  try {
    // The path is the shell's argument and not part of its script, so no character in it can matter.
    result =
        RunInForeground(Contains(command, " ") ? Strings{"/bin/sh", "-c", command + " \"$1\"", "sh", path}
                                               : Strings{command, path},
                        out);
  } catch (const Error& error) {
    if (error.Is<Interrupted>()) throw error.Wrap("the editor {} was stopped", Quote(command));
    throw Error("unable to launch the editor {}", Quote(command)).CausedBy(error);
  }
  if (!result.ok()) throw Error("there was a problem with the editor {}", Quote(command));
}

}  // namespace

EditedText EditText(std::string_view text, std::string_view prefix, std::string_view suffix) {
  // Callers make the name from the names of things on the server.
  const File file = CreateTempFile(ReplaceAll(prefix, "/", "_"), ReplaceAll(suffix, "/", "_"));
  file.Write(text);
  RunEditor(file.path());
  return {ReadFile(file.path()), file.path()};
}

std::string DefaultEditPrefix() { return std::string(program_invocation_short_name) + "-edit-"; }

}  // namespace quarx::term
