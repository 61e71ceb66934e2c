// A repository's index.yaml, and its copy in the cache that is shared with the user's own helm.
#pragma once

#include <ostream>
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
  static Index Parse(std::string_view text, std::string source = "");

  // From CachedIndexPath.
  static Index LoadCached(const Settings& settings, std::string_view repository_name);

  Strings ChartNames() const;

  // The newest first. An entry that Helm would not load is left out.
  std::vector<ChartVersion> Versions(std::string_view chart) const;

  // Helm's warning for each entry of any chart that it does not load, in the order of ChartNames, and of
  // each chart's entries from the last, as Helm gives them whenever it reads an index.
  Strings Skipped() const;
  // Prints those warnings, each on a line of its own, unless this process has printed them all before.
  void Warn(std::ostream& out) const;

  // Throws when the chart has no version that PickVersion accepts.
  ChartVersion Find(std::string_view chart, std::string_view wanted) const;

 private:
  Index(Value document, std::string source) : document_(std::move(document)), source_(std::move(source)) {}

  std::vector<ChartVersion> Load(std::string_view chart, Strings* skipped) const;

  Value document_;
  // Where the index was read from.
  std::string source_;
};

// Where the cache keeps the index of a repository.
std::string CachedIndexPath(const Settings& settings, std::string_view repository_name);

// Puts the repository's index into the cache. What is no index is refused, and leaves the cache as it was.
void DownloadIndex(const Settings& settings, const Repository& repository);

// The version that is written just as `wanted`, or else the newest in that range. The empty text stands for
// any version that is no pre-release.
std::optional<std::string> PickVersion(const Strings& versions, std::string_view wanted);

}  // namespace quarx::helm
