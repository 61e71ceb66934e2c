#include "src/cluster/registered_types.h"

#include <algorithm>

#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/log.h"
#include "lib/data/record_fields.h"
#include "lib/data/yaml.h"
#include "src/util/home.h"

namespace quarx::cluster {

FIELDS(TypeInstance, ALWAYS(name), ALWAYS(helmChartUrl), ALWAYS(alias), ALWAYS(chartName))

namespace {

using Records = std::vector<TypeInstance>;

constexpr mode_t kFilePermissions = 0666;
constexpr mode_t kFolderPermissions = 0777;

std::string ConfigsPath() { return JoinPath(util::GetCliHomeDir(), "cluster_types"); }
std::string ChartCacheDir() { return JoinPath(util::GetCliHomeDir(), "charts"); }

File LockConfigs() { return LockFile(ConfigsPath() + ".lock"); }

Records DecodeConfigs(const Value& document) {
  if (!document.is_null() && !document.is_array()) {
    throw Error("expected a list of cluster types, found {}", data::TypeName(document));
  }
  return data::DecodeEach<TypeInstance>(data::GetArray(document));
}

void WriteConfigs(const Records& records) {
  const std::string path = ConfigsPath();
  const std::string text = data::ToYaml(data::Encode(records), {.keys = data::KeyOrder::kAsGiven});
  // A source's address may hold a token, and older versions kept its password too.
  if (!FileExists(path) || ReadFile(path) != text) WriteFileAtomically(path, text, kPrivateFile);
  KeepPrivate(path);
}

// A file that is beyond decoding registers nothing, and a registration is the way to a sound one.
Records ReadConfigsOrStartAnew() {
  try {
    return ReadConfigs();
  } catch (const Error& error) {
    if (error.Is<SystemFailure>()) throw;
    log::Warning("{}; the file is begun anew", error);
    return {};
  }
}

// A name in the cache for a new archive of the type: the one wanted, unless another type's record holds it,
// else one made after the type's name. Records keep the names that they hold.
std::string FreeChartName(const Records& records, std::string_view type, std::string_view wanted) {
  const auto is_free = [&](std::string_view name) {
    return std::ranges::none_of(
        records, [&](const TypeInstance& other) { return other.name != type && other.chartName == name; });
  };
  if (is_free(wanted)) return std::string(wanted);
  for (int n = 1;; ++n) {
    std::string name = n == 1 ? fmt::format("{}-{}", type, wanted) : fmt::format("{}-{}-{}", type, n, wanted);
    if (is_free(name)) return name;
  }
}

// Under the lock of the types.
void StoreArchive(std::string_view chart_name, std::string_view archive) {
  MakeDirectories(ChartCacheDir(), kFolderPermissions);
  WriteFileAtomically(CachedChartPath(chart_name), archive, kFilePermissions);
}

}  // namespace

std::string CachedChartPath(std::string_view chart_name) {
  if (!IsPlainName(chart_name)) throw Error("{} is not a file name", Quote(chart_name));
  return JoinPath(ChartCacheDir(), chart_name);
}

std::optional<Strings> GetChartCacheFiles() {
  const std::string folder = ChartCacheDir();
  try {
    if (!FileExists(folder)) MakeDirectories(folder, kFolderPermissions);
    return ListDirectory(folder);
  } catch (const Error& error) {
    log::V(2, "Failed to create charts cache dir {}: {}", folder, error);
    return std::nullopt;
  }
}

Records ReadConfigs() {
  const std::string path = ConfigsPath();
  if (!FileExists(path)) return {};
  const std::string text = ReadFile(path);
  return WithContext(path, [&] { return DecodeConfigs(data::ParseYaml(text)); });
}

void PruneConfigs(const Records& records_read, const Strings& cache_files) {
  const auto is_cached = [&](const TypeInstance& record) { return Contains(cache_files, record.chartName); };
  try {
    if (std::ranges::all_of(records_read, is_cached) && FileExists(ConfigsPath())) {
      return KeepPrivate(ConfigsPath());
    }

    // Another run may have registered a type since, so both are read again.
    const File lock = LockConfigs();
    Records records = ReadConfigs();
    const Strings archives = ListDirectory(ChartCacheDir());
    std::erase_if(records, [&](const TypeInstance& record) {
      if (Contains(archives, record.chartName)) return false;
      log::V(2, "can't find the {0} in cache, please use 'quarx cluster register {0} --url {1}' first",
             record.name, record.helmChartUrl);
      return true;
    });
    WriteConfigs(records);
  } catch (const Error& error) {
    log::V(2, "Warning: auto clear quarx cluster chart config failed {}", error);
  }
}

void PatchNewClusterType(TypeInstance record, std::optional<std::string_view> archive) {
  const File lock = LockConfigs();
  Records records = ReadConfigsOrStartAnew();
  // Another type's archive is never replaced.
  if (archive) record.chartName = FreeChartName(records, record.name, record.chartName);
  if (FindByName(records, record.name) == nullptr) records.push_back(record);
  const auto has_its_name = [&](const TypeInstance& other) { return other.name == record.name; };
  std::ranges::replace_if(records, has_its_name, record);

  // The archive comes first: a record without one would be pruned.
  if (archive) StoreArchive(record.chartName, *archive);
  WriteConfigs(records);
}

void CacheArchive(std::string_view chart_name, std::string_view archive) {
  const File lock = LockConfigs();
  const Records records = ReadConfigsOrStartAnew();
  if (std::ranges::find(records, chart_name, &TypeInstance::chartName) != records.end()) return;
  StoreArchive(chart_name, archive);
}

void ClearCharts(std::string_view type) {
  try {
    const File lock = LockConfigs();
    Records records = ReadConfigs();
    const auto found = std::ranges::find(records, type, &TypeInstance::name);
    if (found == records.end()) return;

    const std::string archive = found->chartName;
    records.erase(found);
    WriteConfigs(records);
    if (std::ranges::count(records, archive, &TypeInstance::chartName) == 0) {
      RemoveAll(CachedChartPath(archive));
    }
  } catch (const Error& error) {
    log::V(2, "Warning: auto clear {} config fail due to: {}", type, error);
  }
}

}  // namespace quarx::cluster
