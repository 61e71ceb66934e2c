// The levelled logger. Its lines look like those of the Kubernetes tools:
//   I0102 15:04:05.000000    4242 file.cpp:12] message
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <fmt/core.h>

namespace quarx::log {

enum class Severity { kInfo, kWarning, kError, kFatal };

struct Settings {
  int verbosity = 0;
  // Verbosities for single source files: "pattern=3,other*=1".
  std::string vmodule;
  // While this is true, no file is written.
  bool to_stderr = true;
  bool also_to_stderr = false;
  // Messages of this severity and above reach standard error even when a file is written.
  Severity stderr_threshold = Severity::kError;
  // With no file named, one is made in `directory`, or else among the temporary files.
  std::string file;
  std::string directory;
  // The file is one that the program names itself, and is taken from the group and others once opened. A
  // file that the user named keeps its permissions.
  bool private_file = false;
  // A larger file is begun anew; 0 means no limit.
  int64_t file_max_megabytes = 1800;
  bool skip_headers = false;
  bool skip_file_headers = false;
  bool add_directory_header = false;
  // "file.cpp:12": a message logged there is followed by the stack.
  std::string backtrace_at;
};

// Change them before starting threads that log.
Settings& settings();

// A format together with the place where it stands in the source.
template <class... Args>
struct BasicMessage {
  template <class Text>
  consteval BasicMessage(const Text& text, const char* file = __builtin_FILE(), int line = __builtin_LINE())
      : format(text), file(file), line(line) {}

  fmt::format_string<Args...> format;
  const char* file;
  int line;
};

template <class... Args>
using Message = BasicMessage<std::type_identity_t<Args>...>;

bool Enabled(int level, std::string_view file = __builtin_FILE());
void Write(Severity severity, std::string_view file, int line, std::string_view text);

template <class... Args>
void At(Severity severity, Message<Args...> message, Args&&... args) {
  Write(severity, message.file, message.line, fmt::vformat(message.format, fmt::make_format_args(args...)));
}

template <class... Args>
void Info(Message<Args...> message, Args&&... args) {
  At(Severity::kInfo, message, std::forward<Args>(args)...);
}

template <class... Args>
void Warning(Message<Args...> message, Args&&... args) {
  At(Severity::kWarning, message, std::forward<Args>(args)...);
}

template <class... Args>
void Error(Message<Args...> message, Args&&... args) {
  At(Severity::kError, message, std::forward<Args>(args)...);
}

// Information for those who asked for at least this verbosity.
template <class... Args>
void V(int level, Message<Args...> message, Args&&... args) {
  if (Enabled(level, message.file)) At(Severity::kInfo, message, std::forward<Args>(args)...);
}

}  // namespace quarx::log
