// The cluster types that the user has registered: their records in the file cluster_types and their archives
// in the folder charts, both in the program's home.
//
// Several runs may use these at once. A change is made under a lock, to the records as they are at that
// moment, and files are replaced by rename, so that reading needs no lock.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/data/record.h"

namespace quarx::cluster {

struct TypeInstance {
  std::string name;
  // The address or path that the chart came from; empty when it came from a chart repository.
  std::string helmChartUrl;
  std::string alias;
  // The archive's name in the chart cache.
  std::string chartName;

  static data::FieldTable Fields();
};

// Where an archive lies in the chart cache. Throws on a name that would lead out of it.
std::string CachedChartPath(std::string_view chart_name);

// Makes the cache when it is missing. Gives nothing when it cannot be listed, which says nothing of what it
// holds.
std::optional<Strings> GetChartCacheFiles();

// A missing file lists no types. Throws when the file cannot be read or decoded.
std::vector<TypeInstance> ReadConfigs();

// Drops the records whose archive has gone, and writes the file if it is missing. Failures are only logged.
void PruneConfigs(const std::vector<TypeInstance>& records_read, const Strings& cache_files);

// Stores the archive, unless there is none because the cache holds it already, and the record in place of
// those of its name. An archive whose name another type's record holds goes under a name of this type's.
void PatchNewClusterType(TypeInstance record, std::optional<std::string_view> archive);

// Puts an archive that serves no type in the cache, unless a type's record holds its name: that type's
// archive stays as it is.
void CacheArchive(std::string_view chart_name, std::string_view archive);

// Unregisters a type, and removes its archive unless another record names that too. A type that is not
// registered is ignored, and failures are only logged.
void ClearCharts(std::string_view type);

}  // namespace quarx::cluster
