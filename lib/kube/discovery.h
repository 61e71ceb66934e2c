// Which resource types the server has, and where the objects of a kind belong.
//
// Nothing is fetched ahead: a known kind costs no request, and any other costs one, for its own group and
// version. kubectl's way of loading every group first is what makes it slow on a cluster with many CRDs.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lib/data/value.h"
#include "lib/kube/resource.h"

namespace quarx::kube {

class Rest;

struct ApiGroup {
  // Empty for the core group.
  std::string name;
  Strings versions;
  std::string preferred_version;
};

struct RestMapping {
  GroupVersionResource resource;
  std::string kind;
  Scope scope = Scope::kNamespaced;

  bool namespaced() const { return scope == Scope::kNamespaced; }
};

// Several threads may use one at once.
class Discovery {
 public:
  explicit Discovery(const Rest& rest);

  // Adds to the built-in kinds, which are known from the start.
  void Know(std::span<const Resource> resources);

  // These two always ask the server.
  std::vector<ApiGroup> Groups() const;
  // Without subresources. Empty when the group or the version is not served.
  std::vector<RestMapping> Resources(const GroupVersion& group_version) const;

  // What is not found is asked for again the next time, since its definition may have been created
  // meanwhile. These throw NoKindMatch and NoResourceMatch.
  RestMapping MappingFor(const GroupVersionKind& kind);
  RestMapping MappingFor(const GroupVersionResource& resource);
  // By the object's apiVersion and kind.
  RestMapping MappingOf(const Value& object);

 private:
  template <class Matches>
  std::optional<RestMapping> Find(const GroupVersion& group_version, Matches matches);

  const Rest& rest_;
  std::mutex mutex_;
  std::map<GroupVersion, std::vector<RestMapping>> mappings_;
};

}  // namespace quarx::kube
