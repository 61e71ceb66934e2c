/*
 * Turns the text of an index.yaml into an Index, which keeps the parsed document whole and decodes
 * entries only when a chart is asked for. Versions and Skipped both end in Load, which sorts the
 * usable entries and words a warning for each of the others. Find lets PickVersion choose among
 * the versions that are left, and Warn prints what Skipped gathers. DownloadIndex writes the cache
 * file that LoadCached reads.
 */
#include "lib/helm/index.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/semver.h"
#include "lib/data/record_fields.h"
#include "lib/data/yaml.h"
#include "lib/helm/chart.h"
#include "lib/helm/fetch.h"
#include "lib/helm/lenient.h"

namespace quarx::helm {
namespace {

// The check covers the joined name and comes before the path is built, so a repository name that
// is not plain never becomes a path.
std::string CachePath(const Settings& settings, std::string_view repository_name, std::string_view file) {
  const std::string name = fmt::format("{}-{}", repository_name, file);
  if (!IsPlainName(name)) throw Error("{} is not a valid repository name", Quote(repository_name));
  return JoinPath(settings.repository_cache, name);
}

// JSON goes first and its error is dropped, so text that is neither is reported by the YAML
// parser.
Value ParseJsonOrYaml(std::string_view text) {
  try {
    return data::ParseJson(text);
  } catch (const Error&) {
    return data::ParseYaml(text);
  }
}

// Why Helm would not load an entry of this metadata, if it would not.
std::optional<std::string> Invalidity(Metadata metadata) {
  // The default goes into the by-value copy only, so an entry without an apiVersion is checked as
  // v1 but stays unchanged.
  if (metadata.apiVersion.empty()) metadata.apiVersion = "v1";
  try {
    Validate(metadata, DotNames::kAllow);
  } catch (const Error& error) {
    // The prefix below has to match the wording of Validate's error, or these entries would be
    // skipped.
    std::string reason = fmt::format("{}", error);
    // Repositories that drop the aliases of dependencies make such entries, and Helm takes them.
    if (!reason.starts_with("validation: more than one dependency with name or alias")) return reason;
  }
  return std::nullopt;
}

}  // namespace

FIELDS(ChartVersion, ALWAYS(version), ALWAYS(urls))

Index Index::Parse(std::string_view text, std::string source) {
  if (text.empty()) throw Error("empty index.yaml file");
  Value document = ParseJsonOrYaml(text);
  if (data::GetString(document, {"apiVersion"}).empty()) throw Error("no API version specified");
  const Value& entries = data::Get(document, {"entries"});
  // Null entries pass, so an index that lists no charts is still an index.
  if (!entries.is_null() && !entries.is_object()) throw Error("the entries of the index are not a map");
  return Index(std::move(document), std::move(source));
}

Index Index::LoadCached(const Settings& settings, std::string_view repository_name) {
  const std::string path = CachedIndexPath(settings, repository_name);
  const std::string text = ReadFile(path);
  return WithContext("error loading " + path, [&] { return Parse(text, path); });
}

Strings Index::ChartNames() const {
  Strings names = Keys(data::GetObject(document_, {"entries"}));
  std::ranges::sort(names);
  return names;
}

std::vector<ChartVersion> Index::Versions(std::string_view chart) const { return Load(chart, nullptr); }

Strings Index::Skipped() const {
  Strings skipped;
  // Load runs for its warnings alone here; the versions it returns are dropped.
  for (const std::string& chart : ChartNames()) Load(chart, &skipped);
  return skipped;
}

void Index::Warn(std::ostream& out) const {
  // A command that reads an index more than once, to check a version and then to fetch it, warns once.
  static std::mutex mutex;
  // The key is the whole joined list, so an index with one warning more prints all of its lines
  // again. Each line names the source, which keeps like warnings from different sources apart.
  static std::set<std::string> warned;
  // Held to the end, so that two threads neither print the same list twice nor mix their lines.
  const std::lock_guard lock(mutex);
  const Strings skipped = Skipped();
  if (skipped.empty() || !warned.insert(Join(skipped, "\n")).second) return;
  for (const std::string& warning : skipped) Print(out, "Warning: {}\n", warning);
}

std::vector<ChartVersion> Index::Load(std::string_view chart, Strings* skipped) const {
  // Equal keys keep the order in which they were put in, so of two entries with the same version
  // the earlier in the file comes first, and Find returns that one.
  std::multimap<SemVer, ChartVersion, std::greater<>> sorted;
  Strings warnings;
  const auto skip = [&](std::string_view entry, std::string_view reason) {
    warnings.push_back(fmt::format("skipping loading invalid entry for chart {}{} from {}: {}", Quote(chart),
                                   entry, source_, reason));
  };
  for (const Value& item : data::GetArray(document_, {"entries", chart})) {
    if (item.is_null()) {
      skip("", "empty entry");
      continue;
    }
    // An entry that cannot be decoded throws and ends the whole call, while one that decodes but
    // is not valid is only skipped.
    auto [entry, reason] = WithContext("invalid index entry for chart " + Quote(chart), [&] {
      return std::pair(DecodeLeniently<ChartVersion>(item), Invalidity(DecodeMetadata(item)));
    });
    if (reason) {
      skip(" " + Quote(entry.version), *reason);
    } else {
      sorted.emplace(SemVer::Parse(entry.version), std::move(entry));
    }
  }
  // Helm walks the entries from the last.
  if (skipped != nullptr) skipped->insert(skipped->end(), warnings.rbegin(), warnings.rend());
  std::vector<ChartVersion> versions;
  for (auto& [version, entry] : sorted) versions.push_back(std::move(entry));
  return versions;
}

ChartVersion Index::Find(std::string_view chart, std::string_view wanted) const {
  const std::vector<ChartVersion> entries = Versions(chart);
  // Also thrown for a chart that is listed but whose entries were all skipped.
  if (entries.empty()) throw Error("no chart name found");
  Strings versions;
  for (const ChartVersion& entry : entries) versions.push_back(entry.version);
  const std::optional<std::string> picked = PickVersion(versions, wanted);
  if (!picked) throw Error("no chart version found for {}-{}", chart, wanted);
  return *std::ranges::find(entries, *picked, &ChartVersion::version);
}

std::string CachedIndexPath(const Settings& settings, std::string_view repository_name) {
  return CachePath(settings, repository_name, "index.yaml");
}

void DownloadIndex(const Settings& settings, const Repository& repository) {
  const std::string text = Fetch(settings, ResolveInRepository(repository, "index.yaml"), repository);
  std::string names;
  // Parse throws before the first write, which is what keeps a broken download out of the cache.
  for (const std::string& name : Index::Parse(text).ChartNames()) names += name + "\n";
  MakeDirectories(settings.repository_cache);
  WriteFileAtomically(CachedIndexPath(settings, repository.name), text);
  WriteFileAtomically(CachePath(settings, repository.name, "charts.txt"), names);
}

std::optional<std::string> PickVersion(const Strings& versions, std::string_view wanted) {
  const VersionConstraint range = VersionConstraint::Parse(wanted.empty() ? "*" : wanted);
  std::optional<SemVer> newest;
  for (const std::string& text : versions) {
    std::optional<SemVer> version = SemVer::TryParse(text);
    if (!version) continue;
    // An exact match ends the search, even when a newer version in the range was found before it.
    if (text == wanted) return text;
    // An unset newest is less than any version, and the strict comparison keeps the earlier of two
    // equal ones. With 1.2.0, 1.4.0 and 2.0.0 and "^1.0.0" wanted, newest goes from 1.2.0 to
    // 1.4.0, and 2.0.0 is not admitted.
    if (range.Admits(*version) && version > newest) newest = std::move(version);
  }
  return newest ? std::optional(newest->original()) : std::nullopt;
}

}  // namespace quarx::helm
