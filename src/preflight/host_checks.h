// Our own collectors and analyzers of the machine that the program runs on. These checks only ever warn, even
// with the message of a "fail" outcome.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/kube/factory.h"
#include "src/preflight/collectors.h"
#include "src/preflight/finding.h"

namespace quarx::preflight {

std::vector<Collector> MakeHostCollectors(const v1beta2::HostPreflightSpec& spec, kube::Factory& factory);

// Empty unless the provider is EKS and the address has the seven parts of
// "https://ID.yl4.cn-north-1.eks.amazonaws.com.cn".
std::string ResolveRegionNameByEndPoint(std::string_view provider, std::string_view server);

Finding AnalyzeHostUtility(const v1beta2::HostUtilityAnalyze& check, const CollectedFiles& files);
Finding AnalyzeClusterRegion(const v1beta2::ClusterRegionAnalyze& check, const CollectedFiles& files);

}  // namespace quarx::preflight
