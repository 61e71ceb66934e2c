#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lib/data/value.h"

namespace quarx::apiserver {

// One kind in one version.
struct Resource {
  std::string group;
  std::string version;
  std::string kind;
  std::string plural;
  std::string singular;
  Strings short_names;
  Strings categories;
  bool namespaced = false;
  bool has_status = false;
  // Whether a CustomResourceDefinition defines it.
  bool custom = false;
  // What a field selector may name besides the name and the namespace.
  Strings selectable_fields;
  // As in a definition's additionalPrinterColumns.
  Array columns;
  // As in a definition's openAPIV3Schema. That of a built-in kind names only the top-level fields.
  Value schema;

  // "apps/v1" or "v1".
  std::string ApiVersion() const;
  // "deployments.apps" or "pods": what all versions of a kind share.
  std::string FullName() const;
  bool IsBuiltIn(std::string_view wanted_kind) const { return !custom && kind == wanted_kind; }
};

// Shared, because a watch may outlive the definition of its kind.
using ResourceRef = std::shared_ptr<const Resource>;

// "name.group", or the name alone in the core group.
std::string Qualified(std::string_view name, std::string_view group);

std::vector<ResourceRef> BuiltInResources();
// One for each version that the definition serves.
std::vector<ResourceRef> DefinedResources(const Value& definition);

}  // namespace quarx::apiserver
