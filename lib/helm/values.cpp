#include "lib/helm/values.h"

#include <algorithm>
#include <cmath>

#include "lib/base/error.h"
#include "lib/data/yaml.h"
#include "lib/helm/lenient.h"

namespace quarx::helm {
namespace {

constexpr std::string_view kGlobal = "global";

// Fills in one key of `values` from its default. `nulls_below` applies within the key's table.
void CoalesceEntry(Object& values, std::string_view key, const Value& fallback, Nulls nulls,
                   Nulls nulls_below) {
  const auto given = values.find(key);
  if (given == values.end()) {
    values.emplace(key, fallback);
  } else if (given->value().is_null()) {
    if (nulls == Nulls::kRemove) values.erase(given);
  } else if (given->value().is_object() && fallback.is_object()) {
    CoalesceTables(given->value().get_object(), fallback.get_object(), nulls_below);
  }
}

// The parent's globals win over the sub-chart's, except where one is a table and the other is not.
void InheritGlobals(Object& values, const Object& parent) {
  static const Value kNone = Object();
  const Value* inherited = parent.contains(kGlobal) ? parent.if_contains(kGlobal) : &kNone;
  if (!inherited->is_object()) return;
  Object* globals = values.emplace(kGlobal, Object()).first->value().if_object();
  if (globals == nullptr) return;

  for (const auto& [key, value] : inherited->get_object()) {
    const auto [own, added] = globals->emplace(key, value);
    if (added || own->value().is_object() != value.is_object()) continue;
    Value merged = value;
    if (merged.is_object()) CoalesceTables(merged.get_object(), own->value().get_object(), Nulls::kKeep);
    own->value() = std::move(merged);
  }
}

// Helm copies only two levels of the globals that it hands down. The tables below are shared, so what one
// sub-chart's defaults add to them shows in its parent and in its siblings too.
void ShareDeepGlobals(const Object& from, Object& to) {
  const Value* source = from.if_contains(kGlobal);
  Value* target = to.if_contains(kGlobal);
  if (source == nullptr || target == nullptr) return;
  for (const auto& outer : data::GetObject(*source)) {
    for (const auto& inner : data::GetObject(outer.value())) {
      Value* twin = data::Find(*target, {outer.key(), inner.key()});
      if (twin != nullptr && twin->is_object() && inner.value().is_object()) *twin = inner.value();
    }
  }
}

void ShareWithSubcharts(const Chart& chart, Object& values) {
  for (const Chart& subchart : chart.subcharts) {
    Value* section = values.if_contains(subchart.name());
    if (section == nullptr || !section->is_object()) continue;
    ShareDeepGlobals(values, section->get_object());
    ShareWithSubcharts(subchart, section->get_object());
  }
}

void Coalesce(const Chart& chart, Object& values, Nulls nulls) {
  for (const auto& [key, fallback] : chart.values) {
    // A null that is meant for a sub-chart must live on to remove that chart's default too.
    const auto is_named = [name = std::string_view(key)](const Chart& sub) { return sub.name() == name; };
    CoalesceEntry(values, key, fallback, nulls,
                  std::ranges::any_of(chart.subcharts, is_named) ? Nulls::kKeep : nulls);
  }
  for (const Chart& subchart : chart.subcharts) {
    Value& section = values.emplace(subchart.name(), Object()).first->value();
    if (subchart.name() == kGlobal) throw Error("a sub-chart cannot be named {}", kGlobal);
    if (!section.is_object()) {
      throw Error("type mismatch on {}: the values of a sub-chart must be a map, not {}", subchart.name(),
                  data::FormatValue(section));
    }
    InheritGlobals(section.get_object(), values);
    Coalesce(subchart, section.get_object(), nulls);
    ShareDeepGlobals(section.get_object(), values);
  }
  ShareWithSubcharts(chart, values);
}

// Values pass through JSON on their way in, which has no infinities.
void RequireFinite(const Value& value) {
  if (const Object* object = value.if_object()) {
    for (const auto& entry : *object) RequireFinite(entry.value());
  } else if (const Array* items = value.if_array()) {
    std::ranges::for_each(*items, RequireFinite);
  } else if (const double* number = value.if_double(); number != nullptr && !std::isfinite(*number)) {
    throw Error("json: unsupported value: {}", std::isnan(*number) ? "NaN" : *number > 0 ? "+Inf" : "-Inf");
  }
}

}  // namespace

Object ParseValues(std::string_view yaml) {
  Value values = WithContext("error converting YAML to JSON", [&] {
    Value parsed = data::ParseYaml(yaml);
    RequireFinite(parsed);
    return parsed;
  });
  if (values.is_null()) return {};
  if (!values.is_object()) {
    throw Error(
        "error unmarshaling JSON: while decoding JSON: json: cannot unmarshal {} into Go value of type "
        "map[string]interface {{}}",
        JsonKind(values));
  }
  FloatNumbers(values);
  return std::move(values.get_object());
}

void FloatNumbers(Value& value) {
  if (Object* object = value.if_object()) {
    for (auto& entry : *object) FloatNumbers(entry.value());
  } else if (Array* items = value.if_array()) {
    std::ranges::for_each(*items, FloatNumbers);
  } else if (const std::optional<double> number = data::AsNumber(value)) {
    value = *number;
  }
}

Object CoalesceValues(const Chart& chart, Object values) {
  Coalesce(chart, values, Nulls::kRemove);
  return values;
}

Object MergeValues(const Chart& chart, Object values) {
  Coalesce(chart, values, Nulls::kKeep);
  return values;
}

void CoalesceTables(Object& values, const Object& defaults, Nulls nulls) {
  for (const auto& [key, fallback] : defaults) CoalesceEntry(values, key, fallback, nulls, nulls);
}

}  // namespace quarx::helm
