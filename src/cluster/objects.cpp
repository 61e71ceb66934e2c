#include "src/cluster/objects.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "src/cluster/lookup.h"
#include "src/types/labels.h"
#include "src/types/resources.h"
#include "src/util/errors.h"
#include "src/util/lookups.h"

namespace quarx::cluster {
namespace {

namespace dp = dataprotection::v1alpha1;
using apps::v1::Cluster;
using apps::v1::ComponentDefinition;

void MarkFailedProvisioning(apps::v1::ClusterStatus& status) {
  for (const std::string_view type : {"ProvisioningStarted", "ApplyResources"}) {
    const kube::Condition* condition = kube::FindCondition(status.conditions, type);
    if (condition != nullptr && condition->status == kube::kConditionFalse) status.phase = kConditionsError;
  }
}

// What the platform has made, of the clusters that `instances` selects.
std::string ManagedSelector(std::string_view instances) {
  return fmt::format("{},{}=dorvane", instances, types::kAppManagedByLabel);
}

void Fetch(TypeNeed need, const std::function<void()>& read) {
  if (need == TypeNeed::kRequired) read();
  if (need == TypeNeed::kOptional) util::IgnoreFailure(read);
}

// The clusters of one call, and the lists that find what belongs to all of them at once. What a list brings
// of clusters that are not asked for is left out.
class Batch {
 public:
  explicit Batch(std::vector<ClusterObjects>& bundles) : bundles_(bundles) {
    std::set<std::string_view> names, namespaces;
    for (size_t i = 0; i < bundles.size(); ++i) {
      const kube::ObjectMeta& meta = bundles[i].cluster.metadata;
      owners_.emplace(Key(meta.namespace_, meta.name), i);
      names.insert(meta.name);
      namespaces.insert(meta.namespace_);
    }
    if (namespaces.size() == 1) scope_ = *namespaces.begin();
    instance_term_ = InstanceSelector(names);
  }

  bool empty() const { return bundles_.empty(); }
  std::vector<ClusterObjects>& bundles() { return bundles_; }

  // What is labelled as belonging to one of the clusters, and also matches `more`.
  std::string Selector(std::string_view more = {}) const {
    return more.empty() ? instance_term_ : fmt::format("{},{}", instance_term_, more);
  }

  // Hands each object of that kind that the selector matches to the bundle of its cluster.
  template <kube::Kind T>
  void ListOwned(const kube::Client& client, const std::string& selector,
                 const std::function<void(ClusterObjects& owner, T object)>& take) const {
    ListEach<T>(client, {.label_selector = selector}, [&](T object) {
      if (ClusterObjects* owner = OwnerOf(object)) take(*owner, std::move(object));
    });
  }

  // The bundle of the cluster that the object is labelled as belonging to, if that one is asked for.
  ClusterObjects* OwnerOf(const kube::ApiObject& object) const {
    return Find(object.metadata.namespace_, ValueOf(object.metadata.labels, types::kAppInstanceLabel));
  }

  template <kube::Kind T>
  void ListEach(const kube::Client& client, const kube::ListOptions& options,
                const std::function<void(T object)>& take) const {
    client.ListPages(T::kResource, scope_, options, [&](Array items) {
      for (Value& item : items) take(ReadShown<T>(std::move(item)));
    });
  }

  ClusterObjects* Find(std::string_view ns, std::string_view name) const {
    const auto found = owners_.find(Key(ns, name));
    return found == owners_.end() ? nullptr : &bundles_[found->second];
  }

 private:
  static std::string Key(std::string_view ns, std::string_view name) {
    return fmt::format("{}/{}", ns, name);
  }

  std::vector<ClusterObjects>& bundles_;
  std::map<std::string, size_t, std::less<>> owners_;
  // Empty for all namespaces.
  std::string scope_;
  std::string instance_term_;
};

// What the platform has made for the clusters.
template <kube::Kind T>
void ListManaged(const kube::Client& client, const Batch& batch, std::vector<T> ClusterObjects::*objects) {
  batch.ListOwned<T>(client, ManagedSelector(batch.Selector()),
                     [&](ClusterObjects& owner, T object) { (owner.*objects).push_back(std::move(object)); });
}

template <kube::Kind T>
void ListIfRequired(const kube::Client& client, const Batch& batch, TypeNeed need,
                    std::vector<T> ClusterObjects::*objects) {
  if (need == TypeNeed::kRequired) ListManaged(client, batch, objects);
}

bool TakesBackup(const kube::Pod& pod) {
  return !ValueOf(pod.metadata.labels, types::kBackupNameLabel).empty();
}

// As kube::Client::SearchEvents matches an event with its object.
bool Concerns(const kube::Event& event, const kube::ApiObject& object) {
  const kube::ObjectReference& involved = event.involvedObject;
  const auto matches = [](const std::string& given, const std::string& wanted) {
    return wanted.empty() || given == wanted;
  };
  return event.metadata.namespace_ == object.metadata.namespace_ && matches(involved.kind, object.kind) &&
         matches(involved.name, object.metadata.name) &&
         matches(involved.namespace_, object.metadata.namespace_) &&
         matches(involved.uid, object.metadata.uid);
}

// The events of the clusters and then of each of their pods. Events are listed by the kind of what they
// concern, and matched here with it.
void AddEvents(const kube::Client& client, Batch& batch) {
  std::vector<kube::Event> of_clusters, of_pods;
  std::string clusters = fmt::format("involvedObject.kind={}", Cluster::kResource.kind);
  if (batch.bundles().size() == 1) {
    clusters += ",involvedObject.name=" + batch.bundles().front().cluster.metadata.name;
  }
  batch.ListEach<kube::Event>(client, {.field_selector = clusters},
                              [&](kube::Event event) { of_clusters.push_back(std::move(event)); });
  const bool any_pods = std::ranges::any_of(batch.bundles(), [](const auto& b) { return !b.pods.empty(); });
  if (any_pods) {
    batch.ListEach<kube::Event>(client, {.field_selector = "involvedObject.kind=Pod"},
                                [&](kube::Event event) { of_pods.push_back(std::move(event)); });
  }
  for (ClusterObjects& objects : batch.bundles()) {
    const auto add_of = [&](const std::vector<kube::Event>& events, const kube::ApiObject& object) {
      std::ranges::copy_if(events, std::back_inserter(objects.events),
                           [&](const kube::Event& event) { return Concerns(event, object); });
    };
    add_of(of_clusters, objects.cluster);
    for (const kube::Pod& pod : objects.pods) add_of(of_pods, pod);
  }
}

void AddDataProtection(const kube::Client& client, const Batch& batch) {
  const std::string selector = batch.Selector();
  const auto add = [&]<class T>(std::vector<T> ClusterObjects::*objects) {
    batch.ListOwned<T>(client, selector, [&](ClusterObjects& owner, T object) {
      (owner.*objects).push_back(std::move(object));
    });
  };
  add(&ClusterObjects::backup_policies);
  add(&ClusterObjects::backup_schedules);
  // Those of an earlier cluster of the same name are left out.
  batch.ListOwned<dp::Backup>(client, selector, [&](ClusterObjects& owner, dp::Backup backup) {
    const std::string& uid = ValueOf(backup.metadata.labels, types::kBackupClusterUidLabel);
    if (uid.empty() || uid == owner.cluster.metadata.uid) owner.backups.push_back(std::move(backup));
  });
}

std::vector<ComponentDefinition> UsedBy(const Cluster& cluster, const std::vector<ComponentDefinition>& all) {
  std::vector<ComponentDefinition> used;
  for (const auto& component : cluster.spec.componentSpecs) {
    const auto found = std::ranges::find(all, component.componentDef,
                                         [](const auto& definition) { return definition.metadata.name; });
    if (found != all.end()) used.push_back(*found);
  }
  return used;
}

}  // namespace

ClusterObjects ObjectsGetter::Get(std::string_view ns, std::string_view name) {
  return Get(ReadShown<Cluster>(client_.Get(Cluster::kResource, ns, name)));
}

ClusterObjects ObjectsGetter::Get(Cluster cluster) {
  std::vector<Cluster> one;
  one.push_back(std::move(cluster));
  return std::move(GetAll(std::move(one)).front());
}

std::vector<ClusterObjects> ObjectsGetter::GetAll(std::vector<Cluster> clusters) {
  std::vector<ClusterObjects> bundles;
  bundles.reserve(clusters.size());
  for (Cluster& cluster : clusters) {
    MarkFailedProvisioning(cluster.status);
    bundles.push_back({.cluster = std::move(cluster)});
  }
  Batch batch(bundles);
  if (batch.empty() || options_ == GetOptions{}) return bundles;

  if (options_.with_cluster_def != TypeNeed::kNone) {
    for (ClusterObjects& objects : bundles) {
      objects.cluster_def = ClusterDefinitionNamed(objects.cluster.spec.clusterDef);
    }
  }
  ListIfRequired(client_, batch, options_.with_service, &ClusterObjects::services);
  ListIfRequired(client_, batch, options_.with_secret, &ClusterObjects::secrets);
  ListIfRequired(client_, batch, options_.with_config_map, &ClusterObjects::config_maps);
  ListIfRequired(client_, batch, options_.with_pvc, &ClusterObjects::pvcs);
  if (pods_ahead_.valid()) {
    for (kube::Pod& pod : pods_ahead_.get()) {
      if (ClusterObjects* owner = batch.OwnerOf(pod)) owner->pods.push_back(std::move(pod));
    }
  } else {
    ListIfRequired(client_, batch, options_.with_pod, &ClusterObjects::pods);
  }
  for (ClusterObjects& objects : bundles) {
    std::erase_if(objects.pods, TakesBackup);
    objects.nodes = NodesOf(objects.pods);
  }
  if (options_.with_event == TypeNeed::kRequired) AddEvents(client_, batch);
  if (options_.with_data_protection == TypeNeed::kRequired) AddDataProtection(client_, batch);
  if (options_.with_comp_def != TypeNeed::kNone) {
    std::vector<ComponentDefinition> definitions;
    Fetch(options_.with_comp_def, [&] {
      client_.ListPages(ComponentDefinition::kResource, "", {}, [&](const Array& items) {
        for (const Value& item : items)
          definitions.push_back(data::Decode<ComponentDefinition>(item, data::kShown));
      });
    });
    for (ClusterObjects& objects : bundles) objects.comp_defs = UsedBy(objects.cluster, definitions);
  }
  Fetch(options_.with_comp, [&] { ListManaged(client_, batch, &ClusterObjects::components); });
  return bundles;
}

void ObjectsGetter::ListPodsAhead(std::string_view ns) {
  if (options_.with_pod != TypeNeed::kRequired) return;
  pods_ahead_ = std::async(std::launch::async, [&client = client_, ns = std::string(ns)] {
    std::vector<kube::Pod> pods;
    client.ListPages(kube::Pod::kResource, ns, {.label_selector = ManagedSelector(types::kAppInstanceLabel)},
                     [&](Array items) {
                       for (Value& item : items) pods.push_back(ReadShown<kube::Pod>(std::move(item)));
                     });
    return pods;
  });
}

const apps::v1::ClusterDefinition& ObjectsGetter::ClusterDefinitionNamed(const std::string& name) {
  if (!cluster_definitions_.contains(name)) {
    apps::v1::ClusterDefinition definition;
    Fetch(options_.with_cluster_def, [&] {
      definition = ReadShown<apps::v1::ClusterDefinition>(
          client_.Get(apps::v1::ClusterDefinition::kResource, "", name));
    });
    cluster_definitions_.emplace(name, std::move(definition));
  }
  return cluster_definitions_[name];
}

std::vector<kube::Node> ObjectsGetter::NodesOf(const std::vector<kube::Pod>& pods) {
  std::vector<kube::Node> nodes;
  for (const kube::Pod& pod : pods) {
    const std::string& name = pod.spec.nodeName;
    if (name.empty() || util::GetNodeByName(nodes, name) != nullptr) continue;
    if (!nodes_.contains(name)) {
      const std::optional<Value> found = client_.Find(kube::Node::kResource, "", name);
      nodes_.emplace(name, found ? std::optional(ReadShown<kube::Node>(*found)) : std::nullopt);
    }
    if (const std::optional<kube::Node>& node = nodes_[name]) nodes.push_back(*node);
  }
  return nodes;
}

}  // namespace quarx::cluster
