// The verbs of the Kubernetes API, on Values or on records.
//
//   Value object = client.Get(kPods, "default", "db-0");
//   Pod pod = client.Get<Pod>("default", "db-0");
//   std::vector<Pod> pods = client.List<Pod>("default", {.label_selector = "app=db"});
//
// An empty namespace stands for a cluster-scoped kind, or for all namespaces. A refusal throws an error of
// the kind Status (status.h). Several threads may use one client at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "lib/data/record.h"
#include "lib/kube/event.h"
#include "lib/kube/meta.h"
#include "lib/kube/resource.h"
#include "lib/kube/status.h"

namespace quarx::kube {

class Rest;
struct RestConfig;

struct ListOptions {
  std::string label_selector;
  std::string field_selector;
  // At most this many objects; zero gives all.
  int64_t limit = 0;
  // For each request, in place of the connection's own time limit; zero keeps that.
  int32_t timeout_seconds = 0;
};

struct WriteOptions {
  // The server checks the request and answers it, but stores nothing.
  bool dry_run = false;
  // Unknown and repeated fields are refused rather than dropped.
  bool strict = false;
  std::string field_manager;
  std::string subresource;
};

enum class PatchType { kMerge, kJson, kStrategicMerge };

// Such as "application/merge-patch+json".
std::string_view MediaType(PatchType type);

enum class Propagation { kDefault, kOrphan, kBackground, kForeground };

struct DeleteOptions {
  std::optional<int64_t> grace_period_seconds;
  Propagation propagation = Propagation::kDefault;
  bool dry_run = false;
  // When set, another object that has taken the name meanwhile is left alone, with a conflict.
  std::string uid;
};

struct WatchOptions {
  std::string label_selector;
  std::string field_selector;
  // Empty begins with an added event for each object that exists.
  std::string resource_version;
  // After this long the server ends the watch; zero leaves that to it.
  int64_t timeout_seconds = 0;
  std::stop_token stop;
};

struct WatchEvent {
  enum class Type { kAdded, kModified, kDeleted };

  Type type;
  Value object;
};

enum class Watching { kGoOn, kStop };

struct LogOptions {
  std::string container;
  bool follow = false;
  bool previous = false;
  bool timestamps = false;
  std::optional<int64_t> since_seconds;
  // RFC 3339.
  std::string since_time;
  std::optional<int64_t> tail_lines;
  std::optional<int64_t> limit_bytes;
  std::stop_token stop;
};

struct ServerVersion {
  std::string major;
  std::string minor;
  // Such as "v1.29.3-eks-adc7111".
  std::string gitVersion;
};

class Client {
 public:
  explicit Client(RestConfig config);
  ~Client();

  Value Get(const GroupVersionResource& resource, std::string_view ns, std::string_view name,
            std::string_view subresource = {}) const;

  // Nothing when the object, or its whole resource type, is not found.
  std::optional<Value> Find(const GroupVersionResource& resource, std::string_view ns,
                            std::string_view name) const;

  // Every item carries its kind and apiVersion.
  Array List(const GroupVersionResource& resource, std::string_view ns,
             const ListOptions& options = {}) const;

  // Hands over the items one page at a time, so that a long list need not be held whole. Gives the
  // resource version of the list, from which a watch can go on.
  std::string ListPages(const GroupVersionResource& resource, std::string_view ns, const ListOptions& options,
                        const std::function<void(Array items)>& take) const;

  // These give the object as the server stored it. Update takes the name from the object.
  Value Create(const GroupVersionResource& resource, std::string_view ns, const Value& object,
               const WriteOptions& options = {}) const;
  Value Update(const GroupVersionResource& resource, std::string_view ns, const Value& object,
               const WriteOptions& options = {}) const;
  Value Patch(const GroupVersionResource& resource, std::string_view ns, std::string_view name,
              PatchType type, const Value& patch, const WriteOptions& options = {}) const;

  void Delete(const GroupVersionResource& resource, std::string_view ns, std::string_view name,
              const DeleteOptions& options = {}) const;
  // Tells whether there was such an object.
  bool DeleteIfExists(const GroupVersionResource& resource, std::string_view ns, std::string_view name,
                      const DeleteOptions& options = {}) const;
  void DeleteCollection(const GroupVersionResource& resource, std::string_view ns,
                        const ListOptions& selection, const DeleteOptions& options = {}) const;

  // Returns when `handle` or the options' token says stop, or when the server ends the watch.
  void Watch(const GroupVersionResource& resource, std::string_view ns, const WatchOptions& options,
             const std::function<Watching(WatchEvent event)>& handle) const;

  // Hands over a container's log as it arrives, in pieces that need not end with a line.
  void Logs(std::string_view ns, std::string_view pod, const LogOptions& options,
            const std::function<void(std::string_view piece)>& take) const;

  // The events in the object's namespace that concern it: same kind, name, namespace and UID. They are
  // for showing, and read with data::kShown.
  std::vector<Event> SearchEvents(const ApiObject& object) const;

  // Asked for once.
  const ServerVersion& Version() const;

  // The verbs on any record.

  // The records are read strictly unless `reading` says otherwise: a view reads with data::kShown, so
  // that a field that does not fit fails neither the object nor the others.

  template <data::Record T>
  T Get(const GroupVersionResource& resource, std::string_view ns, std::string_view name,
        const data::DecodeOptions& reading = {}) const {
    return data::Decode<T>(Get(resource, ns, name), reading);
  }

  template <data::Record T>
  std::optional<T> Find(const GroupVersionResource& resource, std::string_view ns, std::string_view name,
                        const data::DecodeOptions& reading = {}) const {
    const std::optional<Value> object = Find(resource, ns, name);
    return object ? std::optional(data::Decode<T>(*object, reading)) : std::nullopt;
  }

  template <data::Record T>
  std::vector<T> List(const GroupVersionResource& resource, std::string_view ns,
                      const ListOptions& options = {}, const data::DecodeOptions& reading = {}) const {
    std::vector<T> records;
    ListPages(resource, ns, options, [&](const Array& items) {
      for (const Value& item : items) records.push_back(data::Decode<T>(item, reading));
    });
    return records;
  }

  template <data::Record T>
  T Create(const GroupVersionResource& resource, std::string_view ns, const T& record,
           const WriteOptions& options = {}) const {
    return data::Decode<T>(Create(resource, ns, data::Encode(record), options));
  }

  template <data::Record T>
  T Update(const GroupVersionResource& resource, std::string_view ns, const T& record,
           const WriteOptions& options = {}) const {
    return data::Decode<T>(Update(resource, ns, data::Encode(record), options));
  }

  // The verbs on a record that knows its resource. A cluster-scoped kind ignores the namespace.

  template <Kind T>
  T Get(std::string_view ns, std::string_view name, const data::DecodeOptions& reading = {}) const {
    return Get<T>(T::kResource, ScopeOf<T>(ns), name, reading);
  }

  template <Kind T>
  std::optional<T> Find(std::string_view ns, std::string_view name,
                        const data::DecodeOptions& reading = {}) const {
    return Find<T>(T::kResource, ScopeOf<T>(ns), name, reading);
  }

  template <Kind T>
  std::vector<T> List(std::string_view ns = {}, const ListOptions& options = {},
                      const data::DecodeOptions& reading = {}) const {
    return List<T>(T::kResource, ScopeOf<T>(ns), options, reading);
  }

  template <Kind T>
  T Create(T object, const WriteOptions& options = {}) const {
    SetType(object);
    return Create(T::kResource, ScopeOf<T>(object.metadata.namespace_), object, options);
  }

  template <Kind T>
  T Update(T object, const WriteOptions& options = {}) const {
    SetType(object);
    return Update(T::kResource, ScopeOf<T>(object.metadata.namespace_), object, options);
  }

  // For requests that no verb covers (rest.h).
  const Rest& rest() const { return *rest_; }

 private:
  struct Cache;

  template <Kind T>
  static std::string_view ScopeOf(std::string_view ns) {
    return T::kResource.namespaced() ? ns : std::string_view();
  }

  template <Kind T>
  static void SetType(T& object) {
    object.kind = T::kResource.kind;
    object.apiVersion = T::kResource.ApiVersion();
  }

  std::unique_ptr<Rest> rest_;
  std::unique_ptr<Cache> cache_;
};

}  // namespace quarx::kube
