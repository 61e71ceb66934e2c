#pragma once

#include <ostream>
#include <string_view>

#include "lib/base/error.h"

namespace quarx::preflight {

// What collection tells of its work, a line at a time.
struct Progress {
  std::ostream& out;
  bool verbose = false;

  // These are silent unless `verbose`.
  void Note(std::string_view text) const;
  void Failure(const Error& error) const;
  void Step(std::string_view collector, std::string_view status, size_t completed, size_t total) const;

  // Always shown, after the date and time.
  void Log(std::string_view text) const;
};

}  // namespace quarx::preflight
