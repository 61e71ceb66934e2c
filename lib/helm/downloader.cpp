/*
 * Turns a reference into the bytes of a chart archive, by one of two routes. A reference with a
 * scheme is fetched directly, with the credentials of the configured repository that contains it.
 * Any other is split into repository and chart, looked up in the cached index and fetched from the
 * URL found there. Saving to a folder and loading a chart both build on that download.
 */
#include "lib/helm/downloader.h"

#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/helm/fetch.h"
#include "lib/helm/index.h"
#include "lib/helm/loader.h"
#include "lib/helm/registry.h"
#include "lib/net/url.h"

namespace quarx::helm {
namespace {

// The repository below which the URL lies lends its credentials.
Repository OwnerOf(const Settings& settings, std::string_view url) {
  for (Repository& repository : RepositoryFile::Load(settings.repository_config).repositories) {
    if (url.starts_with(fmt::format("{}/", TrimSuffix(repository.url, "/")))) return std::move(repository);
  }
  return {};
}

}  // namespace

ChartArchive Downloader::Download(const std::string& reference, std::string_view version) const {
  if (!SchemeOf(reference).empty()) return FromUrl(reference, version);
  const auto parts = Cut(reference, "/");
  if (!parts) {
    throw Error("non-absolute URLs should be in form of repo_name/path_to_chart, got: {}", reference);
  }
  return FromRepository(parts->first, parts->second, version);
}

std::string Downloader::DownloadTo(const std::string& reference, std::string_view version,
                                   const std::string& folder) const {
  const ChartArchive archive = Download(reference, version);
  // The name comes from a URL or from the user's reference and the index, and unescaping can turn
  // %2F into a slash, so it is checked before it becomes part of a path.
  if (!IsPlainName(archive.file_name)) throw Error("cannot save a chart as {}", Quote(archive.file_name));
  std::string path = JoinPath(folder, archive.file_name);
  WriteFileAtomically(path, archive.bytes);
  return path;
}

Chart Downloader::Locate(std::string_view reference, std::string_view version) const {
  const std::string name(Trim(reference));
  // An existing local path wins over a repository's chart of the same spelling.
  if (SchemeOf(name).empty() && FileExists(name)) return LoadChart(AbsolutePath(name));
  // These can only be meant as paths, so they fail here instead of being taken for a repository
  // name.
  if (name.starts_with('/') || name.starts_with('.')) throw Error("path {} not found", Quote(name));
  return LoadChartArchive(Download(name, Trim(version)).bytes);
}

ChartArchive Downloader::FromUrl(const std::string& url, std::string_view version) const {
  // Only a registry uses the version; any other URL already names one archive.
  if (SchemeOf(url) == kRegistryScheme) return PullFromRegistry(settings_, url, version);
  const std::string name = BaseName(url.substr(0, url.find_first_of("?#")));
  return {net::PathUnescape(name).value_or(name), Fetch(settings_, url, OwnerOf(settings_, url))};
}

ChartArchive Downloader::FromRepository(std::string_view repository_name, std::string_view chart,
                                        std::string_view version) const {
  const RepositoryFile file = RepositoryFile::Load(settings_.repository_config);
  const Repository* repository = FindByName(file.repositories, repository_name);
  if (repository == nullptr) throw Error("repo {} not found", repository_name);

  const Index index = WithContext("no cached repo found. (try 'helm repo update')",
                                  [&] { return Index::LoadCached(settings_, repository_name); });
  index.Warn(*warnings_);
  const ChartVersion found =
      WithContext(fmt::format("chart {} matching {} not found in {} index. (try 'helm repo update')",
                              Quote(chart), version, repository_name),
                  [&] { return index.Find(chart, version); });
  if (found.urls.empty()) throw Error("chart \"{}/{}\" has no downloadable URLs", repository_name, chart);

  // Only the first URL is tried. The file name uses the version found, not the one asked for: a
  // range such as "^1.0" may give "db-1.4.2.tgz".
  const std::string url = ResolveInRepository(*repository, found.urls.front());
  return {.file_name = fmt::format("{}-{}.tgz", chart, found.version),
          .bytes = SchemeOf(url) == kRegistryScheme ? PullFromRegistry(settings_, url, found.version).bytes
                                                    : Fetch(settings_, url, *repository)};
}

}  // namespace quarx::helm
