#pragma once

#include <optional>
#include <string_view>

#include "lib/base/time.h"

namespace quarx::tmpl {

// "Europe/Berlin" at that moment, from the system's zone files; nothing when there is no such zone. The last
// change that a file lists (on Debian, that of 2037) holds ever after.
std::optional<Zone> NamedZone(std::string_view name, Time time);

// The offset of the local zone's "CET" or "CEST" for a time whose clock reads `clock`: the one that was in
// effect then, or else the first that the zone file lists. Nothing when the local zone has no such name.
std::optional<std::chrono::seconds> LocalOffsetNamed(std::string_view name, Time clock);

}  // namespace quarx::tmpl
