/*
 * Prints the conditions of an object and the values of a Helm release. Both tables go through
 * TablePrinter, which holds the rows until Print, while YAML and JSON are written straight to
 * `out`.
 */
#include "src/printer/describe.h"

#include "lib/data/json.h"
#include "lib/data/yaml.h"
#include "src/printer/printer.h"
#include "src/printer/times.h"

namespace quarx::printer {
namespace {

void AddRows(TablePrinter& table, std::string_view key, const Value& value) {
  if (value.is_null()) return table.AddRow({key, "<nil>"});
  const Object& children = data::GetObject(value);
  // Without this row an empty map would vanish from the table, as the loop below would add nothing
  // for it.
  if (children.empty()) return table.AddRow({key, data::ToJson(value)});
  for (const auto& [child_key, child] : children) {
    // Goes down one level only: {"image": {"tag": "v1", "pull": {"retry": 3}}} gives the keys
    // "image.tag" and "image.pull", the latter with its map as JSON.
    table.AddRow({fmt::format("{}.{}", key, std::string_view(child_key)), data::ToJson(child)});
  }
}

}  // namespace

void PrintConditions(const std::vector<kube::Condition>& conditions, std::ostream& out) {
  if (conditions.empty()) return;
  PrintTitle(out, "Conditions");
  TablePrinter table(out, {"LAST-TRANSITION-TIME", "TYPE", "REASON", "STATUS", "MESSAGE"});
  for (const kube::Condition& condition : conditions) {
    table.AddRow({TimeFormat(condition.lastTransitionTime), condition.type, condition.reason,
                  condition.status, term::Cell::Whole(condition.message)});
  }
  table.Print();
}

void PrintHelmValues(const Object& values, Format format, std::ostream& out) {
  if (format == Format::kYaml) {
    out << data::ToYaml(values);
  } else if (format == Format::kJson) {
    out << data::ToJson(values, {.indent = "  "}) << "\n";
  } else {
    TablePrinter table(out, {"KEY", "VALUE"});
    for (const auto& [key, value] : values) AddRows(table, key, value);
    table.SortBy();
    table.Print();
  }
}

}  // namespace quarx::printer
