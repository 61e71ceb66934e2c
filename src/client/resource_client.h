// The verbs of kube::Client, bound to one kind and one namespace.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "lib/kube/client.h"
#include "lib/kube/list.h"
#include "src/client/rate_limiter.h"

namespace quarx::client {

// What the clients of all kinds share. Copies share it too.
class GroupClient {
 public:
  GroupClient(const kube::Client& client, std::shared_ptr<RateLimiter> limiter)
      : client_(&client), limiter_(std::move(limiter)) {}

  // Gives the client once the rate limit admits another request.
  const kube::Client& Admit() const {
    limiter_->Wait();
    return *client_;
  }

 private:
  const kube::Client* client_;
  std::shared_ptr<RateLimiter> limiter_;
};

// Every request goes to the client's namespace, whichever one the object names. Each verb counts once
// against the rate limit, however many pages a list has.
template <class T>
class ResourceClient {
 public:
  using Handler = std::function<kube::Watching(kube::WatchEvent::Type type, T object)>;

  ResourceClient(GroupClient group, std::string_view ns = {}) : group_(std::move(group)), ns_(ns) {}

  T Get(std::string_view name) const { return data::Decode<T>(group_.Admit().Get(T::kResource, ns_, name)); }

  kube::List<T> List(const kube::ListOptions& options = {}) const {
    kube::List<T> list;
    list.kind = std::string(T::kResource.kind) + "List";
    list.apiVersion = T::kResource.ApiVersion();
    list.metadata.resourceVersion =
        group_.Admit().ListPages(T::kResource, ns_, options, [&](const Array& items) {
          for (const Value& item : items) list.items.push_back(data::Decode<T>(item));
        });
    return list;
  }

  void Watch(const kube::WatchOptions& options, const Handler& handle) const {
    group_.Admit().Watch(T::kResource, ns_, options, [&](const kube::WatchEvent& event) {
      return handle(event.type, data::Decode<T>(event.object));
    });
  }

  T Create(T object, const kube::WriteOptions& options = {}) const {
    return data::Decode<T>(group_.Admit().Create(T::kResource, ns_, Body(std::move(object)), options));
  }

  T Update(T object, const kube::WriteOptions& options = {}) const {
    return data::Decode<T>(group_.Admit().Update(T::kResource, ns_, Body(std::move(object)), options));
  }

  T UpdateStatus(T object, kube::WriteOptions options = {}) const {
    options.subresource = "status";
    return Update(std::move(object), options);
  }

  T Patch(std::string_view name, kube::PatchType type, const Value& patch,
          const kube::WriteOptions& options = {}) const {
    return data::Decode<T>(group_.Admit().Patch(T::kResource, ns_, name, type, patch, options));
  }

  void Delete(std::string_view name, const kube::DeleteOptions& options = {}) const {
    group_.Admit().Delete(T::kResource, ns_, name, options);
  }

  void DeleteCollection(const kube::ListOptions& selection, const kube::DeleteOptions& options = {}) const {
    group_.Admit().DeleteCollection(T::kResource, ns_, selection, options);
  }

 private:
  static Value Body(T object) {
    object.kind = T::kResource.kind;
    object.apiVersion = T::kResource.ApiVersion();
    return data::Encode(object);
  }

  GroupClient group_;
  std::string ns_;
};

}  // namespace quarx::client
