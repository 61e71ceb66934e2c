// The chart of a cluster type: its schemas, its values and what it renders. Nothing here talks to a cluster.
#pragma once

#include <string>
#include <string_view>

#include "lib/helm/chart.h"

namespace quarx::cluster {

struct ChartInfo {
  helm::Chart chart;
  // values.schema.json of the chart and of its first sub-chart; null when there is none. A chart without a
  // schema of its own has neither.
  Value schema;
  Value sub_schema;
  // The key of that sub-chart's values: its alias, or else its name.
  std::string sub_chart_name;
};

ChartInfo BuildChartInfo(helm::Chart chart);

// Checks the values, as the flags give them, against both schemas. A property that they leave out, as one
// without a flag, is checked with the chart's own value: that of its values.yaml, else the schema's default.
// For the sub-chart's schema, the parent's values for the sub-chart come before the sub-chart's values.yaml.
void ValidateValues(const ChartInfo& info, const Object& values);

// Moves the values that the sub-chart's schema names under the sub-chart's key. A property that neither they
// nor the chart's values give takes the schema's default; the chart's values themselves Helm adds.
Object BuildHelmValues(const ChartInfo& info, Object values);

struct ReleaseTarget {
  std::string namespace_;
  std::string name;
  std::string kubernetes_version;
};

// The documents that an install would apply, in that order.
Strings GetManifests(helm::Chart chart, const ReleaseTarget& target, const Object& helm_values);

}  // namespace quarx::cluster
