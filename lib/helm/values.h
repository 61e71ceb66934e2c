// The values of a chart: the user's over the chart's defaults, with those of each sub-chart under its name.
//
// As in Helm, every number that comes from a YAML or JSON text is a double (so a template prints a million
// as 1e+06), and only those of --set are integers.
#pragma once

#include <string_view>

#include "lib/helm/chart.h"

namespace quarx::helm {

// The most keys in a path such as "a.b.c" under which a value is to be stored.
inline constexpr size_t kMaxValuePathLength = 31;

// Reads a values file. An empty one gives no values.
Object ParseValues(std::string_view yaml);

// Turns every integer in `value` into a double.
void FloatNumbers(Value& value);

// Lays `values` over the defaults of the chart and of its sub-charts, and hands "global" down to each of
// those. A null removes the default that it covers.
Object CoalesceValues(const Chart& chart, Object values);

// As CoalesceValues, but a null stays in the result.
Object MergeValues(const Chart& chart, Object values);

enum class Nulls { kRemove, kKeep };

// Fills in what `values` lacks from `defaults`, at every depth.
void CoalesceTables(Object& values, const Object& defaults, Nulls nulls);

// Throws unless the coalesced values satisfy the schema of the chart and of each of its sub-charts.
void ValidateValues(const Chart& chart, const Object& values);

// Whether the text of a values.schema.json holds no value at all: Helm refuses a chart with such a schema.
bool IsBlankSchema(std::string_view schema);

// The text of a values.schema.json read as Helm reads it: its first JSON value, whatever text follows that.
Value ParseSchema(std::string_view schema);

}  // namespace quarx::helm
