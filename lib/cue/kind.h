#pragma once

#include <cstdint>
#include <string>

namespace quarx::cue {

// A set of kinds, tested with &: `if (node.kinds() & cue::kInt)`.
using Kinds = uint8_t;

inline constexpr Kinds kNoKind = 0;
inline constexpr Kinds kNull = 1 << 0;
inline constexpr Kinds kBool = 1 << 1;
inline constexpr Kinds kInt = 1 << 2;
inline constexpr Kinds kFloat = 1 << 3;
inline constexpr Kinds kString = 1 << 4;
inline constexpr Kinds kBytes = 1 << 5;
inline constexpr Kinds kList = 1 << 6;
inline constexpr Kinds kStruct = 1 << 7;
inline constexpr Kinds kNumber = kInt | kFloat;
inline constexpr Kinds kAnyKind = 0xFF;

// "int", "number", "(bool|string)", "_" or "_|_".
std::string KindName(Kinds kinds);

}  // namespace quarx::cue
