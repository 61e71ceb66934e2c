/*
 * Turns a decoded chart record into checked metadata and finds the custom resource definition
 * files of a chart tree. DecodeMetadata notes which list entries are null before the lenient
 * decoding consumes the value, and Validate later turns those notes into errors. Validate cleans
 * the texts in place first, then checks identity, maintainers and dependencies in that order,
 * stopping at the first fault. CrdFiles is independent of this and walks the sub-charts depth
 * first.
 */
#include "lib/helm/chart.h"

#include <algorithm>
#include <functional>
#include <set>

#include "lib/base/error.h"
#include "lib/base/format.h"
#include "lib/base/runes.h"
#include "lib/base/semver.h"
#include "lib/base/utf8.h"
#include "lib/data/record_fields.h"
#include "lib/helm/lenient.h"

namespace quarx::helm {
namespace {

// White space is replaced before unprintable runes are dropped, so a rune that counts as both
// leaves a space behind and does not glue its neighbours together.
void Sanitize(std::string& text) {
  std::u32string runes = ToRunes(text);
  std::ranges::replace_if(runes, IsSpaceRune, U' ');
  std::erase_if(runes, std::not_fn(IsPrintable));
  text = FromRunes(runes);
}

template <class... Texts>
void SanitizeAll(Texts&... texts) {
  (Sanitize(texts), ...);
}

void ValidateIdentity(const Metadata& chart, DotNames dot_names) {
  if (chart.apiVersion.empty()) throw Error("chart.metadata.apiVersion is required");
  if (chart.name.empty()) throw Error("chart.metadata.name is required");
  // Helm refuses a name that is not the last element of itself as a path, which "/" is.
  const bool paths = chart.name == "." || chart.name == ".." || chart.name == "/";
  // A slash within a longer name, as in "a/b", is refused in both modes. The three path names are
  // refused only under kRefuse, so "/" alone passes with kAllow.
  if ((Contains(chart.name, "/") && chart.name != "/") || (paths && dot_names == DotNames::kRefuse)) {
    throw Error("chart.metadata.name {} is invalid", Quote(chart.name));
  }
  if (chart.version.empty()) throw Error("chart.metadata.version is required");
  if (!SemVer::TryParse(chart.version)) {
    throw Error("chart.metadata.version {} is invalid", Quote(chart.version));
  }
  if (!chart.type.empty() && chart.type != "application" && chart.type != "library") {
    throw Error("chart.metadata.type must be application or library");
  }
}

// The set holds views into the dependencies' own strings. That works because each text is
// sanitized before its view is inserted and the vector is not resized meanwhile.
void ValidateDependencies(std::vector<Dependency>& dependencies, std::optional<size_t> null_dependency) {
  std::set<std::string_view> names;
  for (size_t i = 0; i < dependencies.size(); ++i) {
    // Checked inside the loop so that faults come in list order: with a null at index 2, a bad
    // alias at index 0 is reported first. Without a null the optional is empty and equals no
    // index.
    if (i == null_dependency) throw Error("dependencies must not contain empty or null nodes");
    Dependency& dependency = dependencies[i];
    SanitizeAll(dependency.name, dependency.version, dependency.repository, dependency.condition);
    std::ranges::for_each(dependency.tags, Sanitize);
    if (!std::ranges::all_of(dependency.alias, [](char c) { return IsAlnum(c) || c == '_' || c == '-'; })) {
      throw Error("dependency {} has disallowed characters in the alias", Quote(dependency.name));
    }
    // The alias replaces the name for uniqueness. Two entries named "db" pass if one has the alias
    // "db2", while "web" with the alias "db" clashes with a plain "db".
    const std::string& name = dependency.alias.empty() ? dependency.name : dependency.alias;
    if (!names.insert(name).second) {
      throw Error("more than one dependency with name or alias {}", Quote(name));
    }
  }
}

// The folder must match in case but the extension need not: "crds/A.YAML" counts, "CRDS/a.yaml"
// does not.
bool IsCrdFile(const File& file) {
  if (!file.name.starts_with("crds/")) return false;
  const std::string name = ToLower(file.name);
  return name.ends_with(".yaml") || name.ends_with(".yml") || name.ends_with(".json");
}

void CollectCrdFiles(const Chart& chart, const std::string& path, std::vector<CrdFile>& found) {
  for (const File& file : chart.files) {
    // The entry points at the file inside the chart, so the chart must outlive the result and its
    // file lists must not be changed meanwhile.
    if (IsCrdFile(file)) found.push_back({.path = path + "/" + file.name, .file = &file});
  }
  for (const Chart& subchart : chart.subcharts) {
    CollectCrdFiles(subchart, path + "/charts/" + subchart.name(), found);
  }
}

}  // namespace

FIELDS(Maintainer, NOT_EMPTY(name), NOT_EMPTY(email), NOT_EMPTY(url))

FIELDS(Dependency, ALWAYS(name), NOT_EMPTY(version), ALWAYS(repository), NOT_EMPTY(condition),
       NOT_EMPTY(tags), NOT_EMPTY(enabled), NOT_EMPTY_AS(importValues, "import-values"), NOT_EMPTY(alias))

FIELDS(Metadata, NOT_EMPTY(name), NOT_EMPTY(home), NOT_EMPTY(sources), NOT_EMPTY(version),
       NOT_EMPTY(description), NOT_EMPTY(keywords), NOT_EMPTY(maintainers), NOT_EMPTY(icon),
       NOT_EMPTY(apiVersion), NOT_EMPTY(condition), NOT_EMPTY(tags), NOT_EMPTY(appVersion),
       NOT_EMPTY(deprecated), NOT_EMPTY(annotations), NOT_EMPTY(kubeVersion), NOT_EMPTY(dependencies),
       NOT_EMPTY(type))

Metadata DecodeMetadata(Value value) {
  const auto is_null = [](const Value& item) { return item.is_null(); };
  // Both arrays are examined before the value is moved into the decoder; neither may be used after
  // that.
  const Array& maintainers = data::GetArray(value, {"maintainers"});
  const Array& dependencies = data::GetArray(value, {"dependencies"});
  const bool null_maintainer = std::ranges::any_of(maintainers, is_null);
  std::optional<size_t> null_dependency;
  if (const auto found = std::ranges::find_if(dependencies, is_null); found != dependencies.end()) {
    null_dependency = static_cast<size_t>(found - dependencies.begin());
  }
  Metadata metadata = DecodeLeniently<Metadata>(std::move(value));
  metadata.null_maintainer = null_maintainer;
  metadata.null_dependency = null_dependency;
  return metadata;
}

// Cleaning comes first, so a name of nothing but unprintable characters becomes empty and fails as
// missing. The chart's version, apiVersion and type are not cleaned and are checked as they stand.
// The cleaned texts stay in the record even when this throws.
void Validate(Metadata& metadata, DotNames dot_names) {
  SanitizeAll(metadata.name, metadata.description, metadata.home, metadata.icon, metadata.condition,
              metadata.tags, metadata.appVersion, metadata.kubeVersion);
  std::ranges::for_each(metadata.sources, Sanitize);
  std::ranges::for_each(metadata.keywords, Sanitize);
  for (Maintainer& maintainer : metadata.maintainers) {
    SanitizeAll(maintainer.name, maintainer.email, maintainer.url);
  }
  try {
    ValidateIdentity(metadata, dot_names);
    if (metadata.null_maintainer) throw Error("maintainers must not contain empty or null nodes");
    ValidateDependencies(metadata.dependencies, metadata.null_dependency);
  } catch (const Error& error) {
    throw error.Wrap("validation");
  }
}

bool Chart::IsLibrary() const { return EqualFold(metadata.type, "library"); }

std::vector<CrdFile> CrdFiles(const Chart& chart) {
  std::vector<CrdFile> found;
  CollectCrdFiles(chart, chart.name(), found);
  return found;
}

}  // namespace quarx::helm
