// The standard analyzers of the cluster. Each throws when its file is missing or a condition is malformed.
#pragma once

#include "src/preflight/collected_files.h"
#include "src/preflight/finding.h"

namespace quarx::preflight {

// Conditions are ranges such as ">= 1.20.0 < 1.30.0". A provider's suffix of the version does not count.
Finding AnalyzeClusterVersion(const v1beta2::StandardAnalyze& check, const CollectedFiles& files);

// Conditions are "count() < 3" (or just "< 3"), or min, max or sum of a property: "min(memoryCapacity) <
// 8Gi".
Finding AnalyzeNodeResources(const v1beta2::StandardAnalyze& check, const CollectedFiles& files);

// Conditions are "absent", or compare the ready replicas: "< 1".
Finding AnalyzeDeploymentStatus(const v1beta2::DeploymentStatus& check, const CollectedFiles& files);

Finding AnalyzeCustomResourceDefinition(const v1beta2::CustomResourceDefinition& check,
                                        const CollectedFiles& files);

}  // namespace quarx::preflight
