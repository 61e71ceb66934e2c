// The built-in objects of chart templates. They carry the type names that they have in Helm, since charts can
// ask for those.
#pragma once

#include "lib/helm/render.h"
#include "lib/tmpl/datum.h"

namespace quarx::helm {

// A map as .Values, .Template and the top scope are typed: with the methods AsMap, Table, PathValue and YAML.
tmpl::Datum AsValues(const tmpl::Datum& dict);

enum class ChartPlace { kRoot, kSubchart };

tmpl::Datum ChartObject(const Metadata& metadata, ChartPlace place);
tmpl::Datum ReleaseObject(const ReleaseInfo& release);
tmpl::Datum CapabilitiesObject(const Capabilities& capabilities);

}  // namespace quarx::helm
