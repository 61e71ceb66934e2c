/*
 * Collects the server's pages as rows of tab-separated text and aligns them in Render. Add sorts
 * pages by kind: a Table goes to AddTable, a list is split into objects, and anything else counts
 * as one object. Both ways end in AddRow, which adds the optional columns and copies the sort key
 * out of the object. Sorting waits for Render, because it needs the rows of all pages.
 */
#include "lib/kube/server_table.h"

#include <algorithm>

#include "lib/base/error.h"
#include "lib/base/format.h"
#include "lib/base/time.h"
#include "lib/kube/scalars.h"
#include "lib/kube/selector.h"
#include "lib/term/table.h"
#include "lib/term/tabs.h"

namespace quarx::kube {
namespace {

using data::GetArray;
using data::GetString;

std::string CellText(const Value& cell) {
  return cell.is_null() ? "" : term::CellText(data::FormatValue(cell));
}

std::string Age(const Value& object) {
  const Value& created = data::Get(object, {"metadata", "creationTimestamp"});
  return AgeOf(created.is_null() ? Timestamp() : Timestamp::FromShownValue(created));
}

// Absent keys come first, then numbers, then texts.
bool KeyLess(const Value& a, const Value& b) {
  if (a.is_string() && b.is_string()) return a.get_string() < b.get_string();
  // The flag is compared before the number, so a text comes after any number: 10 stands before
  // "2".
  const auto rank = [](const Value& key) { return std::pair(key.is_string(), data::AsNumber(key)); };
  return rank(a) < rank(b);
}

}  // namespace

ServerTable::ServerTable(TableOptions options) : options_(std::move(options)) {
  if (!options_.sort_by.empty()) sort_path_ = data::JsonPath::FromExpression(options_.sort_by);
}

void ServerTable::Add(const Value& page) {
  const std::string kind = GetString(page, {"kind"});
  // The kind alone is not enough, since a custom resource of another API group may be called Table
  // too.
  if (kind == "Table" && GetString(page, {"apiVersion"}).starts_with("meta.k8s.io/")) return AddTable(page);
  if (!kind.ends_with("List")) return AddObject(page);
  for (const Value& item : GetArray(page, {"items"})) AddObject(item);
}

void ServerTable::AddTable(const Value& table) {
  // The first page with shown columns settles the layout, and later pages are read by the same
  // indices. Without `wide`, priorities 0, 1, 0 give shown_ the indices 0 and 2.
  if (titles_.empty()) {
    const Array& columns = GetArray(table, {"columnDefinitions"});
    for (size_t i = 0; i < columns.size(); ++i) {
      if (!options_.wide && data::GetInt(columns[i], {"priority"}) != 0) continue;
      titles_.push_back(ToUpper(CellText(data::Get(columns[i], {"name"}))));
      shown_.push_back(i);
    }
  }
  for (const Value& row : GetArray(table, {"rows"})) {
    const Array& given = GetArray(row, {"cells"});
    Strings cells;
    // A row with too few cells gets empty ones, so that what follows stays under its title.
    for (const size_t i : shown_) cells.push_back(i < given.size() ? CellText(given[i]) : "");
    AddRow(std::move(cells), data::Get(row, {"object"}));
  }
}

void ServerTable::AddObject(const Value& object) {
  titles_ = {"NAME", "AGE"};
  AddRow({CellText(data::Get(object, {"metadata", "name"})), Age(object)}, object);
}

void ServerTable::AddRow(Strings cells, const Value& object) {
  // Namespace first and labels last, the order that Header() uses too; change both together.
  if (options_.with_namespace) cells.insert(cells.begin(), GetString(object, {"metadata", "namespace"}));
  if (options_.show_labels) {
    const StringMap labels = data::GetStringMap(object, {"metadata", "labels"});
    cells.push_back(labels.empty() ? "<none>" : FormatLabels(labels));
  }
  Row& row = rows_.emplace_back();
  row.line = Join(cells, "\t");
  if (!sort_path_) return;
  if (const std::vector<const Value*> found = sort_path_->Find(object); !found.empty()) {
    // Copied, because the match points into the caller's page. With no match the key stays null,
    // which sorts first.
    row.key = *found.front();
  }
}

std::string ServerTable::Header() const {
  return fmt::format("{}{}{}", options_.with_namespace ? "NAMESPACE\t" : "", Join(titles_, "\t"),
                     options_.show_labels ? "\tLABELS" : "");
}

// The pointers lead into rows_ and hold only until the next Add.
std::vector<const ServerTable::Row*> ServerTable::SortedRows() const {
  std::vector<const Row*> rows;
  for (const Row& row : rows_) rows.push_back(&row);
  // A single row returns before the check below, so it is shown even when it lacks the sort field.
  if (!sort_path_ || rows.size() < 2) return rows;
  if (std::ranges::all_of(rows_, &Value::is_null, &Row::key)) {
    throw Error("couldn't find any field with path {} in the list of objects", Quote(options_.sort_by));
  }
  // Stable, so rows with equal keys keep their order of arrival.
  std::ranges::stable_sort(rows, KeyLess, &Row::key);
  return rows;
}

std::string ServerTable::Render() const {
  if (rows_.empty()) return {};
  std::string text = Header() + "\n";
  for (const Row* row : SortedRows()) text.append(row->line).append("\n");
  return term::AlignTabs(text);
}

}  // namespace quarx::kube
