#pragma once

#include "lib/kube/meta.h"

namespace quarx::kube {

struct ConfigMap : ApiObject {
  static constexpr const Resource& kResource = kConfigMaps;

  StringMap data;
  Map<Bytes> binaryData;
  Object other_keys;

  static data::FieldTable Fields();
};

}  // namespace quarx::kube
