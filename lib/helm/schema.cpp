#include "lib/data/schema.h"

#include "lib/base/error.h"
#include "lib/data/json.h"
#include "lib/helm/values.h"

namespace quarx::helm {
namespace {

// A line for each violation, or what is wrong with the schema itself. Helm ends no line after the latter.
std::string Violations(std::string_view schema, const Value& values) {
  // Go's JSON decoder finds the end of its input where no value begins.
  if (IsBlankSchema(schema)) return "EOF";
  try {
    std::string lines;
    for (const data::Violation& violation : data::Schema(ParseSchema(schema)).Validate(values)) {
      lines += fmt::format("- {}\n", violation.message);
    }
    return lines;
  } catch (const Error& error) {
    return fmt::format("{}", error);
  }
}

void Report(const Chart& chart, const Value& values, std::string& report) {
  const std::string violations = chart.schema ? Violations(*chart.schema, values) : "";
  if (!violations.empty()) report += fmt::format("{}:\n{}", chart.name(), violations);
  for (const Chart& subchart : chart.subcharts) {
    Report(subchart, data::Get(values, {subchart.name()}), report);
  }
}

}  // namespace

bool IsBlankSchema(std::string_view schema) {
  return schema.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

Value ParseSchema(std::string_view schema) { return data::ParseFirstJson(schema); }

void ValidateValues(const Chart& chart, const Object& values) {
  std::string report;
  Report(chart, values, report);
  if (report.empty()) return;
  throw Error("values don't meet the specifications of the schema(s) in the following chart(s):\n{}", report);
}

}  // namespace quarx::helm
