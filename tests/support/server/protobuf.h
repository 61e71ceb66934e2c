#pragma once

#include <string_view>

#include "lib/data/value.h"

namespace quarx::apiserver {

// Every body in Kubernetes' protobuf encoding begins so.
inline constexpr std::string_view kProtobufMagic{"k8s\0", 4};

// Reads a Secret or a ConfigMap, which is how helm sends its releases; it takes JSON in return. Throws on
// other kinds and on malformed bytes.
Value DecodeProtobuf(std::string_view body);

}  // namespace quarx::apiserver
