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

  // Whether Print makes requests, for the objects that belong to the clusters.
  bool NeedsRelatedObjects() const;

  // Adds the rows of a cluster as the server has sent it. What belongs to the clusters is fetched for all of
  // them together when they are printed.
  void AddRows(Value cluster);
  // For a listing of all the clusters in `ns`, or in every namespace when it is empty: starts fetching what
  // belongs to them while they are read.
  void FetchAheadIn(std::string_view ns);

  // kClusters and kWide are sorted by namespace, definition, status and name; the others keep their order.
  // Nothing is printed when the related objects cannot be fetched.
  void Print(std::ostream& out) &&;

 private:
  PrintType type_;
  PrinterOptions options_;
  ObjectsGetter getter_;
  // Those whose related objects are yet to be fetched.
  std::vector<apps::v1::Cluster> pending_;
  std::vector<term::Row> rows_;
};

}  // namespace quarx::cluster
