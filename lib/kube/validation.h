// Kubernetes' rules for names and labels. Each check gives what is wrong, in the words of the API server,
// and nothing for a valid text.
#pragma once

#include <string_view>

#include "lib/base/strings.h"

namespace quarx::kube {

// The name of most objects.
Strings CheckDns1123Subdomain(std::string_view text);

// The key of a label or an annotation: a name with an optional prefix, "example.com/name".
Strings CheckQualifiedName(std::string_view text);
Strings CheckLabelValue(std::string_view text);

}  // namespace quarx::kube
