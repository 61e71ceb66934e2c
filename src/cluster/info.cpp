/*
 * Turns the objects fetched for one cluster into rows of text: one for the cluster, one for each
 * group of like instances and one for each pod. Everything is read from ClusterObjects, where
 * pods, claims, nodes and specs are matched by labels and names. Component rows start from the
 * spec and look for pods, whereas instance rows start from the pods and look for a spec. For a
 * listing, DecodeClusterSummary supplies a cluster with just enough in it for GetClusterInfo.
 */
#include "src/cluster/info.h"

#include <ranges>

#include "src/cluster/lookup.h"
#include "src/cluster/pod_summary.h"
#include "src/printer/printer.h"
#include "src/printer/times.h"
#include "src/types/labels.h"
#include "src/util/lookups.h"
#include "src/util/selectors.h"

namespace quarx::cluster {
namespace {

using apps::v1::ClusterComponentSpec;
using apps::v1::ClusterComponentVolumeClaimTemplate;
using printer::OrNone;

// Marks the pods that an instance set manages, as opposed to those of jobs.
constexpr char kWorkloadManagerLabel[] = "workloads.dorvane.io/managed-by";

const std::string& LabelOf(const kube::ApiObject& object, std::string_view key) {
  return ValueOf(object.metadata.labels, key);
}

std::string ResourceText(const kube::ResourceRequirements& resources, std::string_view name) {
  const kube::Quantity limit = kube::QuantityOf(resources.limits, name);
  kube::Quantity request = kube::QuantityOf(resources.requests, name);
  // Kubernetes takes the limit as the request when only a limit is set, so a lone limit of 1 reads
  // "1 / 1". Only when both are zero is there nothing to show.
  if (request.IsZero()) request = limit;
  return request.IsZero() ? printer::kNone : fmt::format("{} / {}", request.String(), limit.String());
}

// The order is that of the table, not of `modes`: ReadWriteMany followed by ReadWriteOnce gives
// "RWO,RWX". A mode that the table lacks is left out.
std::string GetAccessModes(const Strings& modes) {
  constexpr std::pair<const char*, const char*> kShortForms[] = {
      {"ReadWriteOnce", "RWO"}, {"ReadOnlyMany", "ROX"}, {"ReadWriteMany", "RWX"}};
  Strings present;
  for (const auto& [mode, short_form] : kShortForms) {
    if (Contains(modes, mode)) present.push_back(short_form);
  }
  return Join(present, ",");
}

// A template that names no class gets the default one, which only its claims tell.
std::string StorageClassOf(const ClusterObjects& objects, const ClusterComponentVolumeClaimTemplate& volume,
                           std::string_view component) {
  if (volume.spec.storageClassName) return *volume.spec.storageClassName;
  // The first claim made from this template for this component answers for all of them. Before any
  // claim exists the class is unknown and shows as none.
  for (const kube::PersistentVolumeClaim& claim : objects.pvcs) {
    if (LabelOf(claim, types::kComponentNameLabel) == component &&
        LabelOf(claim, types::kVolumeClaimTemplateLabel) == volume.name) {
      return claim.spec.storageClassName.value_or(printer::kNone);
    }
  }
  return printer::kNone;
}

// Claims are matched by the component label of `pod`, not by a name in `spec`, because the spec of
// a sharding is a template and its pods carry the name of their component only in that label.
std::vector<StorageInfo> GetStorageInfo(const ClusterObjects& objects, const ClusterComponentSpec& spec,
                                        const kube::Pod& pod) {
  std::vector<StorageInfo> storage;
  for (const ClusterComponentVolumeClaimTemplate& volume : spec.volumeClaimTemplates) {
    storage.push_back(
        {.name = volume.name,
         .size = kube::QuantityOf(volume.spec.resources.requests, kube::kResourceStorage).String(),
         .storage_class = StorageClassOf(objects, volume, LabelOf(pod, types::kComponentNameLabel)),
         .access_mode = GetAccessModes(volume.spec.accessModes)});
  }
  return storage;
}

Strings ImagesOf(const kube::Pod& pod) {
  Strings images;
  for (const kube::Container& container : pod.spec.containers) {
    if (!Contains(images, container.image)) images.push_back(container.image);
  }
  return images;
}

// A component or a sharding.
struct Workload {
  // This and `spec` refer into the cluster's spec, so a Workload must not outlive the
  // ClusterObjects it was made from.
  const std::string& name;
  // The label in which its pods carry that name.
  const char* label;
  const ClusterComponentSpec& spec;
};

// The instances of a workload that are alike.
struct InstanceGroup {
  std::string template_name;
  int32_t replicas;
  // Refers into the spec, to the template's own resources or to those of the component.
  const kube::ResourceRequirements& resources;
};

std::vector<InstanceGroup> InstanceGroupsOf(const ClusterComponentSpec& spec) {
  std::vector<InstanceGroup> groups;
  for (const apps::v1::InstanceTemplate& instances : spec.instances) {
    groups.push_back({instances.name, instances.GetReplicas(),
                      instances.resources ? *instances.resources : spec.resources});
  }
  // The empty name stands for the instances that come from no template. PodsOf compares it with
  // the template name it derives from each pod, so this group picks up the pods that no template
  // made.
  groups.push_back({"", spec.replicas, spec.resources});
  return groups;
}

// Which template made a pod is worked out from the pod's name, given the names of the cluster and
// the component. The component's name is read from each pod, because workload.name may be that of
// a sharding, which is not what the component label holds.
std::vector<kube::Pod> PodsOf(const ClusterObjects& objects, const Workload& workload,
                              std::string_view template_name) {
  std::vector<kube::Pod> pods;
  for (const kube::Pod& pod : objects.pods) {
    if (LabelOf(pod, workload.label) == workload.name &&
        pod.metadata.labels.contains(kWorkloadManagerLabel) &&
        apps::v1::GetInstanceTemplateName(objects.cluster.metadata.name,
                                          LabelOf(pod, types::kComponentNameLabel),
                                          pod.metadata.name) == template_name) {
      pods.push_back(pod);
    }
  }
  return pods;
}

void AddComponentInfo(const ClusterObjects& objects, const Workload& workload,
                      std::vector<ComponentInfo>& infos) {
  for (const InstanceGroup& group : InstanceGroupsOf(workload.spec)) {
    const std::vector<kube::Pod> pods = PodsOf(objects, workload, group.template_name);
    // Besides leaving out the empty row, this keeps front() and back() below valid.
    if (pods.empty()) continue;
    const util::PodCounts counts = util::GetPodStatus(pods);
    // One pod stands for the group: the first for the images, the last for the storage. In a
    // sharding the storage class is therefore looked up among the claims of the last pod's
    // component.
    infos.push_back({.name = workload.name,
                     .instance_template_name = group.template_name,
                     .namespace_ = objects.cluster.metadata.namespace_,
                     .component_def = workload.spec.componentDef,
                     .cluster = objects.cluster.metadata.name,
                     .status = fmt::format("{} / {} / {} / {} ", counts.running, counts.waiting,
                                           counts.succeeded, counts.failed),
                     .replicas = fmt::format("{} / {}", group.replicas, pods.size()),
                     .cpu = ResourceText(group.resources, kube::kResourceCpu),
                     .memory = ResourceText(group.resources, kube::kResourceMemory),
                     .images = ImagesOf(pods.front()),
                     .storage = GetStorageInfo(objects, workload.spec, pods.back())});
  }
}

// Null when the cluster lists no such component or sharding.
const ClusterComponentSpec* SpecOf(const apps::v1::ClusterSpec& cluster, const kube::Pod& pod) {
  // The sharding label is tried first, since a sharded pod has a component label too, but its
  // component is not among componentSpecs. The lists are searched from the back, so of several
  // entries with one name the last counts. The result points into `cluster`.
  const std::string& sharding_name = LabelOf(pod, types::kShardingNameLabel);
  if (sharding_name.empty()) {
    const auto components = std::views::reverse(cluster.componentSpecs);
    // A pod without the label looks for the placeholder text instead of an empty name, which could
    // match a component that has no name.
    return FindByName(components, OrNone(LabelOf(pod, types::kComponentNameLabel)));
  }
  const auto shardings = std::views::reverse(cluster.shardings);
  const apps::v1::ClusterSharding* sharding = FindByName(shardings, sharding_name);
  return sharding != nullptr ? &sharding->template_ : nullptr;
}

InstanceInfo InstanceInfoOf(const ClusterObjects& objects, const kube::Pod& pod) {
  const std::string& node_name = pod.spec.nodeName;
  const kube::Node* node = util::GetNodeByName(objects.nodes, node_name);
  const auto node_label = [&](std::string_view key) {
    // The node is null when the pod is not yet scheduled or its node is not among the fetched
    // ones. Zone and region then show as none.
    return node != nullptr ? OrNone(LabelOf(*node, key)) : printer::kNone;
  };
  const kube::ResourceRequirements resources = PodRequestsAndLimits(pod);

  InstanceInfo info{.name = pod.metadata.name,
                    .namespace_ = pod.metadata.namespace_,
                    .cluster = OrNone(LabelOf(pod, types::kAppInstanceLabel)),
                    .component = ComponentDisplayName(OrNone(LabelOf(pod, types::kComponentNameLabel)),
                                                      LabelOf(pod, types::kShardingNameLabel)),
                    .status = GetPodPhase(pod),
                    .role = OrNone(LabelOf(pod, types::kRoleLabel)),
                    .az = node_label(types::kZoneLabel),
                    .region = node_label(types::kRegionLabel),
                    .cpu = ResourceText(resources, kube::kResourceCpu),
                    .memory = ResourceText(resources, kube::kResourceMemory),
                    .node = node_name.empty() ? printer::kNone : node_name + "/" + pod.status.hostIP,
                    .created_time = printer::TimeFormat(pod.metadata.creationTimestamp)};
  if (const ClusterComponentSpec* spec = SpecOf(objects.cluster.spec, pod)) {
    info.storage = GetStorageInfo(objects, *spec, pod);
    info.service_version = spec->serviceVersion;
  }
  return info;
}

}  // namespace

ClusterInfo GetClusterInfo(const ClusterObjects& objects) {
  const apps::v1::Cluster& cluster = objects.cluster;
  return {.name = cluster.metadata.name,
          .namespace_ = cluster.metadata.namespace_,
          .termination_policy = cluster.spec.terminationPolicy,
          .cluster_definition = cluster.spec.clusterDef,
          .status = cluster.status.phase,
          .created_time = printer::TimeFormat(cluster.metadata.creationTimestamp),
          .labels = util::CombineLabels(cluster.metadata.labels)};
}

// Has to keep step with GetClusterInfo: a field that is newly read there stays empty in listings
// until it is filled in here too.
apps::v1::Cluster DecodeClusterSummary(const Value& object) {
  // As data::kShown reads them: a value of another type is shown as its text, or as a time that is unknown.
  const auto text = [&](const data::Path& path) {
    const Value& value = data::Get(object, path);
    // An absent field becomes an empty text, not the word for null.
    return value.is_null() ? std::string() : data::FormatValue(value);
  };
  apps::v1::Cluster cluster;
  cluster.metadata.name = text({"metadata", "name"});
  cluster.metadata.namespace_ = text({"metadata", "namespace"});
  cluster.metadata.labels = data::GetStringMap(object, {"metadata", "labels"});
  // Without a creation time the timestamp keeps its default and is not parsed from a null.
  if (const Value& created = data::Get(object, {"metadata", "creationTimestamp"}); !created.is_null()) {
    cluster.metadata.creationTimestamp = kube::Timestamp::FromShownValue(created);
  }
  cluster.spec.clusterDef = text({"spec", "clusterDef"});
  cluster.spec.terminationPolicy = text({"spec", "terminationPolicy"});
  cluster.status.phase = text({"status", "phase"});
  // GetClusterInfo does not use the conditions. Only their type and status are kept, so whoever
  // reads them from a summary finds no reason or message.
  for (const Value& condition : data::GetArray(object, {"status", "conditions"})) {
    cluster.status.conditions.push_back(
        {.type = data::GetString(condition, {"type"}), .status = data::GetString(condition, {"status"})});
  }
  return cluster;
}

std::vector<ComponentInfo> GetComponentInfo(const ClusterObjects& objects) {
  std::vector<ComponentInfo> infos;
  for (const ClusterComponentSpec& component : objects.cluster.spec.componentSpecs) {
    AddComponentInfo(objects, {component.name, types::kComponentNameLabel, component}, infos);
  }
  for (const apps::v1::ClusterSharding& sharding : objects.cluster.spec.shardings) {
    // The sharding label is shared by the pods of all its shards, so they are counted together, in
    // one row for each instance template and not one for each shard.
    AddComponentInfo(objects, {sharding.name, types::kShardingNameLabel, sharding.template_}, infos);
  }
  return infos;
}

// Keeps the order of the pods. Unlike GetComponentInfo it does not filter by the manager label, so
// pods of jobs get a row as well.
std::vector<InstanceInfo> GetInstanceInfo(const ClusterObjects& objects) {
  std::vector<InstanceInfo> infos;
  for (const kube::Pod& pod : objects.pods) infos.push_back(InstanceInfoOf(objects, pod));
  return infos;
}

Strings BuildStorageSize(const std::vector<StorageInfo>& storage) {
  Strings lines;
  for (const StorageInfo& volume : storage) lines.push_back(volume.name + ":" + volume.size);
  // At least one line is returned, so that a table cell built from it is not blank.
  return lines.empty() ? Strings{printer::kNone} : lines;
}

// Line n belongs to the same volume as line n of BuildStorageSize. Both must go through the
// volumes in the same order and skip none, or sizes and classes shown side by side would no longer
// match.
Strings BuildStorageClass(const std::vector<StorageInfo>& storage) {
  Strings lines;
  for (const StorageInfo& volume : storage) lines.push_back(volume.storage_class);
  return lines.empty() ? Strings{printer::kNone} : lines;
}

}  // namespace quarx::cluster
