// JSON pointers (RFC 6901), such as "/metadata/labels/app.kubernetes.io~1name".
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lib/data/value.h"

namespace quarx::data {

// The unescaped steps; nothing when the text is not empty and lacks the leading slash.
std::optional<Strings> SplitPointer(std::string_view pointer);

// Null when a step leads nowhere.
const Value* FollowPointer(const Value& root, std::span<const std::string> steps);
Value* FollowPointer(Value& root, std::span<const std::string> steps);

}  // namespace quarx::data
