// A repository's index.yaml, and its copy in the cache that is shared with the user's own helm.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/helm/repository.h"
#include "lib/helm/settings.h"

namespace quarx::helm {

struct ChartVersion {
  std::string version;
  // Absolute, or relative to the repository.
  Strings urls;

  static data::FieldTable Fields();
};

class Index {
 public:
  // Throws unless the text, YAML or JSON, is an index.
  static Index Parse(std::string_view text);

  // From CachedIndexPath.
  static Index LoadCached(const Settings& settings, std::string_view repository_name);

  Strings ChartNames() const;

  // The newest first; those that are no semantic version come last.
  std::vector<ChartVersion> Versions(std::string_view chart) const;

  // Throws when the chart has no version that PickVersion accepts.
  ChartVersion Find(std::string_view chart, std::string_view wanted) const;

 private:
  explicit Index(Value document) : document_(std::move(document)) {}

  Value document_;
};

// Where the cache keeps the index of a repository.
std::string CachedIndexPath(const Settings& settings, std::string_view repository_name);

// Puts the repository's index into the cache. What is no index is refused, and leaves the cache as it was.
void DownloadIndex(const Settings& settings, const Repository& repository);

// The version that is written just as `wanted`, or else the newest in that range. The empty text stands for
// any version that is no pre-release.
std::optional<std::string> PickVersion(const Strings& versions, std::string_view wanted);

}  // namespace quarx::helm
