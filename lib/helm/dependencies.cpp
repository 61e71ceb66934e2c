/*
 * Prepares the tree of sub-charts in place, in two passes once its size is known to be bounded.
 * The first goes from the top down: it gives sub-charts their aliases and drops the disabled ones.
 * The second goes from the leaves up and copies imported values into each chart's defaults. Both
 * read the declarations, whose names the first pass has already replaced by aliases. The check for
 * missing sub-charts stands apart and changes nothing.
 */
#include "lib/helm/dependencies.h"

#include <algorithm>
#include <set>

#include "lib/base/error.h"
#include "lib/base/format.h"
#include "lib/base/semver.h"
#include "lib/helm/values.h"

namespace quarx::helm {
namespace {

// Aliases multiply at every level of nesting, so a small chart could ask for any number of copies.
constexpr size_t kMaxCharts = 5000;

// A version or range that does not parse satisfies nothing, so such a sub-chart is treated as
// undeclared.
bool Satisfies(const Chart& chart, const Dependency& dependency) {
  if (chart.name() != dependency.name) return false;
  const std::optional<SemVer> version = SemVer::TryParse(chart.metadata.version);
  const std::optional<VersionConstraint> wanted = VersionConstraint::TryParse(dependency.version);
  return version && wanted && wanted->Admits(*version);
}

// How many charts there are once every alias has its copy, or a little more than kMaxCharts.
size_t CountCharts(const Chart& chart) {
  size_t count = 1;
  for (const Chart& subchart : chart.subcharts) {
    // Counts by name alone, and at least once, since undeclared sub-charts are kept too. A
    // sub-chart declared three times with two leaves below it adds 3 * (1 + 2) = 9.
    const auto uses = std::ranges::count(chart.metadata.dependencies, subchart.name(), &Dependency::name);
    count += std::max<size_t>(static_cast<size_t>(uses), 1) * CountCharts(subchart);
  }
  // Capping at every level keeps the products above it small, and 5001 is still over the limit.
  return std::min(count, kMaxCharts + 1);
}

// The sub-charts that nothing declares come first; then one for each declaration, under its alias.
void ApplyAliases(Chart& chart) {
  std::vector<Dependency>& declared = chart.metadata.dependencies;
  std::vector<Chart> found;
  // The list is taken out first because the loop refills chart.subcharts while it walks the old
  // one.
  for (Chart& subchart : std::exchange(chart.subcharts, {})) {
    const bool is_declared = std::ranges::any_of(declared, std::bind_front(Satisfies, std::cref(subchart)));
    (is_declared ? found : chart.subcharts).push_back(std::move(subchart));
  }
  for (auto dependency = declared.begin(); dependency != declared.end(); ++dependency) {
    const auto match =
        std::ranges::find_if(found, [&](const Chart& sub) { return Satisfies(sub, *dependency); });
    // Only after the search, which compares the original name. Later declarations still have
    // theirs when the next check looks at them.
    if (!dependency->alias.empty()) dependency->name = dependency->alias;
    if (match == found.end()) continue;
    // A later declaration may need the same chart, so this one takes a copy and the last one takes
    // the original. With db declared as "a" and then "b", "a" is the copy.
    if (std::any_of(dependency + 1, declared.end(), std::bind_front(Satisfies, std::cref(*match)))) {
      chart.subcharts.push_back(*match);
    } else {
      chart.subcharts.push_back(std::move(*match));
      found.erase(match);
    }
    chart.subcharts.back().metadata.name = dependency->name;
  }
}

const Value& AtPath(const Value& values, std::string_view path) {
  return data::Get(values, Split(path, "."));
}

// A condition decides before the tags do. One tag that is on is enough.
bool IsEnabled(const Dependency& dependency, const Value& values, const std::string& prefix) {
  // The first path that holds a boolean decides; others are passed over. Below the sub-chart db,
  // the condition "cache.enabled" is read at "db.cache.enabled".
  for (const std::string& condition : Split(Trim(dependency.condition), ",")) {
    const Value& flag = AtPath(values, prefix + condition);
    if (!condition.empty() && flag.is_bool()) return flag.get_bool();
  }
  // Without a boolean tag the dependency stays on. Tags are read from the top chart's values,
  // without the prefix.
  bool enabled = true;
  for (const std::string& tag : dependency.tags) {
    const Value& flag = data::Get(values, {"tags", tag});
    if (!flag.is_bool()) continue;
    if (flag.get_bool()) return true;
    enabled = false;
  }
  return enabled;
}

// `values` are those of the top chart, and `prefix` leads from there to this chart's.
void DropDisabled(Chart& chart, const Object& values, const std::string& prefix) {
  std::vector<Dependency>& declared = chart.metadata.dependencies;
  if (declared.empty()) return;
  // Must come first: the values and the set of disabled names below go by alias.
  ApplyAliases(chart);

  const Value coalesced = CoalesceValues(chart, values);
  std::set<std::string> disabled;
  for (Dependency& dependency : declared) {
    dependency.enabled = IsEnabled(dependency, coalesced, prefix);
    if (!dependency.enabled) disabled.insert(dependency.name);
  }
  std::erase_if(declared, [&](const Dependency& dependency) { return !dependency.enabled; });
  // Goes by name, so one alias of a chart can be dropped while another stays.
  std::erase_if(chart.subcharts, [&](const Chart& subchart) { return disabled.contains(subchart.name()); });

  for (Chart& subchart : chart.subcharts) {
    DropDisabled(subchart, coalesced.get_object(), prefix + subchart.name() + ".");
  }
}

// Rewrites the name of an export to the long form, as templates and stored releases show it.
void Import(Value& import, const Dependency& dependency, const Value& values, Object& imported) {
  if (import.is_string()) import = Object{{"child", "exports." + data::GetString(import)}, { "parent", "." }};
  if (!data::Get(import, {"child"}).is_string() || !data::Get(import, {"parent"}).is_string()) {
    throw Error("an entry of the import-values of {} needs the texts child and parent",
                Quote(dependency.name));
  }
  // For the dependency db and the child "exports.data" this reads "db.exports.data". If no table
  // is there, the import is skipped without an error.
  const Value& table = AtPath(values, dependency.name + "." + data::GetString(import, {"child"}));
  if (!table.is_object()) return;

  const std::string parent = data::GetString(import, {"parent"});
  // A parent of "." places the table at the root; "net.dns" nests it under net and then dns.
  const Strings path = parent == "." ? Strings() : Split(parent, ".");
  if (path.size() > kMaxValuePathLength) throw Error("the import path {} is too deep", Quote(parent));
  Value placed;
  data::Set(placed, path, table);
  CoalesceTables(imported, placed.get_object(), Nulls::kKeep);
}

// A chart's own defaults win over what it imports.
void ImportValues(Chart& chart) {
  // Sub-charts go first, so what they import is in their defaults when this chart merges them, and
  // can travel further up.
  std::ranges::for_each(chart.subcharts, ImportValues);
  if (chart.metadata.dependencies.empty()) return;

  Value values = MergeValues(chart, {});
  Object imported;
  for (Dependency& dependency : chart.metadata.dependencies) {
    for (Value& import : dependency.importValues) Import(import, dependency, values, imported);
  }
  // Moved only after the loop, since each import reads from these values.
  chart.values = std::move(values.get_object());
  CoalesceTables(chart.values, imported, Nulls::kKeep);
}

}  // namespace

// Compares names only, not versions, and gathers all the missing ones into a single error.
void CheckDependencies(const Chart& chart) {
  Strings missing;
  for (const Dependency& dependency : chart.metadata.dependencies) {
    if (std::ranges::count(chart.subcharts, dependency.name, &Chart::name) == 0) {
      missing.push_back(dependency.name);
    }
  }
  if (!missing.empty()) {
    throw Error("found in Chart.yaml, but missing in charts/ directory: {}", Join(missing, ", "));
  }
}

void ProcessDependencies(Chart& chart, const Object& values) {
  // Has to precede DropDisabled, which makes the copies.
  if (CountCharts(chart) > kMaxCharts) {
    throw Error("{} has more than {} sub-charts", chart.name(), kMaxCharts);
  }
  DropDisabled(chart, values, "");
  ImportValues(chart);
}

}  // namespace quarx::helm
