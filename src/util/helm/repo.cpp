#include "src/util/helm/repo.h"

#include <algorithm>

#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/log.h"
#include "lib/helm/fetch.h"
#include "lib/helm/index.h"
#include "lib/net/url.h"

namespace quarx::util::helm {

using quarx::helm::Index;
using quarx::helm::RepositoryFile;
using quarx::helm::Settings;

void AddRepo(const Repository& entry) {
  if (entry.name == kFakeName) return;
  const Settings settings = Settings::FromEnvironment();
  // As helm does, the index is downloaded under the lock too: it is cached under the entry's name, and no
  // other run may store a different entry of that name between the check of the name and the download.
  const quarx::File lock = RepositoryFile::Lock(settings.repository_config);
  RepositoryFile file = RepositoryFile::Load(settings.repository_config);
  if (Contains(entry.name, "/")) {
    throw Error("repository name ({}) contains '/', please specify a different name without '/'", entry.name);
  }

  Repository* stored = FindByName(file.repositories, entry.name);
  Repository updated = entry;
  // Settings that only a later helm knows are no difference, and must not be lost.
  if (stored != nullptr) updated.other_keys = stored->other_keys;
  if (stored != nullptr && *stored != updated && entry.name != kPlatformRepo && entry.name != kAddonRepo) {
    throw Error("repository name ({}) already exists, please specify a different name", entry.name);
  }

  CheckCanFetch(settings, entry.url);
  WithContext(fmt::format("looks like {} is not a valid Chart repository or cannot be reached",
                          Quote(net::RedactedUrl(entry.url))),
              [&] { DownloadIndex(settings, entry); });
  (stored != nullptr ? *stored : file.repositories.emplace_back()) = std::move(updated);
  file.Save(settings.repository_config);
}

void RemoveRepo(std::string_view name) {
  const std::string path = Settings::FromEnvironment().repository_config;
  const auto named = [&](const Repository& entry) { return entry.name == name; };
  // Helm's own removal takes no lock, and one where nothing is removed would make its file where none may be
  // written: the lock is taken only for a change, and the file read again under it.
  if (std::ranges::none_of(RepositoryFile::Load(path).repositories, named)) return;
  const quarx::File lock = RepositoryFile::Lock(path);
  RepositoryFile file = RepositoryFile::Load(path);
  if (std::erase_if(file.repositories, named) > 0) file.Save(path);
}

std::vector<SemVer> GetChartVersions(std::string_view chart, std::ostream& warnings) {
  if (chart == kFakeName) return {};
  const Settings settings = Settings::FromEnvironment();
  const RepositoryFile file = RepositoryFile::Load(settings.repository_config);
  if (FindByName(file.repositories, kPlatformRepo) == nullptr) return {};

  const Index index = Index::LoadCached(settings, kPlatformRepo);
  index.Warn(warnings);
  std::vector<SemVer> versions;
  for (const auto& entry : index.Versions(chart)) versions.push_back(SemVer::Parse(entry.version));
  return versions;
}

Downloader NewDownloader(const Config& config) {
  Settings settings = SettingsOf(config);
  settings.repository_config.clear();
  settings.repository_cache.clear();
  return Downloader(std::move(settings));
}

std::string PullChart(std::string_view repository, std::string_view chart, std::string_view version,
                      const std::string& folder) {
  const Downloader downloader(SettingsOf({.debug = log::Enabled(1)}));
  return downloader.DownloadTo(fmt::format("{}/{}", repository, chart), version, folder);
}

}  // namespace quarx::util::helm
