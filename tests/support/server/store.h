// The kinds that the server knows, their objects, and the history of changes that watches read.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <span>

#include "tests/support/server/resource.h"

namespace quarx::apiserver {

// Kept in the version in which it was last written.
using StoredObject = std::shared_ptr<const Value>;

struct Change {
  // The resource's FullName.
  std::string resource;
  // Null for a creation.
  StoredObject before;
  StoredObject after;
  bool removed = false;
};

std::string NameOf(const Value& object);
std::string NamespaceOf(const Value& object);
bool IsTerminating(const Value& object);

// The other methods are called with the Lock held.
class Store {
 public:
  using Guard = std::unique_lock<std::recursive_mutex>;
  // By "namespace/name".
  using Objects = Map<StoredObject>;

  Guard Lock() const { return Guard(mutex_); }

  const std::vector<ResourceRef>& resources() const { return resources_; }
  ResourceRef FindResource(const std::function<bool(const Resource&)>& wanted) const;
  // By plural, by FullName or as "plural.version.group". Throws when it is not served.
  ResourceRef ResourceNamed(std::string_view name) const;

  const Objects& ObjectsOf(const Resource& resource) const;
  StoredObject Find(const Resource& resource, std::string_view namespace_, std::string_view name) const;
  // As Find, but throws NotFound.
  StoredObject Require(const Resource& resource, std::string_view namespace_, std::string_view name) const;
  // The object in the resource's version.
  Value View(const Resource& resource, const Value& object) const;

  // Gives the object its resource version. A terminating one goes when nothing holds it any longer.
  StoredObject Save(const Resource& resource, Value object);
  // Gives the terminating object while finalizers, or the contents of a namespace or a definition, hold it.
  StoredObject Delete(const Resource& resource, const Value& object);
  void Erase(const Resource& resource, const Value& object);

  size_t revision() const { return changes_.size(); }
  std::span<const Change> ChangesAfter(size_t revision) const;
  void AwaitChange(Guard& guard, std::chrono::milliseconds limit) const { changed_.wait_for(guard, limit); }

  // By plural.
  Map<std::function<Value(const Value& object, std::string_view version)>> conversions;

 private:
  using Contents = std::vector<std::pair<ResourceRef, StoredObject>>;

  StoredObject Record(const Resource& resource, Value object);
  // What goes with a namespace or a definition.
  Contents ContentsOf(const Resource& resource, const Value& object) const;
  bool IsHeld(const Resource& resource, const Value& object) const;
  void FinishDeletion(const Resource& resource, const StoredObject& object);
  void Undefine(std::string_view full_name);

  mutable std::recursive_mutex mutex_;
  mutable std::condition_variable_any changed_;
  std::vector<ResourceRef> resources_ = BuiltInResources();
  // By the resource's FullName.
  mutable Map<Objects> objects_;
  // The change at index i made revision i + 1.
  std::vector<Change> changes_;
};

// The version that has the object's apiVersion and kind. Throws when it is not served.
ResourceRef ResourceOf(const Store& store, const Value& object);

}  // namespace quarx::apiserver
