/*
 * Lists a secret's serialized fields and looks up its data, where an absent key and an empty value
 * look alike.
 */
#include "lib/kube/secret.h"

#include "lib/data/record_fields.h"

namespace quarx::kube {

FIELDS(Secret, INLINE_BASE(ApiObject), NOT_EMPTY(data), NOT_EMPTY(stringData), NOT_EMPTY(type),
       OTHER_KEYS(other_keys))

std::string Secret::DataOf(std::string_view key) const {
  const auto found = data.find(key);
  return found == data.end() ? "" : found->second.content;
}

}  // namespace quarx::kube
