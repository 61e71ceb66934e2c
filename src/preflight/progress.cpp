/*
 * Writes one line per report to the stream it is given: Failure and Step build their text and hand
 * it to Note, which drops it unless `verbose` is set.
 */
#include "src/preflight/progress.h"

#include "lib/base/format.h"
#include "lib/base/time.h"

namespace quarx::preflight {

void Progress::Note(std::string_view text) const {
  if (verbose) Print(out, "{}\n", text);
}

void Progress::Failure(const Error& error) const { Note(fmt::format("error - {}", error)); }

void Progress::Step(std::string_view collector, std::string_view status, size_t completed,
                    size_t total) const {
  // The widths are minimums, so a collector's name of more than 20 characters is printed whole and
  // shifts its line.
  Note(fmt::format("name: {:<20} status: {:<15} completed: {:<4} total: {:<4}", collector, status, completed,
                   total));
}

void Progress::Log(std::string_view text) const {
  Print(out, "{} {}\n", FormatLocalTime(Now(), "2006/01/02 15:04:05"), text);
}

}  // namespace quarx::preflight
