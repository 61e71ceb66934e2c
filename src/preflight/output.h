#pragma once

#include <ostream>
#include <string_view>

#include "src/preflight/analyze.h"

namespace quarx::preflight {

enum class PassedChecks { kHidden, kShown };

// Prints the results to `out` as "json", as "yaml" or as the summary "quarx", and tells whether a check
// failed. The summary's spinner draws on `progress`, so that `out` holds the report alone. An unknown format
// throws, before anything is printed.
bool ShowTextResults(const AnalyzeResults& results, std::string_view format, PassedChecks passed,
                     std::ostream& out, std::ostream& progress);

}  // namespace quarx::preflight
