// Sizes and durations as engines write them: a whole number and, in any case, a unit.
#pragma once

#include <cstdint>
#include <string_view>

namespace quarx::configuration {

// These give a count of `base`, such as "1MB" or "1s", rounded toward zero; a bare number is such a count
// already. With a base that is empty or malformed they count bytes and milliseconds. They throw on a
// malformed text and on overflow.
int64_t ParseStorage(std::string_view text, std::string_view base);
int64_t ParseTimeDuration(std::string_view text, std::string_view base);

}  // namespace quarx::configuration
