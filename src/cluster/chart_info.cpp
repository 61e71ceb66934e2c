/*
 * Reads the schemas of a chart, completes given values with those that the chart and its schemas
 * supply, and uses the result to validate or to render. BuildChartInfo comes first, since the
 * other steps take the schemas and the sub-chart's key from it. ValidateValues checks completed
 * copies and throws on failure, while BuildHelmValues returns the object that GetManifests hands
 * to the renderer. Both complete the values through AddMissingValues and differ in the Fill they
 * pass.
 */
#include "src/cluster/chart_info.h"

#include <utility>
#include <vector>

#include "lib/base/error.h"
#include "lib/data/schema.h"
#include "lib/helm/render.h"
#include "lib/helm/values.h"

namespace quarx::cluster {
namespace {

// A blank file gives no schema, and so no flags, though the render refuses it as Helm does.
Value ParseSchema(const std::optional<std::string>& text) {
  if (!text || helm::IsBlankSchema(*text)) return nullptr;
  Value schema = helm::ParseSchema(*text);
  if (!schema.is_object()) throw Error("expected an object, found {}", data::TypeName(schema));
  return schema;
}

void BuildClusterSchema(ChartInfo& info) {
  info.schema = ParseSchema(info.chart.schema);
  if (info.chart.subcharts.empty()) return;

  const helm::Chart& subchart = info.chart.subcharts.front();
  info.sub_schema = ParseSchema(subchart.schema);
  info.sub_chart_name = subchart.name();
  for (const helm::Dependency& dependency : info.chart.metadata.dependencies) {
    // Helm keeps a sub-chart's values under its alias: a dependency "postgres" with the alias
    // "store" is configured under "store".
    if (dependency.name == subchart.name() && !dependency.alias.empty()) {
      info.sub_chart_name = dependency.alias;
    }
  }
}

// Collects the violations into one error, a line for each, so that a single run shows them
// together. A null schema accepts everything.
void Validate(const Value& schema, const Value& values) {
  if (schema.is_null()) return;
  std::string failures;
  for (const data::Violation& violation : data::Schema(schema, data::Dialect::kOpenApi).Validate(values)) {
    failures += "\n" + ReplaceAll(violation.message, " in body", "");
  }
  if (!failures.empty()) throw Error("validation failure list:{}", failures);
}

// The first that is set.
const Value* FindIn(const std::vector<Value>& sources, const Strings& path) {
  for (const Value& source : sources) {
    // A null counts as not set, so the search goes on to the next source. The result points into
    // `sources` and must not outlive it.
    const Value* found = data::Find(source, path);
    if (found != nullptr && !found->is_null()) return found;
  }
  return nullptr;
}

// With 3 in the chart's values and a schema default of 1, the first puts 3 into the values, and
// the second puts nothing, as Helm will add the 3. With no chart value both put 1.
enum class Fill { kChartValueOrDefault, kDefaultWhereTheChartHasNone };

// For each leaf of the schema that the values leave out: the first of the chart's own values for it, else the
// schema's default; or, as Helm takes the chart's own values itself, only the default where they have none.
void AddMissingValues(const Value& schema, const std::vector<Value>& chart_values, Fill fill, Strings& path,
                      Value& values) {
  for (const auto* property : data::SortedEntries(data::GetObject(schema, {"properties"}))) {
    // One path is shared by the whole recursion, so each push needs the pop at the end of the
    // loop, or the siblings that follow would be looked up too deep.
    path.emplace_back(property->key());
    const Value* given = data::Find(values, path);
    if (data::Find(property->value(), {"properties"}) != nullptr) {
      // Where the values hold something other than an object, they are left as they are and
      // nothing is set beneath them.
      if (given == nullptr || given->is_object()) {
        AddMissingValues(property->value(), chart_values, fill, path, values);
      }
    } else if (given == nullptr) {
      const Value* chart_value = FindIn(chart_values, path);
      const Value* preset = data::Find(property->value(), {"default"});
      if (chart_value != nullptr && fill == Fill::kChartValueOrDefault) {
        data::Set(values, path, *chart_value);
      } else if (chart_value == nullptr && preset != nullptr) {
        data::Set(values, path, *preset);
      }
    }
    path.pop_back();
  }
}

// The sub-chart takes the parent's values for it before its own.
std::vector<Value> SubChartValues(const ChartInfo& info) {
  if (info.chart.subcharts.empty()) return {};
  return {data::Get(Value(info.chart.values), {info.sub_chart_name}), info.chart.subcharts.front().values};
}

// Works on its own copy unless the caller moves, which lets ValidateValues complete the same
// values once for each schema.
Object WithMissingValues(const Value& schema, const std::vector<Value>& chart_values, Fill fill,
                         Object values) {
  Value all = std::move(values);
  Strings path;
  AddMissingValues(schema, chart_values, fill, path, all);
  return std::move(all.get_object());
}

}  // namespace

ChartInfo BuildChartInfo(helm::Chart chart) {
  ChartInfo info{.chart = std::move(chart)};
  // Returns before the sub-chart is looked at, so sub_chart_name stays empty as well.
  if (!info.chart.schema || helm::IsBlankSchema(*info.chart.schema)) return info;
  WithContext("failed to build schema for engine " + info.chart.name(), [&] { BuildClusterSchema(info); });
  return info;
}

// Expects the flat values, before BuildHelmValues has moved any of them: the sub-chart's schema
// looks for its properties at the top level.
void ValidateValues(const ChartInfo& info, const Object& values) {
  constexpr Fill kFill = Fill::kChartValueOrDefault;
  Validate(info.schema, WithMissingValues(info.schema, {info.chart.values}, kFill, values));
  Validate(info.sub_schema, WithMissingValues(info.sub_schema, SubChartValues(info), kFill, values));
}

Object BuildHelmValues(const ChartInfo& info, Object values) {
  constexpr Fill kFill = Fill::kDefaultWhereTheChartHasNone;
  if (info.sub_schema.is_null()) {
    return WithMissingValues(info.schema, {info.chart.values}, kFill, std::move(values));
  }
  const Object& sub_properties = data::GetObject(info.sub_schema, {"properties"});

  // The chart's own schema may describe values of the sub-chart too, and those stay.
  Object sub_values;
  // Read before the loop below, which moves the entries out of `values`.
  if (const Value* described = values.if_contains(info.sub_chart_name)) {
    sub_values = data::GetObject(*described);
  }
  Object arranged;
  // With the key "store" and a sub-chart schema that names "version", {version: 16, replicas: 2}
  // becomes {replicas: 2, store: {version: 16}}. A moved value replaces one of the same name that
  // already stood under the key.
  for (auto& entry : values) {
    (sub_properties.contains(entry.key()) ? sub_values : arranged)[entry.key()] = std::move(entry.value());
  }
  // Replaces what the loop may have carried over under this key, whose content is already in
  // sub_values.
  arranged[info.sub_chart_name] =
      WithMissingValues(info.sub_schema, SubChartValues(info), kFill, std::move(sub_values));
  // Comes last, because the chart's schema may describe the sub-chart's values too, and would set
  // its own defaults for any that were not yet in place.
  return WithMissingValues(info.schema, {info.chart.values}, kFill, std::move(arranged));
}

Strings GetManifests(helm::Chart chart, const ReleaseTarget& target, const Object& helm_values) {
  helm::RenderOptions options{.release = {.name = target.name, .namespace_ = target.namespace_}};
  // Templates can render differently by Kubernetes version, so the renderer is told the target's.
  options.capabilities.kube_version = helm::ParseKubeVersion(target.kubernetes_version);
  return helm::SplitManifests(helm::Render(chart, helm_values, options).manifest);
}

}  // namespace quarx::cluster
