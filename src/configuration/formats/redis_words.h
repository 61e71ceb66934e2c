// The words of the lines of a redis.conf.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/base/strings.h"

namespace quarx::configuration::formats {

inline constexpr std::string_view kRedisSeparators = " \r\n\t";

// Throws on a quote that is not closed, or that more of the word follows.
Strings SplitRedisWords(std::string_view line);

// The word, in double quotes where SplitRedisWords would not give it back otherwise.
std::string EncodeRedisWord(std::string_view word);

// The words of every directive of the text, by name, in the order of the lines. Throws as SplitRedisWords.
Map<std::vector<Strings>> ReadRedisDirectives(std::string_view text);

}  // namespace quarx::configuration::formats
