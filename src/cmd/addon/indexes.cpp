#include "src/cmd/addon/indexes.h"

#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/log.h"
#include "lib/data/yaml.h"
#include "lib/helm/lenient.h"
#include "src/util/addresses.h"
#include "src/util/git.h"
#include "src/util/home.h"
#include "src/util/string_set.h"

namespace quarx::cmd::addon {
namespace {

// Well above what an API server would store.
constexpr size_t kMaxManifestSize = size_t{16} << 20;

void LogUndecodable(const std::string& path, const Error& error) {
  log::V(2, "unmarshal the yaml {} fail : {}", path, error);
}

// Null for a file that is no YAML.
Value ReadDocument(const std::string& path) {
  const std::string text = ReadFile(path, kMaxManifestSize);
  try {
    return data::ParseYaml(text);
  } catch (const Error& error) {
    LogUndecodable(path, error);
    return nullptr;
  }
}

// Manifests are written by hand: a number passes for a text, and a field of the wrong shape is left out.
Addon DecodeManifest(const std::string& path, Value document) {
  helm::FitToFields(document, Addon::Fields());
  try {
    return data::Decode<Addon>(document);
  } catch (const Error& error) {
    LogUndecodable(path, error);
    return data::Decode<Addon>(document, {.wrong_types = data::WrongTypes::kDrop});
  }
}

struct ManifestScan {
  std::string_view wanted_name;
  std::vector<Addon> found;

  // Links to folders are followed only where the scan begins, so it cannot run in circles.
  void Visit(const std::string& path, Links links) {
    try {
      if (Stat(path, links).kind == FileKind::kDirectory) {
        VisitFolder(path);
      } else if (ToLower(path).ends_with(".yaml") && IsRegularFile(path)) {
        VisitFile(path);
      }
    } catch (const Error& error) {
      log::V(2, "read the file {} fail : {}", path, error);
    }
  }

 private:
  void VisitFolder(const std::string& path) {
    if (BaseName(path).starts_with('.')) return;
    for (const std::string& entry : ListDirectory(path)) Visit(JoinPath(path, entry), Links::kDoNotFollow);
  }

  void VisitFile(const std::string& path) {
    Value document = ReadDocument(path);
    const std::string name = data::GetString(document, {"metadata", "name"});
    if (data::GetString(document, {"kind"}) != types::kAddons.kind || name.empty()) return;
    if (wanted_name.empty() || name == wanted_name) {
      found.push_back(DecodeManifest(path, std::move(document)));
    }
  }
};

}  // namespace

void AddDefaultIndex(std::ostream& out) {
  const std::string path =
      JoinPath(WithContext("can't get the index dir ", util::GetCliAddonDir), kDefaultIndexName);
  if (util::IsTaken(path)) return;
  util::EnsureCloned(util::kIndexRepoUrl.Get(), path);
  Print(out, "Default addon index \"{}\" has been added.\n", kDefaultIndexName);
}

std::vector<Addon> ReadManifests(const std::string& folder, std::string_view name) {
  ManifestScan scan{.wanted_name = name};
  // Absolute, lest "." count as a hidden folder.
  scan.Visit(AbsolutePath(folder), Links::kFollow);
  return std::move(scan.found);
}

namespace {

enum class Owner { kQuarx, kUser };

// A folder of the user's is only read; in quarx's own, the clones' settings are kept private and the clones
// that commands left unfinished are swept away, as every listing of them does.
std::vector<SearchResult> SearchFolder(std::string_view name, const std::string& folder, Owner owner) {
  std::vector<SearchResult> results;
  const auto clones = owner == Owner::kQuarx
                          ? util::ListClones(folder)
                          : util::ListClones(folder, util::ReadRemoteURL, util::Leftovers::kKeep);
  for (const util::Clone& index : clones) {
    for (Addon& addon : ReadManifests(JoinPath(folder, index.name), name)) {
      results.push_back({index.name, std::move(addon)});
    }
  }
  return results;
}

}  // namespace

std::vector<SearchResult> SearchAddon(std::string_view name, const std::string& folder) {
  return SearchFolder(name, folder, Owner::kUser);
}

std::vector<SearchResult> SearchIndexes(std::string_view name, std::ostream& err) {
  const std::string folder = util::GetCliAddonDir();
  for (const std::string& failure : util::CompleteCutOffClones(folder, util::ListCloneNames(folder))) {
    Print(err, "warning: {}\n", failure);
  }
  return SearchFolder(name, folder, Owner::kQuarx);
}

cli::Completions AddonNameCompletionFunc(const cli::CompletionRequest& request) {
  const std::string typed = ToLower(request.typed);
  util::StringSet names;
  for (const Addon& addon : ReadManifests(util::GetCliAddonDir())) {
    if (Contains(ToLower(addon.metadata.name), typed)) names.insert(addon.metadata.name);
  }
  return Strings(names.begin(), names.end());
}

}  // namespace quarx::cmd::addon
