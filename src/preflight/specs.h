// Where the rules come from, and how several documents become one spec of each kind.
#pragma once

#include <optional>
#include <string_view>

#include "src/apis/preflight/v1beta2/preflight.h"

namespace quarx::preflight {

struct Specs {
  std::optional<v1beta2::Preflight> cluster;
  std::optional<v1beta2::HostPreflight> host;
};

// The built-in rule files for a provider's name, in any case: its own, or else the base cluster rules.
Strings LoadVendorCheckYaml(std::string_view provider);

// Joins the lists of all documents in these texts; the rest is the first document's. Objects of other known
// kinds are skipped.
Specs LoadPreflightSpec(const Strings& texts);

}  // namespace quarx::preflight
