#pragma once

#include <string>
#include <string_view>

#include "lib/kube/meta.h"

namespace quarx::kube {

inline constexpr char kSecretTypeOpaque[] = "Opaque";

struct Secret : ApiObject {
  static constexpr const Resource& kResource = kSecrets;

  Map<Bytes> data;
  StringMap stringData;
  std::string type;
  Object other_keys;

  // The decoded data under `key`, or the empty text.
  std::string DataOf(std::string_view key) const;

  static data::FieldTable Fields();
};

}  // namespace quarx::kube
