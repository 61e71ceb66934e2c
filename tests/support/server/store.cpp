/*
 * Keeps the objects of the served kinds in memory, together with a history in which each write or
 * removal is one Change. Save, Delete and Erase go through Record, which numbers the object,
 * appends the Change and wakes those waiting in AwaitChange. Deletion takes two steps when
 * finalizers or contents hold an object: Delete marks it as terminating, and FinishDeletion erases
 * it once a later Save or Erase has released it. Saving or erasing a CustomResourceDefinition also
 * changes the list of kinds, so lookups follow the definitions at once.
 */
#include "tests/support/server/store.h"

#include <algorithm>
#include <set>

#include "lib/base/time.h"
#include "tests/support/server/layout.h"
#include "tests/support/server/status.h"

namespace quarx::apiserver {
namespace {

constexpr std::string_view kDefinition = "CustomResourceDefinition";

std::string Key(std::string_view namespace_, std::string_view name) {
  return fmt::format("{}/{}", namespace_, name);
}

// Takes the namespace from the object, while Find ignores the namespace for a kind that is not
// namespaced. The two agree only if objects of such a kind carry no namespace; their key is then
// "/name".
std::string KeyOf(const Value& object) { return Key(NamespaceOf(object), NameOf(object)); }

}  // namespace

std::string NameOf(const Value& object) { return data::GetString(object, {"metadata", "name"}); }

std::string NamespaceOf(const Value& object) { return data::GetString(object, {"metadata", "namespace"}); }

bool IsTerminating(const Value& object) {
  return data::Find(object, {"metadata", "deletionTimestamp"}) != nullptr;
}

ResourceRef Store::FindResource(const std::function<bool(const Resource&)>& wanted) const {
  const auto found =
      std::ranges::find_if(resources_, [&](const ResourceRef& resource) { return wanted(*resource); });
  return found == resources_.end() ? nullptr : *found;
}

// For deployments in apps/v1 the accepted names are "deployments", "deployments.apps" and
// "deployments.v1.apps". Where several versions or groups fit, the first in resources_ wins.
ResourceRef Store::ResourceNamed(std::string_view name) const {
  ResourceRef found = FindResource([&](const Resource& resource) {
    return name.starts_with(resource.plural) &&
           (name == resource.plural || name == resource.FullName() ||
            name == Qualified(resource.plural, Qualified(resource.version, resource.group)));
  });
  if (!found) throw Error(R"(the server doesn't have a resource type "{}")", name);
  return found;
}

const Store::Objects& Store::ObjectsOf(const Resource& resource) const {
  // Looking up a kind without objects inserts an empty map, so there is something to refer to.
  // This is why objects_ is mutable and why even reading needs the Lock.
  return objects_[resource.FullName()];
}

StoredObject Store::Find(const Resource& resource, std::string_view namespace_, std::string_view name) const {
  const Objects& objects = ObjectsOf(resource);
  const auto found = objects.find(Key(resource.namespaced ? namespace_ : "", name));
  return found == objects.end() ? nullptr : found->second;
}

StoredObject Store::Require(const Resource& resource, std::string_view namespace_,
                            std::string_view name) const {
  StoredObject object = Find(resource, namespace_, name);
  if (!object) throw NotFound(resource, name);
  return object;
}

Value Store::View(const Resource& resource, const Value& object) const {
  if (data::GetString(object, {"apiVersion"}) == resource.ApiVersion()) return object;
  const auto conversion = conversions.find(resource.plural);
  // Without a conversion for the plural, only the apiVersion changes.
  Value converted = conversion == conversions.end() ? object : conversion->second(object, resource.version);
  data::Set(converted, {"apiVersion"}, Value(resource.ApiVersion()));
  return converted;
}

StoredObject Store::Record(const Resource& resource, Value object) {
  // The new Change will be number revision() + 1: after 4 changes the object gets "5", lands at
  // index 4, and revision() becomes 5.
  data::Set(object, {"metadata", "resourceVersion"}, Value(std::to_string(revision() + 1)));
  Arrange(resource, object);
  StoredObject& slot = objects_[resource.FullName()][KeyOf(object)];
  // Copies the slot as "before" while it still holds the old object; for a new key it is null.
  // Waiters need the Lock to go on, so they also see the slot assigned below.
  changes_.push_back({resource.FullName(), slot, std::make_shared<Value>(std::move(object))});
  changed_.notify_all();
  return slot = changes_.back().after;
}

StoredObject Store::Save(const Resource& resource, Value object) {
  StoredObject stored = Record(resource, std::move(object));
  if (resource.IsBuiltIn(kDefinition)) {
    // Replaces all versions of the earlier definition. The objects stay, since they are filed by
    // FullName and not by version.
    Undefine(NameOf(*stored));
    std::ranges::move(DefinedResources(*stored), std::back_inserter(resources_));
  }
  // Saving a terminating object without its last finalizer erases it here. The caller still gets
  // the state just saved.
  FinishDeletion(resource, stored);
  return stored;
}

StoredObject Store::Delete(const Resource& resource, const Value& object) {
  // ContentsOf returns its own list of shared pointers, so erasing objects during the loop does
  // not disturb it.
  for (const auto& [kind, content] : ContentsOf(resource, object)) Delete(*kind, *content);
  if (!IsHeld(resource, object)) {
    Erase(resource, object);
    return nullptr;
  }
  // A repeated deletion keeps the first timestamp and adds no Change.
  if (IsTerminating(object)) return Find(resource, NamespaceOf(object), NameOf(object));

  Value marked = object;
  data::Set(marked, {"metadata", "deletionTimestamp"}, Value(FormatTime(Now())));
  data::Set(marked, {"metadata", "deletionGracePeriodSeconds"}, 0);
  if (const int64_t generation = data::GetInt(marked, {"metadata", "generation"})) {
    data::Set(marked, {"metadata", "generation"}, generation + 1);
  }
  if (resource.IsBuiltIn("Namespace")) data::Set(marked, {"status", "phase"}, "Terminating");
  return Record(resource, std::move(marked));
}

void Store::Erase(const Resource& resource, const Value& object) {
  for (const auto& [kind, content] : ContentsOf(resource, object)) Erase(*kind, *content);
  // The object may have gone already: erasing the last content of a terminating namespace erases
  // the namespace through FinishDeletion. Stopping here keeps the removal from being recorded
  // twice.
  if (!Find(resource, NamespaceOf(object), NameOf(object))) return;
  // A removal gets a revision of its own, with the last state as "after". Record puts the object
  // back in its slot, so the erase has to follow.
  Record(resource, object);
  changes_.back().removed = true;
  objects_[resource.FullName()].erase(KeyOf(object));
  // Comes after the contents are erased, because ContentsOf finds them through resources_.
  if (resource.IsBuiltIn(kDefinition)) Undefine(NameOf(object));

  const ResourceRef namespaces = ResourceNamed("namespaces");
  // The object may have been the last thing that held its namespace or its definition, whose name
  // is the FullName of the kind. Where there is none, Find gives null and FinishDeletion does
  // nothing.
  FinishDeletion(*namespaces, Find(*namespaces, "", NamespaceOf(object)));
  const ResourceRef definitions = ResourceNamed("customresourcedefinitions");
  FinishDeletion(*definitions, Find(*definitions, "", resource.FullName()));
}

std::span<const Change> Store::ChangesAfter(size_t revision) const {
  // A revision beyond the history gives an empty span. The span points into changes_, so it must
  // not be used after the next Record.
  return std::span(changes_).subspan(std::min(revision, changes_.size()));
}

Store::Contents Store::ContentsOf(const Resource& resource, const Value& object) const {
  Contents contents;
  const bool is_namespace = resource.IsBuiltIn("Namespace");
  if (!is_namespace && !resource.IsBuiltIn(kDefinition)) return contents;

  const std::string name = NameOf(object);
  std::set<std::string> seen;
  for (const ResourceRef& kind : resources_) {
    // Versions of a kind share one set of objects, so only the first version listed is visited.
    if (!seen.insert(kind->FullName()).second || (!is_namespace && kind->FullName() != name)) continue;
    for (const auto& [key, content] : ObjectsOf(*kind)) {
      // The slash in the prefix keeps namespace "dev" from claiming the objects of "dev2".
      if (!is_namespace || key.starts_with(Key(name, ""))) contents.emplace_back(kind, content);
    }
  }
  return contents;
}

bool Store::IsHeld(const Resource& resource, const Value& object) const {
  return !data::GetArray(object, {"metadata", "finalizers"}).empty() || !ContentsOf(resource, object).empty();
}

void Store::FinishDeletion(const Resource& resource, const StoredObject& object) {
  if (object && IsTerminating(*object) && !IsHeld(resource, *object)) Erase(resource, *object);
}

void Store::Undefine(std::string_view full_name) {
  std::erase_if(resources_, [&](const ResourceRef& resource) {
    return resource->custom && resource->FullName() == full_name;
  });
}

ResourceRef ResourceOf(const Store& store, const Value& object) {
  const std::string api_version = data::GetString(object, {"apiVersion"});
  const std::string kind = data::GetString(object, {"kind"});
  ResourceRef found = store.FindResource([&](const Resource& resource) {
    return resource.kind == kind && resource.ApiVersion() == api_version;
  });
  // This Error carries no Refusal, so StatusResponse would answer it with 500.
  if (!found) throw Error(R"(no matches for kind "{}" in version "{}")", kind, api_version);
  return found;
}

}  // namespace quarx::apiserver
