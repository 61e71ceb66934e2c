// From a chart's schemas to flags, and from the flags back to the chart's values.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "lib/cli/command.h"
#include "src/cluster/chart_info.h"
#include "src/util/schema_flags.h"

namespace quarx::cluster {

// By the name of a flag, the property that it was made from.
using PropertyPaths = util::PropertyPaths;

// A default that a type's command has in place of its chart's.
struct EngineDefault {
  std::string_view type;
  std::string_view flag;
  std::string_view text;
};

inline constexpr std::array<EngineDefault, 0> kEngineDefaults{};

// Adds the flags of the chart's schema, then those of its sub-chart's, to a command that is or will be a
// child of `parent`. Where a name is taken, the first flag stays, and a global flag keeps its meaning. A
// default that its flag refuses is ignored.
PropertyPaths AddCreateFlags(cli::Command& command, const cli::Command& parent, const ChartInfo& info,
                             std::string_view type,
                             std::span<const EngineDefault> defaults = kEngineDefaults);

// Every flag but "help" gives a value, whether it was given or not. That of a schema's flag stands where its
// property does, and any other under the flag's name in lower camel case.
Object GetValuesFromFlags(const cli::FlagSet& flags, const PropertyPaths& paths);

}  // namespace quarx::cluster
