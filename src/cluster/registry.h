// The cluster types of a run: the built-in ones and, taking their place where names meet, the registered
// ones.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "lib/helm/chart.h"

namespace quarx::cluster {

struct ClusterType {
  std::string name;
  std::string alias;
  // The chart's archive in the chart cache. A built-in type has none.
  std::optional<std::string> archive;

  bool IsBuiltIn() const { return !archive; }
  helm::Chart LoadChart() const;
};

class Registry {
 public:
  // Reads the registered types and unregisters those whose archive has gone; it opens no chart. When their
  // file cannot be read, `out` is told, and there are only the built-in types.
  explicit Registry(std::ostream& out);

  // In the order of their names.
  std::vector<ClusterType> SupportedTypes() const;

  // A name wins over another type's alias.
  std::optional<ClusterType> Find(std::string_view name_or_alias) const;

  // Unregisters a type whose chart could not be loaded, provided that the chart is to blame: a cache that is
  // out of reach costs no registration.
  void ClearBroken(const ClusterType& type) const;

 private:
  Map<ClusterType> types_;
  Strings cache_files_;
};

// From the bytes of a chart's archive.
helm::Chart LoadChartArchive(std::string_view file_name, std::string_view bytes);

}  // namespace quarx::cluster
