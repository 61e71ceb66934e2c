/*
 * Connects the command line and the log file to the logger's one shared settings object.
 * AddLoggerFlags binds flags to its fields, so parsing writes straight into them. EnableLogToFile
 * then overrides some of those fields, and must run after parsing to see the verbosity that the
 * user chose.
 */
#include "src/util/logging.h"

#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/log.h"
#include "src/util/home.h"

namespace quarx::util {
namespace {

// A severity, by its name or its number.
cli::FlagValue SeverityValue(log::Severity& severity) {
  // Names match in any case, and a number must be a position in the list: "Warning" and "1" both
  // give 1, while "4" is refused. The cast needs log::Severity to number its values in this order
  // from 0.
  const auto set = [&severity](std::string_view text) {
    int number = 0;
    for (const std::string_view name : {"info", "warning", "error", "fatal"}) {
      if (EqualFold(text, name) || ParseInt(text) == number) {
        severity = static_cast<log::Severity>(number);
        return;
      }
      ++number;
    }
    throw Error("unknown severity {}", Quote(text));
  };
  return {"severity", set, [&severity] { return Strings{std::to_string(static_cast<int>(severity))}; }};
}

}  // namespace

void AddLoggerFlags(cli::FlagSet& flags) {
  log::Settings& logger = log::settings();
  // Every message is written at once and to one file, so these two are accepted and have nothing to change.
  static bool one_output = false;
  // Static, like the one above, because parsing writes to them after this function has returned.
  static Duration flush_frequency = std::chrono::seconds(5);

  for (cli::Flag* flag : {
           &flags.Int32("v", logger.verbosity, "Verbosity of the log").Short('v'),
           &flags.String("vmodule", logger.vmodule, "Verbosity by source file: pattern=N,..."),
           &flags.Bool("logtostderr", logger.to_stderr, "Log to standard error instead of a file"),
           &flags.Bool("alsologtostderr", logger.also_to_stderr, "Log to standard error as well as the file"),
           &flags.Custom("stderrthreshold", SeverityValue(logger.stderr_threshold),
                         "Least severity that always reaches standard error"),
           &flags.String("log-dir", logger.directory, "Folder for the log file"),
           &flags.String("log-file", logger.file, "The log file"),
           &flags.Int64("log-file-max-size", logger.file_max_megabytes,
                        "Largest size of the log file, in megabytes"),
           &flags.String("log-backtrace-at", logger.backtrace_at,
                         "Add the stack to messages from this file:line"),
           &flags.Bool("add-dir-header", logger.add_directory_header,
                       "Name the source file's folder in messages"),
           &flags.Bool("skip-headers", logger.skip_headers, "Leave out the header of each message"),
           &flags.Bool("skip-log-headers", logger.skip_file_headers, "Leave out the header of the log file"),
           &flags.Bool("one-output", one_output, "Write each message to one file only"),
       }) {
    flag->Hidden();
  }
  flags.Duration("log-flush-frequency", flush_frequency, "Maximum number of seconds between log flushes");
}

void EnableLogToFile() {
  log::Settings& logger = log::settings();
  // The layout is a sample date that stands for year, month and day, which gives one file for each
  // local day.
  const std::string file =
      JoinPath(GetCliLogDir(), fmt::format("quarx-{}.log", FormatLocalTime(Now(), "2006-01-02")));
  // A second call for the same file must change nothing: the verbosity that the first call raised
  // to 1 would otherwise pass for the user's choice and turn on also_to_stderr.
  if (logger.file == file) return;
  logger.file = file;
  logger.private_file = true;
  logger.to_stderr = false;
  // Reads the verbosity before the next line raises it: 0 gives false, 2 gives true.
  logger.also_to_stderr = logger.verbosity >= 1;
  logger.verbosity = std::max(logger.verbosity, 1);
}

}  // namespace quarx::util
