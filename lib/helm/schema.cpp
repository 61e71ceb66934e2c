#include "lib/data/schema.h"

#include "lib/base/error.h"
#include "lib/data/json.h"
#include "lib/helm/values.h"

namespace quarx::helm {
namespace {

// A line for each violation, or what is wrong with the schema itself.
std::string Violations(const Chart& chart, const Value& values) {
  try {
    std::string lines;
    for (const data::Violation& violation : data::Schema(data::ParseJson(chart.schema)).Validate(values)) {
      lines += fmt::format("- {}\n", violation.message);
    }
    return lines;
  } catch (const Error& error) {
    return fmt::format("{}\n", error);
  }
}

void Report(const Chart& chart, const Value& values, std::string& report) {
  const std::string violations = chart.schema.empty() ? "" : Violations(chart, values);
  if (!violations.empty()) report += fmt::format("{}:\n{}", chart.name(), violations);
  for (const Chart& subchart : chart.subcharts) {
    Report(subchart, data::Get(values, {subchart.name()}), report);
  }
}

}  // namespace

void ValidateValues(const Chart& chart, const Object& values) {
  std::string report;
  Report(chart, values, report);
  if (report.empty()) return;
  throw Error("values don't meet the specifications of the schema(s) in the following chart(s):\n{}", report);
}

}  // namespace quarx::helm
