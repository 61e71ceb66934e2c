/*
 * Turns a chart's schemas into command-line flags, and the parsed flags back into a nested object
 * of values. The paths that AddCreateFlags returns link the two: GetValuesFromFlags needs that
 * same map to tell a schema's flags from the command's own and to know where each value belongs.
 */
#include "src/cluster/chart_flags.h"

#include "lib/base/log.h"
#include "src/util/names.h"
#include "src/util/schema_flags.h"

namespace quarx::cluster {
namespace {

void ResetEngineDefaultFlagsValue(const cli::FlagSet& flags, std::string_view type,
                                  std::span<const EngineDefault> defaults) {
  for (const EngineDefault& entry : defaults) {
    cli::Flag* flag = flags.Find(entry.flag);
    // An entry for another type, or for a flag that this command lacks, is passed over, so one
    // table can serve the commands of several types.
    if (entry.type != type || flag == nullptr) continue;
    try {
      flag->SetDefault(entry.text);
    } catch (const Error& error) {
      log::V(2, "ignoring the default of --{}: {}", entry.flag, error);
    }
  }
}

}  // namespace

PropertyPaths AddCreateFlags(cli::Command& command, const cli::Command& parent, const ChartInfo& info,
                             std::string_view type, std::span<const EngineDefault> defaults) {
  PropertyPaths paths = util::BuildFlagsBySchema(command, parent, info.schema);
  // A property of the sub-chart's gets no flag beside the main chart's of its name.
  paths.merge(util::BuildFlagsBySchema(command, parent, info.sub_schema, {.of_other_schema = Keys(paths)}));
  // Has to follow both builds, since a default can only be replaced on a flag that already exists.
  ResetEngineDefaultFlagsValue(command.flags(), type, defaults);
  return paths;
}

Object GetValuesFromFlags(const cli::FlagSet& flags, const PropertyPaths& paths) {
  Value values = Object();
  const Map<const cli::Flag*> all = util::FlagsToValues(flags, util::WhichFlags::kAll);
  for (const auto& [name, flag] : all) {
    // Flags without a property land at the top level, before the second pass, so that a property's
    // value can overwrite them.
    if (!paths.contains(name)) data::Set(values, {util::LowerCamelCase(name)}, util::ReadFlag(*flag));
  }
  // A property's own flag, a fork among them, wins over the command's flag of its name.
  for (const auto& [name, flag] : all) {
    const auto properties = paths.find(name);
    if (properties == paths.end()) continue;
    for (const Strings& path : properties->second) data::Set(values, path, util::ReadFlag(*flag));
  }
  return std::move(values.get_object());
}

}  // namespace quarx::cluster
