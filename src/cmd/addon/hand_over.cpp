#include "src/cmd/addon/hand_over.h"

#include "lib/data/yaml.h"
#include "lib/helm/loader.h"
#include "lib/helm/render.h"
#include "lib/helm/resource.h"
#include "src/cluster/registered_types.h"
#include "src/types/labels.h"
#include "src/util/helm/repo.h"
#include "src/util/names.h"
#include "src/util/version.h"

namespace quarx::cmd::addon {
namespace {

constexpr kube::Resource kHandedOver[] = {types::kClusterDefinitions, types::kComponentVersions};

// Of the 1.0 platform, unless that is the only one.
std::optional<std::string> TargetNamespace(const kube::Client& client) {
  const std::vector<kube::Deployment> managers = util::GetDorvaneDeploys(client);
  if (managers.size() < 2) return std::nullopt;
  for (const kube::Deployment& manager : managers) {
    const kube::ObjectMeta& metadata = manager.metadata;
    if (ValueOf(metadata.labels, types::kAppVersionLabel).starts_with("1.0")) return metadata.namespace_;
  }
  return std::nullopt;
}

// Unlike Helm's --set, a dot does not nest and every value is a text.
Object FlatValues(const Strings& entries) {
  Object values;
  for (const std::string& entry : entries) {
    const Strings parts = Split(entry, "=");
    if (parts.size() != 2) throw Error("invalid install value: {}", entry);
    values[parts[0]] = parts[1];
  }
  return values;
}

helm::Chart DownloadToCache(const std::string& url, const std::string& ns) {
  const helm::ChartArchive archive = util::helm::NewDownloader({.namespace_ = ns}).Download(url, "");
  cluster::CacheArchive(archive.file_name, archive.bytes);
  return helm::LoadChartArchive(archive.bytes);
}

std::vector<Value> RenderObjects(const Addon& addon, const std::string& ns) {
  if (!addon.spec.helm) {
    throw Error("addon {} has no spec.helm, so its definitions cannot be handed over", addon.metadata.name);
  }
  const Object values = FlatValues(addon.spec.helm->installValues.setValues);
  helm::Chart chart = DownloadToCache(addon.spec.helm->chartLocationURL, ns);
  const helm::Rendered rendered =
      helm::Render(chart, values,
                   {.release = {.name = addon.metadata.name + "for-upgrade", .namespace_ = ns},
                    .capabilities = util::helm::ClientOnlyCapabilities()});
  return data::ParseYamlDocuments(rendered.manifest);
}

// `marks` holds labels and annotations to set. Without Helm's label, one made by hand could not be adopted.
void HandOver(const kube::Client& client, const kube::Resource& resource, const Value& rendered,
              const Value& marks) {
  std::optional<Value> live = client.Find(resource, "", data::GetString(rendered, {"metadata", "name"}));
  if (!live) return;
  for (const std::string_view section : {"labels", "annotations"}) {
    for (const auto& [key, value] : data::GetObject(marks, {section})) {
      data::Set(*live, {"metadata", section, key}, value);
    }
  }
  data::Set(*live, {"spec"}, data::Get(rendered, {"spec"}));
  client.Update(resource, "", *live);
}

}  // namespace

void Process09ClusterDefAndComponentVersions(const kube::Client& client, const Addon& addon) {
  const std::optional<std::string> ns = TargetNamespace(client);
  if (!ns) return;
  const std::string release = util::BuildAddonReleaseName(addon.metadata.name);
  Value marks = helm::Owner{release, *ns}.Metadata();
  data::Set(marks, {"annotations", types::kCrdApiVersionAnnotation},
            Value(types::kClusterDefinitions.ApiVersion()));
  for (const Value& rendered : RenderObjects(addon, *ns)) {
    for (const kube::Resource& resource : kHandedOver) {
      if (data::GetString(rendered, {"kind"}) == resource.kind) {
        HandOver(client, resource, rendered, marks);
      }
    }
  }
}

}  // namespace quarx::cmd::addon
