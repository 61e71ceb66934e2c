#include "src/cluster/registry.h"

#include "lib/archive/gzip.h"
#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/log.h"
#include "lib/helm/loader.h"
#include "src/assets/assets.h"
#include "src/cluster/registered_types.h"

namespace quarx::cluster {
namespace {

// Each is a folder of assets/charts.
constexpr const char* kBuiltInTypes[] = {"corvel-mysql", "etcd",   "kafka",    "mongodb", "mysql",
                                         "postgresql",   "qdrant", "rabbitmq", "redis"};

void AddChartFiles(std::string_view chart, std::string_view prefix, std::vector<helm::File>& files) {
  for (const assets::File& file : assets::FilesBelow(fmt::format("charts/{}", chart))) {
    files.push_back({fmt::format("{}{}", prefix, file.path), std::string(file.content)});
  }
}

// The program holds the library chart once; among the sources, each chart has a link to it.
helm::Chart LoadBuiltInChart(std::string_view type) {
  std::vector<helm::File> files;
  AddChartFiles(type, "", files);
  AddChartFiles("radaz", "charts/radaz/", files);
  return helm::LoadChartFiles(std::move(files));
}

}  // namespace

helm::Chart LoadChartArchive(std::string_view file_name, std::string_view bytes) {
  if (!archive::IsGzip(bytes)) {
    throw Error("file '{}' does not appear to be a valid chart file (details: gzip: invalid header)",
                file_name);
  }
  return helm::LoadChartArchive(bytes);
}

helm::Chart ClusterType::LoadChart() const {
  if (IsBuiltIn()) return LoadBuiltInChart(name);
  const std::string bytes = ReadFile(CachedChartPath(*archive), helm::kMaxChartSize);
  try {
    return LoadChartArchive(*archive, bytes);
  } catch (const Error& error) {
    if (!archive::IsGzip(bytes)) throw;
    log::V(1, "{}: {}", *archive, error);
    throw Error("failed to load cluster helm chart {}", name).CausedBy(error);
  }
}

Registry::Registry(std::ostream& out) {
  for (const char* name : kBuiltInTypes) types_[name] = {.name = name};

  std::vector<TypeInstance> records;
  try {
    records = ReadConfigs();
  } catch (const Error& error) {
    Print(out, "{}\n", error);
    return;
  }
  for (const TypeInstance& record : records) {
    if (types_.contains(record.name)) log::V(2, "cluster chart of {} is replaced manully", record.name);
    types_[record.name] = {record.name, record.alias, record.chartName};
  }
  if (std::optional<Strings> files = GetChartCacheFiles()) {
    cache_files_ = std::move(*files);
    PruneConfigs(records, cache_files_);
  }
}

std::vector<ClusterType> Registry::SupportedTypes() const {
  std::vector<ClusterType> types;
  for (const auto& [name, type] : types_) types.push_back(type);
  return types;
}

std::optional<ClusterType> Registry::Find(std::string_view name_or_alias) const {
  if (const auto named = types_.find(name_or_alias); named != types_.end()) return named->second;
  for (const auto& [name, type] : types_) {
    if (!type.alias.empty() && type.alias == name_or_alias) return type;
  }
  return std::nullopt;
}

void Registry::ClearBroken(const ClusterType& type) const {
  if (type.archive && Contains(cache_files_, *type.archive)) ClearCharts(type.name);
}

}  // namespace quarx::cluster
