// Runs the checks of a spec on what was collected: the standard ones, then our own. A check that cannot be
// evaluated, or that we do not know, is a failed one.
#pragma once

#include <string>
#include <vector>

#include "lib/helm/value_options.h"
#include "src/apis/preflight/v1beta2/preflight.h"
#include "src/preflight/collected_files.h"
#include "src/preflight/finding.h"

namespace quarx::preflight {

struct AnalyzeResult {
  std::string title;
  Finding finding;
  // Shown, but without effect on whether the run fails.
  bool strict = false;
};

using AnalyzeResults = std::vector<AnalyzeResult>;

AnalyzeResults AnalyzeCluster(const v1beta2::PreflightSpec& spec, const CollectedFiles& files,
                              const helm::ValueOptions& values);
AnalyzeResults AnalyzeHost(const v1beta2::HostPreflightSpec& spec, const CollectedFiles& files);

}  // namespace quarx::preflight
