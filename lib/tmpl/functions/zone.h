#pragma once

#include <optional>
#include <string_view>

#include "lib/base/time.h"

namespace quarx::tmpl {

// "Europe/Berlin" at that moment, from the system's zone files; nothing when there is no such zone. The last
// change that a file lists (on Debian, that of 2037) holds ever after.
std::optional<Zone> NamedZone(std::string_view name, Time time);

}  // namespace quarx::tmpl
