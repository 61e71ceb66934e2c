#include "src/cluster/objects.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <unordered_map>

#include "lib/kube/status.h"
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
    std::set<std::string_view> names;
    for (size_t i = 0; i < bundles.size(); ++i) {
      const kube::ObjectMeta& meta = bundles[i].cluster.metadata;
      owners_[Key(meta.namespace_, meta.name)].push_back(i);
      names.insert(meta.name);
      namespaces_.insert(meta.namespace_);
    }
    if (namespaces_.size() == 1) scope_ = *namespaces_.begin();
    instance_term_ = InstanceSelector(names);
  }

  bool empty() const { return bundles_.empty(); }
  std::vector<ClusterObjects>& bundles() { return bundles_; }

  // What is labelled as belonging to one of the clusters, and also matches `more`.
  std::string Selector(std::string_view more = {}) const {
    return more.empty() ? instance_term_ : fmt::format("{},{}", instance_term_, more);
  }

  // Hands each object of that kind that the selector matches to the bundle of its cluster, to each when the
  // cluster was asked for more than once.
  template <kube::Kind T>
  void ListOwned(const kube::Client& client, const std::string& selector,
                 const std::function<void(ClusterObjects& owner, T object)>& take) const {
    ListEach<T>(client, {.label_selector = selector},
                [&](T object) { GiveToOwners<T>(std::move(object), take); });
  }

  // Gives the object to the bundle of the cluster that it is labelled as belonging to, if that one is asked
  // for, and to each bundle of it where it was named more than once.
  template <class T>
  void GiveToOwners(T object, const std::function<void(ClusterObjects& owner, T object)>& take) const {
    const std::string& cluster = ValueOf(object.metadata.labels, types::kAppInstanceLabel);
    const std::vector<size_t>& owners = Owners(object.metadata.namespace_, cluster);
    if (owners.empty()) return;
    for (size_t i = 0; i + 1 < owners.size(); ++i) take(bundles_[owners[i]], object);
    take(bundles_[owners.back()], std::move(object));
  }

  // A user whose rights are only in some namespaces may not list across them: then each namespace of the
  // clusters is listed on its own.
  template <kube::Kind T>
  void ListEach(const kube::Client& client, const kube::ListOptions& options,
                const std::function<void(T object)>& take) const {
    bool taken = false;
    const auto list_in = [&](std::string_view ns) {
      client.ListPages(T::kResource, ns, options, [&](Array items) {
        taken = true;
        for (Value& item : items) take(ReadShown<T>(std::move(item)));
      });
    };
    if (!scope_.empty() || namespaces_.empty()) return list_in(scope_);
    try {
      list_in("");
    } catch (const Error& error) {
      if (taken || !kube::IsForbidden(error)) throw;
      for (const std::string_view ns : namespaces_) list_in(ns);
    }
  }

  // The places of the cluster among those asked for: none, one, or more when it was named more than once.
  const std::vector<size_t>& Owners(std::string_view ns, std::string_view name) const {
    static const std::vector<size_t> kNone;
    const auto found = owners_.find(Key(ns, name));
    return found == owners_.end() ? kNone : found->second;
  }

 private:
  static std::string Key(std::string_view ns, std::string_view name) {
    return fmt::format("{}/{}", ns, name);
  }

  std::vector<ClusterObjects>& bundles_;
  std::map<std::string, std::vector<size_t>, std::less<>> owners_;
  // Those of the clusters, in the bundles.
  std::set<std::string_view> namespaces_;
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

// Events by the namespace and name of what they concern, each in the order of the list.
class EventIndex {
 public:
  void Add(kube::Event event) {
    by_object_[fmt::format("{}/{}", event.metadata.namespace_, event.involvedObject.name)].push_back(
        std::move(event));
  }

  void AddOf(const kube::ApiObject& object, std::vector<kube::Event>& to) const {
    const auto found =
        by_object_.find(fmt::format("{}/{}", object.metadata.namespace_, object.metadata.name));
    if (found == by_object_.end()) return;
    std::ranges::copy_if(found->second, std::back_inserter(to),
                         [&](const kube::Event& event) { return Concerns(event, object); });
  }

 private:
  std::unordered_map<std::string, std::vector<kube::Event>> by_object_;
};

// The events of the clusters and then of each of their pods. Events are listed by the kind of what they
// concern, and matched here with it.
void AddEvents(const kube::Client& client, Batch& batch) {
  EventIndex of_clusters, of_pods;
  std::string clusters = fmt::format("involvedObject.kind={}", Cluster::kResource.kind);
  if (batch.bundles().size() == 1) {
    clusters += ",involvedObject.name=" + batch.bundles().front().cluster.metadata.name;
  }
  batch.ListEach<kube::Event>(client, {.field_selector = clusters},
                              [&](kube::Event event) { of_clusters.Add(std::move(event)); });
  const bool any_pods = std::ranges::any_of(batch.bundles(), [](const auto& b) { return !b.pods.empty(); });
  if (any_pods) {
    batch.ListEach<kube::Event>(client, {.field_selector = "involvedObject.kind=Pod"},
                                [&](kube::Event event) { of_pods.Add(std::move(event)); });
  }
  for (ClusterObjects& objects : batch.bundles()) {
    of_clusters.AddOf(objects.cluster, objects.events);
    for (const kube::Pod& pod : objects.pods) of_pods.AddOf(pod, objects.events);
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
  std::optional<std::vector<kube::Pod>> pods_ahead;
  if (pods_ahead_.valid()) {
    try {
      pods_ahead = pods_ahead_.get();
    } catch (const Error& error) {
      // Listed below in each namespace of the clusters, by a user who may not list across them.
      if (!kube::IsForbidden(error)) throw;
    }
  }
  if (pods_ahead) {
    for (kube::Pod& pod : *pods_ahead) {
      batch.GiveToOwners<kube::Pod>(
          std::move(pod), [](ClusterObjects& owner, kube::Pod pod) { owner.pods.push_back(std::move(pod)); });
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
