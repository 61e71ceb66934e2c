#pragma once

#include <ostream>
#include <string_view>

#include "src/preflight/analyze.h"

namespace quarx::preflight {

enum class PassedChecks { kHidden, kShown };

// Prints the results as "json", as "yaml" or as the summary "quarx", and then throws if a check failed.
void ShowTextResults(const AnalyzeResults& results, std::string_view format, PassedChecks passed,
                     std::ostream& out);

}  // namespace quarx::preflight
