#include "lib/base/log.h"

#include <cerrno>
#include <iostream>
#include <mutex>

#include <execinfo.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>

#include "lib/base/files.h"
#include "lib/base/time.h"

namespace quarx::log {
namespace {

std::string Header(Severity severity, std::string_view file, int line) {
  std::string place = BaseName(file);
  if (settings().add_directory_header) place = JoinPath(BaseName(DirName(file)), place);
  return fmt::format("{}{} {:7} {}:{}] ", "IWEF"[static_cast<int>(severity)],
                     FormatLocalTime(Now(), "0102 15:04:05.000000"), getpid(), place, line);
}

std::string Backtrace() {
  void* frames[64];
  const int count = backtrace(frames, std::size(frames));
  char** names = backtrace_symbols(frames, count);
  const std::string text = names != nullptr ? Join(Strings(names, names + count), "\n") + "\n" : "";
  free(static_cast<void*>(names));
  return text;
}

File OpenFile() {
  const Settings& chosen = settings();
  const std::string name = fmt::format("{}.log.{}.", program_invocation_short_name, getpid());
  if (chosen.file.empty() && chosen.directory.empty()) return CreateTempFile(name, "");
  const std::string path = chosen.file.empty()
                               ? JoinPath(chosen.directory, name + FormatLocalTime(Now(), "20060102-150405"))
                               : chosen.file;
  const bool full = chosen.file_max_megabytes > 0 &&
                    std::cmp_greater_equal(Stat(path).size >> 20, chosen.file_max_megabytes);
  File file(path, O_WRONLY | O_CREAT | O_APPEND | (full ? O_TRUNC : 0), kPrivateFile);
  if (chosen.private_file) {
    // A precaution, as an older version left its file readable: a file that cannot be narrowed is still
    // written.
    try {
      KeepPrivate(file);
    } catch (const quarx::Error&) {
    }
  }
  return file;
}

// Lines are written at once, so nothing is lost however the program ends.
bool WriteToFile(std::string_view text) {
  static File file;
  try {
    if (file.descriptor() < 0) {
      file = OpenFile();
      if (!settings().skip_file_headers) {
        file.Write("Log file created at: " + FormatLocalTime(Now(), "2006/01/02 15:04:05") + "\n");
      }
    }
    file.Write(text);
    return true;
  } catch (const quarx::Error&) {
    // The message goes to standard error instead; a log must not fail the command.
    return false;
  }
}

}  // namespace

Settings& settings() {
  static Settings current;
  return current;
}

bool Enabled(int level, std::string_view file) {
  if (settings().verbosity >= level) return true;
  if (settings().vmodule.empty()) return false;
  const std::string module = Split(BaseName(file), ".").front();
  for (const std::string& rule : Split(settings().vmodule, ",")) {
    const auto halves = Cut(rule, "=");
    if (halves && fnmatch(std::string(halves->first).c_str(), module.c_str(), 0) == 0) {
      return ParseInt(halves->second).value_or(0) >= level;
    }
  }
  return false;
}

void Write(Severity severity, std::string_view file, int line, std::string_view text) {
  const Settings& chosen = settings();
  // A line may quote the server, and both the terminal and a file read on one would obey what it holds.
  std::string entry = fmt::format("{}{}\n", chosen.skip_headers ? "" : Header(severity, file, line),
                                  TrimSuffix(ShownText(text), "\n"));
  // The stack tells a user nothing, so it is only for those who asked for details.
  const bool traced = severity == Severity::kFatal && chosen.verbosity > 0;
  if (traced || chosen.backtrace_at == fmt::format("{}:{}", BaseName(file), line)) {
    entry += Backtrace();
  }

  static std::mutex mutex;
  const std::lock_guard lock(mutex);
  const bool in_file = !chosen.to_stderr && WriteToFile(entry);
  if (!in_file || chosen.also_to_stderr || severity >= chosen.stderr_threshold) std::cerr << entry;
}

}  // namespace quarx::log
