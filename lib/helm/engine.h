#pragma once

#include "lib/helm/render.h"

namespace quarx::helm {

// Runs the templates of a chart and of its sub-charts on coalesced values. Gives the text of each by its
// path, "app/charts/db/templates/service.yaml"; files whose names begin with "_" only lend their definitions.
StringMap RenderTemplates(const Chart& chart, const Object& values, const RenderOptions& options);

}  // namespace quarx::helm
