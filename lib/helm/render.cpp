/*
 * Turns a chart and the user's values into manifests, hooks and notes. Render, RenderProcessed and
 * RenderPrepared enter the same path at successive points: the first checks the name and processes
 * dependencies, the next merges and validates values, and the last checks the cluster's version,
 * runs the templates and sorts their output. A caller that enters later must have done the earlier
 * steps itself. FormatRendered joins the result into one text.
 */
#include "lib/helm/render.h"

#include "lib/base/error.h"
#include "lib/base/format.h"
#include "lib/base/regex.h"
#include "lib/base/semver.h"
#include "lib/helm/dependencies.h"
#include "lib/helm/engine.h"
#include "lib/helm/values.h"

namespace quarx::helm {
namespace {

void CheckKubeVersion(const Metadata& metadata, const KubeVersion& cluster) {
  if (metadata.kubeVersion.empty()) return;
  const auto constraint = VersionConstraint::TryParse(metadata.kubeVersion);
  const auto version = SemVer::TryParse(cluster.version);
  // A constraint or cluster version that cannot be parsed is refused just like one that does not
  // fit.
  if (constraint && version && constraint->Admits(*version)) return;
  throw Error("chart requires kubeVersion: {} which is incompatible with Kubernetes {}", metadata.kubeVersion,
              cluster.version);
}

// Manifests with CRDs run to many megabytes, which a growing text would copy again and again.
std::string JoinDocuments(const std::vector<CrdFile>& crds, const std::vector<Manifest>& objects) {
  // Room for what is added around each text. Two objects of 1000 and 500 bytes reserve 2012. Too
  // low an estimate costs a copy, not correctness.
  constexpr size_t kHeadRoom = 256;
  size_t size = 0;
  for (const CrdFile& crd : crds) size += kHeadRoom + crd.file->data.size();
  for (const Manifest& object : objects) size += kHeadRoom + object.text.size();

  std::string manifest;
  manifest.reserve(size);
  for (const CrdFile& crd : crds) AppendDocument(manifest, crd.path, crd.file->data);
  for (const Manifest& object : objects) AppendDocument(manifest, object.path, object.text);
  return manifest;
}

}  // namespace

void ValidateReleaseName(std::string_view name) {
  // Kubernetes names hold 63 characters; charts need the rest for their suffixes.
  constexpr size_t kMaxLength = 53;
  // Admits "my-app.v2", but not "My_app" or "-app".
  constexpr std::string_view kPattern =
      R"(^[a-z0-9]([-a-z0-9]*[a-z0-9])?(\.[a-z0-9]([-a-z0-9]*[a-z0-9])?)*$)";
  if (name.empty()) throw Error("release name {}: no name provided", Quote(name));
  if (name.size() <= kMaxLength && Regex(kPattern).FullMatch(name)) return;
  throw Error(
      "release name {}: invalid release name, must match regex {} and the length must not be longer than {}",
      Quote(name), kPattern, kMaxLength);
}

Rendered Render(Chart& chart, const Object& user_values, const RenderOptions& options) {
  ValidateReleaseName(options.release.name);
  ProcessDependencies(chart, user_values);
  return RenderProcessed(chart, user_values, options);
}

Object PrepareValues(const Chart& chart, const Object& user_values, const RenderOptions& options) {
  Object values = CoalesceValues(chart, user_values);
  // Checks the merged values, so a chart's defaults can supply what the schema requires, and must
  // obey it too.
  if (!options.skip_schema_validation) ValidateValues(chart, values);
  return values;
}

Rendered RenderProcessed(const Chart& chart, const Object& user_values, const RenderOptions& options) {
  return RenderPrepared(chart, PrepareValues(chart, user_values, options), options);
}

Rendered RenderPrepared(const Chart& chart, const Object& values, const RenderOptions& options) {
  // Comes before the templates, so that an unsuitable cluster gives this error and not one from a
  // template.
  CheckKubeVersion(chart.metadata, options.capabilities.kube_version);

  StringMap texts = RenderTemplates(chart, values, options);
  // Only the top chart's notes are kept, and they must be taken before the next statement removes
  // the notes of all charts, which are not manifests.
  Rendered rendered{.notes = ValueOf(texts, chart.name() + "/templates/NOTES.txt")};
  std::erase_if(texts, [](const auto& entry) { return entry.first.ends_with("NOTES.txt"); });

  SortedManifests sorted = SortManifests(texts, ManifestOrder::kInstall);
  // The CRDs go in ahead of the objects and exactly as the chart has them, without passing through
  // the templates.
  rendered.manifest =
      JoinDocuments(options.include_crds ? CrdFiles(chart) : std::vector<CrdFile>(), sorted.objects);
  rendered.hooks = std::move(sorted.hooks);
  return rendered;
}

std::string FormatRendered(Rendered rendered) {
  std::string out = std::move(rendered.manifest);
  // Leaves exactly one newline at the end before the hooks follow; an empty manifest becomes a
  // single newline.
  out.resize(TrimRight(out).size());
  out += '\n';
  for (const Hook& hook : rendered.hooks) AppendDocument(out, hook.manifest.path, hook.manifest.text);
  return out;
}

}  // namespace quarx::helm
