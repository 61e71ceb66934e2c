// The words of one line of a redis.conf.
#pragma once

#include <string>
#include <string_view>

#include "lib/base/strings.h"

namespace quarx::configuration::formats {

inline constexpr std::string_view kRedisSeparators = " \r\n\t";

// Throws on a quote that is not closed, or that more of the word follows.
Strings SplitRedisWords(std::string_view line);

// The word, in double quotes where SplitRedisWords would not give it back otherwise.
std::string EncodeRedisWord(std::string_view word);

}  // namespace quarx::configuration::formats
