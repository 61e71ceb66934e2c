/*
 * Finds a resource description by a linear search over a table that is built at compile time from
 * the type list KnownKinds.
 */
#include "src/scheme/scheme.h"

#include <algorithm>

#include "src/scheme/kinds.h"

namespace quarx::scheme {

const kube::Resource* FindKind(std::string_view api_version, std::string_view kind) {
  // Static, so that the pointer handed out stays valid until the program ends.
  static constexpr auto kResources = KnownKinds::Describe([]<class T> { return T::kResource; });
  const auto* found = std::ranges::find_if(kResources, [&](const kube::Resource& resource) {
    return resource.kind == kind && resource.ApiVersion() == api_version;
  });
  return found == kResources.end() ? nullptr : found;
}

}  // namespace quarx::scheme
