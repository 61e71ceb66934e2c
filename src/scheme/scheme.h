// The kinds that the platform serves, for code that learns an object's kind only at run time.
#pragma once

#include <string_view>

#include "lib/kube/resource.h"

namespace quarx::scheme {

// Null for a kind that is not the platform's.
const kube::Resource* FindKind(std::string_view api_version, std::string_view kind);

}  // namespace quarx::scheme
