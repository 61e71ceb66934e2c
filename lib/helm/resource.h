#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/data/value.h"
#include "lib/kube/discovery.h"

namespace quarx::helm {

// One object of a manifest, and its place in the cluster.
struct Resource {
  kube::RestMapping mapping;
  // Empty for a cluster-scoped kind.
  std::string namespace_;
  std::string name;
  Value object;
  // The resource version that the server answered with; empty unless this run has created the object.
  std::string created_version;

  bool Is(const kube::Resource& kind) const;
  // Whether both name one object, if through different versions of its API.
  bool SameAs(const Resource& other) const;
  // `Service "db" in namespace "default"`.
  std::string String() const;
};

using Resources = std::vector<Resource>;

const Resource* FindSame(const Resources& resources, const Resource& wanted);

// Whether the annotation helm.sh/resource-policy forbids deleting the object.
bool IsKept(const Value& object);

// The release that an object belongs to, as told by a label and two annotations.
struct Owner {
  std::string_view release;
  std::string_view namespace_;

  void Mark(Resources& resources) const;
  // The marks as the "metadata" of an object, all that Helm asks of an object it is to adopt.
  Value Metadata() const;
  // Throws unless the object carries the marks.
  void Check(const Value& object) const;
};

}  // namespace quarx::helm
