// The readers of the formats whose keys may be written more than once. The parameters of such a file hold
// only the last value of each key; these give every value, in the order of the lines.
#pragma once

#include <string_view>

#include "lib/base/strings.h"

namespace quarx::configuration::formats {

// By "section.key".
Map<Strings> ReadIniValues(std::string_view text);

// By the key as written.
Map<Strings> ReadPropertiesValues(std::string_view text);

// By the name folded to lower case.
Map<Strings> ReadDotenvValues(std::string_view text);

}  // namespace quarx::configuration::formats
