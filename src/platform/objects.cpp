/*
 * Gathers what an installation has in the cluster into a map from resource to objects, and deletes
 * objects gathered so. GetDVObjects drives a Collector, which looks up the bound volumes last
 * because it finds them through the claims already stored. Failed reads are collected beside the
 * objects, whereas the deleting functions throw. RemoveCustomResources needs a map that holds both
 * the definitions and their instances.
 */
#include "src/platform/objects.h"

#include <set>
#include <tuple>

#include "lib/base/log.h"
#include "lib/kube/storage.h"
#include "src/platform/crds.h"
#include "src/platform/names.h"
#include "src/util/lookups.h"

namespace quarx::platform {
namespace {

struct Listing {
  kube::Resource resource;
  const char* selector = kReleaseSelector;
};

// Config maps are listed twice: the templates by a label of their own, whatever their release, and
// then those of the release. One that matches both is stored once.
constexpr Listing kPlatformListings[] = {
    {kube::kClusterRoles},
    {kube::kClusterRoleBindings},
    {kube::kRoles},
    {kube::kRoleBindings},
    {kube::kServiceAccounts},
    {kube::kValidatingWebhookConfigurations},
    {kube::kMutatingWebhookConfigurations},
    {kube::kConfigMaps, "config.dorvane.io/config-type=tpl"},
    {kube::kConfigMaps},
};

// Listed for the platform's release and for those of its add-ons.
constexpr kube::Resource kReleaseKinds[] = {
    kube::kDeployments, kube::kStatefulSets,          kube::kServices, kube::kPersistentVolumeClaims,
    kube::kConfigMaps,  kube::kVolumeSnapshotClasses,
};

kube::ObjectMeta MetadataOf(const Value& object) { return data::Decode<kube::ApiObject>(object).metadata; }

// Reading steps run inside util::Attempt, so a failure is noted and the later steps still run. The
// client and the text behind the namespace are only referred to and must outlive the collector.
class Collector {
 public:
  Collector(const kube::Client& client, std::string_view ns) : client_(client), namespace_(ns) {}

  void AddDefinitions() {
    util::Attempt(errors_, [&] {
      for (const Value& crd : client_.List(kube::kCustomResourceDefinitions, "", {kChartSelector})) {
        // A definition that has the chart's label but another name is left out, and its instances
        // with it.
        if (!Contains(MetadataOf(crd).name, "dorvane.io")) continue;
        Add(kube::kCustomResourceDefinitions, crd);
        // Instances are listed without a selector and in every namespace, so the namespace of the
        // search does not narrow them. The inner Attempt keeps one failed listing from ending the
        // loop over the definitions.
        util::Attempt(errors_, [&] { AddList(GetGVRByCRD(crd), "", ""); });
      }
    });
  }

  void AddSelected(const kube::Resource& resource, const std::string& selector) {
    log::V(1, "search objects by labels {}, gvr: {}, scope: {}", selector, resource.gvr().String(),
           resource.namespaced() ? "namespaced" : "global");
    util::Attempt(errors_, [&] { AddList(resource, resource.namespaced() ? namespace_ : "", selector); });
  }

  void AddBoundVolumes() {
    const auto claims = objects_.find(kube::kPersistentVolumeClaims);
    if (claims == objects_.end()) return;
    // Add inserts the volumes into the same map during this loop. That is sound because inserting
    // into a std::map leaves its iterators valid and the volumes go under another key than the
    // claims.
    for (const Value& claim : claims->second) {
      util::Attempt(errors_, [&] {
        const std::string volume = data::Decode<kube::PersistentVolumeClaim>(claim).spec.volumeName;
        Add(kube::kPersistentVolumes, client_.Get(kube::kPersistentVolumes, "", volume));
      });
    }
  }

  // Moves the objects out, so it can be called only on a collector that is given up.
  GatheredObjects Result() && {
    return {std::move(objects_), errors_.empty() ? std::nullopt : std::optional(AggregateError(errors_))};
  }

 private:
  void AddList(const kube::GroupVersionResource& resource, std::string_view ns, const std::string& selector) {
    for (Value& object : client_.List(resource, ns, {selector})) Add(resource, std::move(object));
  }

  // The selectors overlap, so that a list may hold an object that an earlier one held: it is kept once.
  void Add(const kube::GroupVersionResource& resource, Value object) {
    const kube::ObjectMeta metadata = MetadataOf(object);
    // The namespace is part of the key: config maps of the same name in two namespaces are both
    // kept.
    if (!seen_.emplace(resource, metadata.namespace_, metadata.name).second) return;
    log::V(1, "\tget object: {}, {}, {}", metadata.namespace_, data::GetString(object, {"kind"}),
           metadata.name);
    objects_[resource].push_back(std::move(object));
  }

  const kube::Client& client_;
  std::string_view namespace_;
  DVObjects objects_;
  std::set<std::tuple<kube::GroupVersionResource, std::string, std::string>> seen_;
  std::vector<Error> errors_;
};

// A constraint that was stored before the format became required is refused any other change.
void CheckAndPatchCCRequiredFields(const kube::Client& client, const Value& constraint) {
  const std::string name = MetadataOf(constraint).name;
  log::V(1, "process configconstraints v1beta1 cr: {}", name);
  const data::Path path = {"spec", "fileFormatConfig", "format"};
  // Any string counts as set, even an empty one. A value of another type is refused rather than
  // overwritten.
  if (const Value* format = data::Find(constraint, path)) {
    if (format->is_string()) return;
    throw Error("spec.fileFormatConfig.format of {} is of the type {}, expected string", name,
                data::TypeName(*format));
  }
  // A merge patch changes only the keys that it names, so the rest of the constraint stays as it
  // is.
  Value patch;
  data::Set(patch, path, "yaml");
  client.Patch(types::kConfigConstraints, "", name, kube::PatchType::kMerge, patch);
}

// The server only marks an object for deletion while it has finalizers, and stripping them is what
// lets it go. An object that was already marked when it was gathered is only stripped.
void DeleteObject(const kube::Client& client, const kube::GroupVersionResource& resource,
                  const Value& object) {
  const kube::ObjectMeta metadata = MetadataOf(object);
  if (metadata.deletionTimestamp.IsZero()) {
    log::V(1, "delete {} {}", resource.String(), metadata.name);
    client.Delete(resource, metadata.namespace_, metadata.name, {.grace_period_seconds = 0});
  }
  if (metadata.finalizers.empty()) return;
  // Must come before the patch below, which the server would refuse while the format is missing.
  if (resource == types::kConfigConstraints.gvr()) CheckAndPatchCCRequiredFields(client, object);
  log::V(1, "remove finalizers of {} {}", resource.String(), metadata.name);
  // A JSON patch fails when the path to remove does not exist, hence the return above for an
  // object without finalizers.
  const Value patch = Array(1, Object{{"op", "remove"}, {"path", "/metadata/finalizers"}});
  client.Patch(resource, metadata.namespace_, metadata.name, kube::PatchType::kJson, patch);
}

}  // namespace

GatheredObjects GetDVObjects(const kube::Client& client, std::string_view ns,
                             const std::vector<extensions::v1alpha1::Addon>& addons) {
  Collector collector(client, ns);
  collector.AddDefinitions();
  for (const Listing& listing : kPlatformListings) collector.AddSelected(listing.resource, listing.selector);
  for (const std::string& selector : BuildResourceLabelSelectors(addons)) {
    for (const kube::Resource& resource : kReleaseKinds) collector.AddSelected(resource, selector);
  }
  collector.AddBoundVolumes();
  return std::move(collector).Result();
}

// The key is the bare resource name without its group, so resources of the same name in two groups
// share one list.
Map<Strings> GetRemainedResource(const DVObjects& objects) {
  Map<Strings> remained;
  for (const auto& [resource, items] : objects) {
    if (resource == kube::kPersistentVolumeClaims.gvr() || resource == kube::kPersistentVolumes.gvr()) {
      continue;
    }
    for (const Value& item : items) remained[resource.resource].push_back(MetadataOf(item).name);
  }
  return remained;
}

void DeleteObjects(const kube::Client& client, const kube::GroupVersionResource& resource,
                   const Array& objects) {
  // Covers both requests of DeleteObject, so an object that vanishes between the deletion and the
  // patch counts as removed too.
  for (const Value& object : objects) util::IgnoreNotFound([&] { DeleteObject(client, resource, object); });
}

void RemoveCustomResources(const kube::Client& client, const DVObjects& objects) {
  const auto definitions = objects.find(kube::kCustomResourceDefinitions);
  if (definitions == objects.end()) return;
  for (const Value& crd : definitions->second) {
    // The same function gave the key under which AddDefinitions stored the instances. A definition
    // without instances has no entry, as Add creates one with the first object.
    const auto instances = objects.find(GetGVRByCRD(crd));
    if (instances != objects.end()) DeleteObjects(client, instances->first, instances->second);
  }
}

// Even the not-found error, which DeleteObjects absorbs, reaches the caller here.
void DeleteNamespace(const kube::Client& client, std::string_view name) {
  client.Delete(kube::kNamespaces, "", name, {.grace_period_seconds = 0});
}

}  // namespace quarx::platform
