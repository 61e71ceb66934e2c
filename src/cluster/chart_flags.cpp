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
    if (entry.type != type || flag == nullptr) continue;
    try {
      flag->SetDefault(entry.text);
    } catch (const Error& error) {
      log::V(2, "ignoring the default of --{}: {}", entry.flag, error);
    }
  }
}

// The first that is set.
const Value* FindIn(const std::vector<Value>& sources, const Strings& path) {
  for (const Value& source : sources) {
    const Value* found = data::Find(source, path);
    if (found != nullptr && !found->is_null()) return found;
  }
  return nullptr;
}

void AddMissingValues(const Value& schema, const std::vector<Value>& sources, Strings& path, Value& values) {
  for (const auto* property : data::SortedEntries(data::GetObject(schema, {"properties"}))) {
    path.emplace_back(property->key());
    const Value* given = data::Find(values, path);
    if (data::Find(property->value(), {"properties"}) != nullptr) {
      if (given == nullptr || given->is_object()) AddMissingValues(property->value(), sources, path, values);
    } else if (given == nullptr) {
      const Value* chart_value = FindIn(sources, path);
      const Value* preset = data::Find(property->value(), {"default"});
      if (chart_value != nullptr) {
        data::Set(values, path, *chart_value);
      } else if (preset != nullptr) {
        data::Set(values, path, *preset);
      }
    }
    path.pop_back();
  }
}

}  // namespace

PropertyPaths AddCreateFlags(cli::Command& command, const cli::Command& parent, const ChartInfo& info,
                             std::string_view type, std::span<const EngineDefault> defaults) {
  PropertyPaths paths = util::BuildFlagsBySchema(command, parent, info.schema);
  paths.merge(util::BuildFlagsBySchema(command, parent, info.sub_schema));
  ResetEngineDefaultFlagsValue(command.flags(), type, defaults);
  return paths;
}

Object GetValuesFromFlags(const cli::FlagSet& flags, const PropertyPaths& paths) {
  Value values = Object();
  for (const auto& [name, flag] : util::FlagsToValues(flags, util::WhichFlags::kAll)) {
    const auto property = paths.find(name);
    const Strings path = property != paths.end() ? property->second : Strings{util::LowerCamelCase(name)};
    data::Set(values, path, util::ReadFlag(*flag));
  }
  return std::move(values.get_object());
}

void AddChartValues(const ChartInfo& info, Object& values) {
  Value all = std::move(values);
  Strings path;
  AddMissingValues(info.schema, {info.chart.values}, path, all);
  if (!info.sub_schema.is_null() && !info.chart.subcharts.empty()) {
    const Value for_sub_chart = data::Get(Value(info.chart.values), {info.sub_chart_name});
    AddMissingValues(info.sub_schema, {for_sub_chart, info.chart.subcharts.front().values}, path, all);
  }
  values = std::move(all.get_object());
}

}  // namespace quarx::cluster
