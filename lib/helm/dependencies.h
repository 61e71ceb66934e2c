#pragma once

#include "lib/helm/chart.h"

namespace quarx::helm {

// Throws when Chart.yaml declares a sub-chart that charts/ does not hold.
void CheckDependencies(const Chart& chart);

// Readies a chart for rendering with the user's values: gives sub-charts their aliases, drops those that a
// condition or tag switches off, and copies imported values into the defaults. Call it once, and before
// CoalesceValues.
void ProcessDependencies(Chart& chart, const Object& values);

}  // namespace quarx::helm
