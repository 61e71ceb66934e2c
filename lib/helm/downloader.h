#pragma once

#include <iostream>
#include <string>
#include <string_view>

#include "lib/helm/chart.h"
#include "lib/helm/settings.h"
#include "lib/helm/transfer.h"

namespace quarx::helm {

// Gets charts by URL, or as "repository/chart" through the user's repositories and their cached indexes. A
// version may be a range; the empty one is the newest release. Provenance is not verified.
class Downloader {
 public:
  // Helm's warnings about the entries of an index that it skips go to `warnings`.
  explicit Downloader(Settings settings, std::ostream& warnings = std::cerr)
      : settings_(std::move(settings)), warnings_(&warnings) {}

  ChartArchive Download(const std::string& reference, std::string_view version) const;

  // Saves the archive in a folder that exists, and gives the file's path.
  std::string DownloadTo(const std::string& reference, std::string_view version,
                         const std::string& folder) const;

  // Here the reference may also be the path of a chart's folder or archive.
  Chart Locate(std::string_view reference, std::string_view version) const;

 private:
  ChartArchive FromUrl(const std::string& url, std::string_view version) const;
  ChartArchive FromRepository(std::string_view repository_name, std::string_view chart,
                              std::string_view version) const;

  Settings settings_;
  std::ostream* warnings_;
};

}  // namespace quarx::helm
