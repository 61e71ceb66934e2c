#pragma once

#include <string_view>

#include "lib/base/strings.h"

namespace quarx::configuration::formats {

// Every value that an INI text gives each "section.key", in the order of the lines. The parameters of the
// file hold only the last.
Map<Strings> ReadIniValues(std::string_view text);

}  // namespace quarx::configuration::formats
