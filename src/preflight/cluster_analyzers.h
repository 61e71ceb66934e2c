// Our own analyzers of the cluster. They heed the verdicts of a check's outcomes, not their conditions.
#pragma once

#include "lib/helm/value_options.h"
#include "src/apis/preflight/v1beta2/preflight.h"
#include "src/preflight/collected_files.h"
#include "src/preflight/finding.h"

namespace quarx::preflight {

// Passes when the server has told its version.
Finding AnalyzeClusterAccess(const v1beta2::ClusterAccessAnalyze& check, const CollectedFiles& files);

// Warns unless there is a class of the wanted type or, with no type given, a default class.
Finding AnalyzeStorageClassByDv(const v1beta2::DVStorageClassAnalyze& check, const CollectedFiles& files);

// Passes when every component that has "tolerations" in the values finds a node, or some node takes any pod.
Finding AnalyzeTaintClassByDv(const v1beta2::DVTaintAnalyze& check, const CollectedFiles& files,
                              const helm::ValueOptions& values);

}  // namespace quarx::preflight
