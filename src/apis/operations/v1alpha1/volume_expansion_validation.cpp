/*
 * Checks a volume expansion against the cluster's definition, the existing claims and their
 * storage classes. The request is first spread out into sizes per owner, then FindObstacles looks
 * up a claim for each volume and collects what prevents its growth. CheckVolumesAllowExpansion
 * turns the collected obstacles into an error for the first owner that has any. The owner's label
 * key ties the steps together, since it both proves that the volume is defined and selects its
 * claims.
 */
#include "src/apis/operations/v1alpha1/volume_expansion_validation.h"

#include <map>

#include "lib/base/error.h"
#include "lib/base/format.h"
#include "lib/kube/selector.h"
#include "lib/kube/storage.h"
#include "src/types/labels.h"

namespace quarx::operations::v1alpha1 {
namespace {

using apps::v1::Cluster;
using kube::PersistentVolumeClaim;

// A component or sharding, or one instance template of a component.
struct Owner {
  std::string component;
  std::string instance_template;

  std::string String() const {
    // Component mysql with the template big reads mysql.big; without a template it is just mysql.
    return instance_template.empty() ? component : component + "." + instance_template;
  }
  // Orders owners by component and then by template, as the maps below need for their keys. The
  // empty template sorts first, so a component is reported ahead of its templates.
  auto operator<=>(const Owner&) const = default;
};

// The sizes asked for, by the name of the claim template.
using Sizes = Map<kube::Quantity>;

// What stands in the way of one owner's volumes.
struct Obstacles {
  Strings undefined;
  Strings not_expandable;
  Strings storage_classes;
};

std::map<Owner, Sizes> RequestedSizes(const OpsRequest& request, const Cluster& cluster) {
  std::map<Owner, Sizes> sizes;
  for (const VolumeExpansion& entry : request.spec.volumeExpansion) {
    // An entry speaks for the component itself and for each of its instance templates. With the
    // template big in mysql, a size of 20Gi for the volume data is recorded under mysql and under
    // mysql.big. A sharding gets a single owner.
    std::vector<Owner> owners{{.component = entry.componentName}};
    if (const auto* component = FindByName(cluster.spec.componentSpecs, entry.componentName)) {
      for (const auto& instance : component->instances) {
        owners.push_back({entry.componentName, instance.name});
      }
    }
    for (const Owner& owner : owners) {
      // A later entry for the same owner and volume replaces the earlier size. An entry without
      // volumes leaves no owner in the map.
      for (const auto& volume : entry.volumeClaimTemplates) sizes[owner][volume.name] = volume.storage;
    }
  }
  return sizes;
}

// The key of the label by which the volume's claims name their owner; nothing when it has no such volume.
std::optional<std::string> OwnerLabel(const Cluster& cluster, const Owner& owner, std::string_view volume) {
  const auto* sharding = FindByName(cluster.spec.shardings, owner.component);
  if (sharding && FindByName(sharding->template_.volumeClaimTemplates, volume)) {
    return types::kShardingNameLabel;
  }
  const auto* component = FindByName(cluster.spec.componentSpecs, owner.component);
  if (component == nullptr) return std::nullopt;
  const auto* instance = FindByName(component->instances, owner.instance_template);
  // The owner for a template may use the volumes of the component as well as those that the
  // template defines.
  if (FindByName(component->volumeClaimTemplates, volume) ||
      (instance && FindByName(instance->volumeClaimTemplates, volume))) {
    return types::kComponentNameLabel;
  }
  return std::nullopt;
}

std::optional<PersistentVolumeClaim> FindClaim(const OpsRequest& request, const kube::Client& client,
                                               const Owner& owner, const std::string& owner_label,
                                               const std::string& volume) {
  const StringMap labels{{types::kAppInstanceLabel, request.spec.clusterName},
                         {types::kVolumeClaimTemplateLabel, volume},
                         {owner_label, owner.component}};
  const kube::ListOptions selection{.label_selector = kube::FormatLabels(labels)};
  for (auto& claim : client.List<PersistentVolumeClaim>(request.metadata.namespace_, selection)) {
    // The template is compared here rather than in the selector. The first claim that matches
    // stands for all of the owner's claims of this volume.
    if (ValueOf(claim.metadata.labels, types::kInstanceTemplateLabel) == owner.instance_template) {
      return claim;
    }
  }
  return std::nullopt;
}

bool ForbidsExpansion(const kube::Client& client, const std::optional<std::string>& class_name) {
  // Without a class there is nothing that could permit growth. A class that does not exist, or
  // that leaves allowVolumeExpansion unset, gets the same answer below.
  if (!class_name || class_name->empty()) return true;
  try {
    const auto storage_class = client.Find<kube::StorageClass>("", *class_name);
    return !storage_class || !storage_class->allowVolumeExpansion.value_or(false);
  } catch (const Error&) {
    // Not everybody may read storage classes, and the server has the last word anyway.
    return false;
  }
}

// Throws at once when a volume would shrink.
Obstacles FindObstacles(const OpsRequest& request, const kube::Client& client, const Cluster& cluster,
                        const Owner& owner, const Sizes& sizes) {
  Obstacles obstacles;
  for (const auto& [volume, size] : sizes) {
    const std::optional<std::string> owner_label = OwnerLabel(cluster, owner, volume);
    if (!owner_label) {
      obstacles.undefined.push_back(volume);
      continue;
    }
    const std::optional<PersistentVolumeClaim> claim =
        FindClaim(request, client, owner, *owner_label, volume);
    if (!claim) continue;
    const kube::Quantity capacity = kube::QuantityOf(claim->status.capacity, kube::kResourceStorage);
    // The measure is the capacity in the claim's status, not the size in its spec. At a capacity
    // of 20Gi, a size of 10Gi throws, while 20Gi goes on to the check of the class.
    if (size < capacity) {
      throw Error(
          R"(requested storage size of volumeClaimTemplate "{}" can not less than status.capacity.storage "{}" )",
          volume, capacity.String());
    }
    if (!ForbidsExpansion(client, claim->spec.storageClassName)) continue;
    obstacles.not_expandable.push_back(volume);
    // A claim without a class name adds nothing here, so this list can be shorter than
    // not_expandable, or even empty.
    if (claim->spec.storageClassName) obstacles.storage_classes.push_back(*claim->spec.storageClassName);
  }
  return obstacles;
}

}  // namespace

void CheckVolumesAllowExpansion(const OpsRequest& request, const kube::Client& client,
                                const Cluster& cluster) {
  // All owners are examined before any of these obstacles is reported, so a shrinking volume of
  // any owner comes ahead of undefined and non-expandable ones.
  std::map<Owner, Obstacles> found;
  for (const auto& [owner, sizes] : RequestedSizes(request, cluster)) {
    found[owner] = FindObstacles(request, client, cluster, owner, sizes);
  }
  for (const auto& [owner, obstacles] : found) {
    if (!obstacles.undefined.empty()) {
      throw Error(
          "volumeClaimTemplates: {} not found in component: {}, you can view infos by command: kubectl get "
          "cluster {} -n {}",
          FormatList(obstacles.undefined), owner.String(), cluster.metadata.name,
          request.metadata.namespace_);
    }
    if (obstacles.not_expandable.empty()) continue;
    const std::string classes =
        obstacles.storage_classes.empty()
            ? ""
            : fmt::format("storageClass: {} of ", FormatList(obstacles.storage_classes));
    throw Error(
        "{}volumeClaimTemplate: {} not support volume expansion in component: {}, you can view infos by "
        "command: kubectl get sc",
        classes, FormatList(obstacles.not_expandable), owner.String());
  }
}

}  // namespace quarx::operations::v1alpha1
