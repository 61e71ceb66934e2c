// Where the rules come from, and how several documents become one spec of each kind.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/apis/preflight/v1beta2/preflight.h"

namespace quarx::preflight {

struct Specs {
  std::optional<v1beta2::Preflight> cluster;
  std::optional<v1beta2::HostPreflight> host;
};

// The text of a file of rules, and what to call it in a message.
struct RuleFile {
  std::string name;
  std::string text;
};

// The built-in rule files for a provider's name, in any case: its own, or else the base cluster rules.
std::vector<RuleFile> LoadVendorCheckYaml(std::string_view provider);

// Joins the lists of all documents in these files; the rest is the first document's. Objects of other known
// kinds are skipped. A file that does not parse is named in the error, which leaves out its text.
Specs LoadPreflightSpec(const std::vector<RuleFile>& files);

}  // namespace quarx::preflight
