#include "src/plugin/index.h"

#include <algorithm>
#include <cerrno>

#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/log.h"
#include "src/plugin/catalog.h"
#include "src/util/addresses.h"

namespace quarx::plugin {
namespace {

constexpr int kFatalStatus = 255;

void CheckIndexName(std::string_view name) {
  if (name.empty()) throw Error("index name must be specified");
  if (!IsPlainName(name)) throw Error("invalid index name {}", Quote(name));
}

// Another command that began at the same time may have cloned it meanwhile.
void AddDefaultIndex(const Paths& paths, const std::string& name, const util::Address& address) {
  try {
    util::EnsureCloned(address.Get(), paths.IndexPath(name));
  } catch (const Error& error) {
    throw Error("failed to download {} index{}", name, error);
  }
}

void PrepareHome(const Paths& paths) {
  for (const std::string& folder : {paths.BasePath(), paths.BinPath(), paths.InstallPath(), paths.IndexBase(),
                                    paths.InstallReceiptsPath()}) {
    MakeDirectories(folder, 0777);
  }
  // A clone that an older version left cut off is no index; the commands that read it clone it again.
  const std::vector<Index> indexes = ListIndexes(paths);
  if (std::ranges::any_of(
          indexes, [&](const Index& index) { return util::IsGitCloned(paths.IndexPath(index.name)); })) {
    return;
  }
  log::V(1, "no index found, downloading default index");
  AddDefaultIndex(paths, kDefaultIndexName, util::kIndexRepoUrl);
  AddDefaultIndex(paths, "krew", util::kKrewIndexUrl);
}

}  // namespace

void InitPlugin() {
  try {
    PrepareHome(GetQuarxPluginPath());
  } catch (const Error& error) {
    log::At(log::Severity::kFatal, "{}", error);
    throw SilentExitError(kFatalStatus);
  }
}

std::vector<Index> ListIndexes(const Paths& paths) {
  return util::ListClones(paths.IndexBase(), [](const std::string& folder) {
    return WithContext("failed to list the remote URL for index " + BaseName(folder),
                       [&] { return util::GitGetRemoteURL(folder); });
  });
}

void CompleteIndexes(const Paths& paths, const Strings& names) {
  for (const std::string& failure : util::CompleteCutOffClones(paths.IndexBase(), names)) {
    log::Warning("{}", failure);
  }
}

Plugin LoadIndexedPlugin(const Paths& paths, const PluginReference& reference) {
  CompleteIndexes(paths, {reference.index});
  return LoadPluginByName(paths.IndexPluginsPath(reference.index), reference.name);
}

void AddIndex(const Paths& paths, const std::string& name, const std::string& url) {
  CheckIndexName(name);
  const std::string folder = paths.IndexPath(name);
  if (util::IsTaken(folder)) throw Error("index {} already exists", Quote(name));
  util::EnsureCloned(url, folder);
}

void DeleteIndex(const Paths& paths, const std::string& name) {
  CheckIndexName(name);
  const std::string folder = paths.IndexPath(name);
  if (!FileExists(folder)) throw SystemError("stat " + folder, ENOENT);
  RemoveAll(folder);
}

PluginReference CanonicalPluginName(std::string_view reference) {
  const auto [index, name] = Cut(reference, "/").value_or(std::pair(kDefaultIndexName, reference));
  CheckIndexName(index);
  return {std::string(index), std::string(name)};
}

}  // namespace quarx::plugin
