// Reads charts. One budget of kMaxChartSize covers a chart together with the archives nested in it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/helm/chart.h"

namespace quarx::helm {

inline constexpr size_t kMaxChartSize = size_t{100} << 20;

// From a folder, less what its .helmignore names, or from a .tgz file.
Chart LoadChart(const std::string& path);

// From the bytes of a .tgz file.
Chart LoadChartArchive(std::string_view bytes);

// From files named as within the chart's folder: "Chart.yaml", "charts/db/values.yaml".
Chart LoadChartFiles(std::vector<File> files);

}  // namespace quarx::helm
