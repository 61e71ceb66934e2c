// From a chart and the user's values to the manifest of a release. Nothing here talks to a cluster.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/helm/capabilities.h"
#include "lib/helm/chart.h"
#include "lib/helm/manifest.h"

namespace quarx::helm {

enum class Operation { kInstall, kUpgrade };

// What templates see as .Release.
struct ReleaseInfo {
  std::string name;
  std::string namespace_ = "default";
  int revision = 1;
  Operation operation = Operation::kInstall;
};

// Serves the template function `lookup`: the object, or the list of them when `name` is empty; {} when there
// is no such object.
using Lookup = std::function<Object(const std::string& api_version, const std::string& kind,
                                    const std::string& namespace_, const std::string& name)>;

struct RenderOptions {
  ReleaseInfo release;
  Capabilities capabilities = DefaultCapabilities();
  // Without one, `lookup` finds nothing.
  Lookup lookup;
  bool skip_schema_validation = false;
  // Puts the files of crds/ at the head of the manifest.
  bool include_crds = false;
};

struct Rendered {
  // The documents that are not hooks, in install order, each as AppendDocument writes it.
  std::string manifest;
  std::vector<Hook> hooks;
  // The NOTES.txt of the top chart.
  std::string notes;
};

// Throws unless Helm accepts `name` for a release.
void ValidateReleaseName(std::string_view name);

// All that an install does before it applies anything: checks the release name, processes the dependencies
// (which changes `chart`), then renders as RenderProcessed does.
Rendered Render(Chart& chart, const Object& user_values, const RenderOptions& options);

// For a chart that ProcessDependencies has seen: PrepareValues, then RenderPrepared.
Rendered RenderProcessed(const Chart& chart, const Object& user_values, const RenderOptions& options);

// Coalesces the user's values with the chart's and, unless told not to, checks them against the schemas.
Object PrepareValues(const Chart& chart, const Object& user_values, const RenderOptions& options);

// Checks kubeVersion, runs the templates on prepared values and sorts their documents.
Rendered RenderPrepared(const Chart& chart, const Object& values, const RenderOptions& options);

// What `helm template` prints: the manifest, then the hooks.
std::string FormatRendered(Rendered rendered);

}  // namespace quarx::helm
