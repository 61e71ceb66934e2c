// Finds, and removes, all that an installation of the platform owns or has left behind.
#pragma once

#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "lib/kube/client.h"
#include "src/apis/extensions/v1alpha1/addon.h"

namespace quarx::platform {

// Only the kinds that have objects. An object that several selectors match is there once for each.
using DVObjects = std::map<kube::GroupVersionResource, Array>;

struct GatheredObjects {
  DVObjects objects;
  // All that could not be read. A kind that the server does not have is no error.
  std::optional<Error> error;
};

// The platform's definitions with their instances, the objects of its release and of those of the add-ons,
// and the volumes bound to their claims. The empty namespace searches all.
GatheredObjects GetDVObjects(const kube::Client& client, std::string_view ns,
                             const std::vector<extensions::v1alpha1::Addon>& addons);

// The names of the objects by the name of their resource, but for volumes and claims, which may well stay.
Map<Strings> GetRemainedResource(const DVObjects& objects);

// Deletes at once and strips the finalizers, which no operator may be left to attend to. Stops at the first
// failure; an object that is gone already is none.
void DeleteObjects(const kube::Client& client, const kube::GroupVersionResource& resource,
                   const Array& objects);

// The instances of the gathered definitions. The definitions themselves stay.
void RemoveCustomResources(const kube::Client& client, const DVObjects& objects);

void DeleteNamespace(const kube::Client& client, std::string_view name);

}  // namespace quarx::platform
