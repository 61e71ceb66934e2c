// The tables of clusters and of what belongs to them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "lib/term/table.h"
#include "src/cluster/objects.h"

namespace quarx::cluster {

enum class PrintType { kClusters, kWide, kInstances, kComponents, kEvents, kLabel };

struct PrinterOptions {
  // Adds the column LABELS to the tables that have one row for each cluster.
  bool show_labels = false;
  // For kClusters and kWide: keeps only the clusters in this status, in any letter case.
  std::string status_filter;
};

class Printer {
 public:
  Printer(const kube::Client& client, PrintType type, PrinterOptions options = {});

  // Whether AddRows makes requests.
  bool NeedsRelatedObjects() const;

  // Adds the rows of a cluster as the server has sent it.
  void AddRows(const Value& cluster);

  // kClusters and kWide are sorted by namespace, definition, status and name; the others keep their order.
  void Print(std::ostream& out) &&;

 private:
  PrintType type_;
  PrinterOptions options_;
  ObjectsGetter getter_;
  std::vector<term::Row> rows_;
};

}  // namespace quarx::cluster
