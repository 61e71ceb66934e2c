#include "src/cluster/chart_flags.h"

#include <cmath>

#include "lib/base/log.h"
#include "src/util/names.h"
#include "src/util/schema_flags.h"

namespace quarx::cluster {
namespace {

void ResetEngineDefaultFlagsValue(const cli::FlagSet& flags, std::string_view type,
                                  std::span<const EngineDefault> defaults) {
  for (const EngineDefault& entry : defaults) {
    cli::Flag* flag = flags.Find(entry.flag);
    if (entry.type != type || flag == nullptr) continue;
    try {
      flag->SetDefault(entry.text);
    } catch (const Error& error) {
      log::V(2, "ignoring the default of --{}: {}", entry.flag, error);
    }
  }
}

// The flag's value or, of a list, one element.
Value ReadItem(const cli::Flag& flag, const std::string& text) {
  if (flag.type().starts_with("bool")) return ParseBool(text).value_or(false);
  if (flag.type().starts_with("int")) return ParseInt(text).value_or(0);
  if (!flag.type().starts_with("float64")) return Value(text);

  // JSON has no such numbers, and no bound of a schema would stop NaN.
  const double number = ParseFloat(text).value_or(0);
  if (!std::isfinite(number)) throw Error("--{} must be a finite number, not {}", flag.name(), text);
  return number;
}

Value ReadFlag(const cli::Flag& flag) {
  const std::string& type = flag.type();
  if (type == "string" || type == "bool" || type == "int" || type == "float64")
    return ReadItem(flag, flag.text());
  if (type != "stringArray" && type != "boolSlice" && type != "intSlice" && type != "float64Slice") return "";
  Array items;
  for (const std::string& item : flag.items()) items.push_back(ReadItem(flag, item));
  return items;
}

}  // namespace

PropertyPaths AddCreateFlags(cli::Command& command, const ChartInfo& info, std::string_view type,
                             std::span<const EngineDefault> defaults) {
  PropertyPaths paths = util::BuildFlagsBySchema(command, info.schema);
  paths.merge(util::BuildFlagsBySchema(command, info.sub_schema));
  ResetEngineDefaultFlagsValue(command.flags(), type, defaults);
  return paths;
}

Object GetValuesFromFlags(const cli::FlagSet& flags, const PropertyPaths& paths) {
  Value values = Object();
  for (const auto& [name, flag] : util::FlagsToValues(flags, util::WhichFlags::kAll)) {
    const auto property = paths.find(name);
    const Strings path = property != paths.end() ? property->second : Strings{util::LowerCamelCase(name)};
    data::Set(values, path, ReadFlag(*flag));
  }
  return std::move(values.get_object());
}

}  // namespace quarx::cluster
