// The table that the API server makes for a kind, laid out as kubectl get does.
//
//   ServerTable table({.sort_by = ".metadata.name"});
//   std::vector<Error> errors = VisitTables(client, selection, [&](const Value& page) { table.Add(page); });
//   out << table.Render();
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lib/data/jsonpath.h"
#include "lib/data/value.h"

namespace quarx::kube {

struct TableOptions {
  // Also the columns that the server gives a lower priority.
  bool wide = false;
  bool with_namespace = false;
  bool show_labels = false;
  // A field path such as ".metadata.name". Empty keeps the order of arrival.
  std::string sort_by;
};

class ServerTable {
 public:
  explicit ServerTable(TableOptions options);

  // Takes a Table. A plain list or object, from a server without tables, gets the columns NAME and AGE.
  // Only the rows' text is kept.
  void Add(const Value& page);

  // Empty when there are no rows. Throws when there are several and none has the field to sort by.
  std::string Render() const;

 private:
  struct Row {
    // The cells, with tabs between them.
    std::string line;
    Value key;
  };

  void AddTable(const Value& table);
  void AddObject(const Value& object);
  void AddRow(Strings cells, const Value& object);
  std::string Header() const;
  std::vector<const Row*> SortedRows() const;

  TableOptions options_;
  std::optional<data::JsonPath> sort_path_;
  Strings titles_;
  // Which of the server's cells stand under those titles.
  std::vector<size_t> shown_;
  std::vector<Row> rows_;
};

}  // namespace quarx::kube
