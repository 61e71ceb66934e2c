#include "src/cluster/chart_info.h"

#include "lib/base/error.h"
#include "lib/data/json.h"
#include "lib/data/schema.h"
#include "lib/helm/render.h"

namespace quarx::cluster {
namespace {

Value ParseSchema(std::string_view text) {
  if (text.empty()) return nullptr;
  Value schema = data::ParseJson(text);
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
    if (dependency.name == subchart.name() && !dependency.alias.empty()) {
      info.sub_chart_name = dependency.alias;
    }
  }
}

void Validate(const Value& schema, const Value& values) {
  if (schema.is_null()) return;
  std::string failures;
  for (const data::Violation& violation : data::Schema(schema, data::Dialect::kOpenApi).Validate(values)) {
    failures += "\n" + ReplaceAll(violation.message, " in body", "");
  }
  if (!failures.empty()) throw Error("validation failure list:{}", failures);
}

}  // namespace

ChartInfo BuildChartInfo(helm::Chart chart) {
  ChartInfo info{.chart = std::move(chart)};
  if (info.chart.schema.empty()) return info;
  WithContext("failed to build schema for engine " + info.chart.name(), [&] { BuildClusterSchema(info); });
  return info;
}

void ValidateValues(const ChartInfo& info, const Object& values) {
  Validate(info.schema, values);
  Validate(info.sub_schema, values);
}

Object BuildHelmValues(const ChartInfo& info, Object values) {
  if (info.sub_schema.is_null()) return values;
  const Object& sub_properties = data::GetObject(info.sub_schema, {"properties"});

  // The chart's own schema may describe values of the sub-chart too, and those stay.
  Object sub_values;
  if (const Value* described = values.if_contains(info.sub_chart_name)) {
    sub_values = data::GetObject(*described);
  }
  Object arranged;
  for (auto& entry : values) {
    (sub_properties.contains(entry.key()) ? sub_values : arranged)[entry.key()] = std::move(entry.value());
  }
  arranged[info.sub_chart_name] = std::move(sub_values);
  return arranged;
}

Strings GetManifests(helm::Chart chart, const ReleaseTarget& target, const Object& helm_values) {
  helm::RenderOptions options{.release = {.name = target.name, .namespace_ = target.namespace_}};
  options.capabilities.kube_version = helm::ParseKubeVersion(target.kubernetes_version);
  return helm::SplitManifests(helm::Render(chart, helm_values, options).manifest);
}

}  // namespace quarx::cluster
