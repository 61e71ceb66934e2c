// The server's own description of its kinds, and the strict check of edited text against it.
#pragma once

#include <string_view>

#include "lib/kube/client.h"

namespace quarx::kube {

// Throws, naming every fault, when an object of this YAML or JSON text repeats a key, has a field that its
// kind does not know or holds a value of the wrong type. Goes by the server's OpenAPI v3 document, or else
// by v2. Of a kind that neither describes, only the keys are checked. A text without objects passes.
void ValidateStrictly(const Client& client, std::string_view text);

}  // namespace quarx::kube
