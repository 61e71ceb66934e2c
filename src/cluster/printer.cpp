#include "src/cluster/printer.h"

#include <algorithm>
#include <tuple>

#include "lib/data/json.h"
#include "src/cluster/info.h"
#include "src/printer/events.h"
#include "src/printer/printer.h"

namespace quarx::cluster {
namespace {

using Rows = std::vector<term::Row>;

void AddClusterRow(const ClusterObjects& objects, const PrinterOptions& options, Rows& rows) {
  const ClusterInfo info = GetClusterInfo(objects);
  rows.push_back({info.name, info.namespace_, info.cluster_definition, info.termination_policy, info.status,
                  info.created_time});
  if (options.show_labels) rows.back().push_back(info.labels);
}

// Where a cluster's row has the cells by which it is filtered and sorted.
enum ClusterColumn { kName = 0, kNamespace = 1, kDefinition = 2, kStatus = 4 };

// Endpoints belong to components, so the two columns for a cluster's own stay empty.
void AddWideClusterRow(const ClusterObjects& objects, const PrinterOptions& options, Rows& rows) {
  AddClusterRow(objects, options, rows);
  rows.back().insert(rows.back().begin() + kStatus + 1, {printer::kNone, printer::kNone});
}

void AddInstanceRow(const ClusterObjects& objects, const PrinterOptions& /*options*/, Rows& rows) {
  for (const InstanceInfo& info : GetInstanceInfo(objects)) {
    rows.push_back({info.name, info.namespace_, info.cluster, info.component, info.status, info.role, "",
                    info.az, info.cpu, info.memory, term::Cell::Lines(BuildStorageSize(info.storage)),
                    info.node, info.created_time});
  }
}

void AddComponentRow(const ClusterObjects& objects, const PrinterOptions& /*options*/, Rows& rows) {
  for (const ComponentInfo& info : GetComponentInfo(objects)) {
    rows.push_back(
        {info.name, info.namespace_, info.cluster, info.component_def, term::Cell::Lines(info.images)});
  }
}

void AddEventRow(const ClusterObjects& objects, const PrinterOptions& /*options*/, Rows& rows) {
  for (const kube::Event* event : printer::SortEventsByLastTimestamp(objects.events, "")) {
    rows.push_back({event->metadata.namespace_, printer::GetEventTimeStr(*event), event->type, event->reason,
                    printer::GetEventObject(*event), event->message});
  }
}

void AddLabelRow(const ClusterObjects& objects, const PrinterOptions& options, Rows& rows) {
  const ClusterInfo info = GetClusterInfo(objects);
  rows.push_back({info.name, info.namespace_});
  if (options.show_labels) rows.back().push_back(term::Cell::Lines(Split(info.labels, ",")));
}

struct View {
  PrintType type;
  // The titles, separated by blanks.
  std::string_view header;
  void (*add_rows)(const ClusterObjects& objects, const PrinterOptions& options, Rows& rows);
  GetOptions needs = {};
};

constexpr GetOptions kWithPods{.with_cluster_def = TypeNeed::kOptional, .with_pod = TypeNeed::kRequired};
constexpr GetOptions kWithEvents{.with_cluster_def = TypeNeed::kOptional,
                                 .with_pod = TypeNeed::kRequired,
                                 .with_event = TypeNeed::kRequired};

constexpr View kViews[] = {
    {PrintType::kClusters, "NAME NAMESPACE CLUSTER-DEFINITION TERMINATION-POLICY STATUS CREATED-TIME",
     AddClusterRow},
    {PrintType::kWide,
     "NAME NAMESPACE CLUSTER-DEFINITION TERMINATION-POLICY STATUS INTERNAL-ENDPOINTS EXTERNAL-ENDPOINTS "
     "CREATED-TIME",
     AddWideClusterRow},
    {PrintType::kInstances,
     "NAME NAMESPACE CLUSTER COMPONENT STATUS ROLE ACCESSMODE AZ CPU(REQUEST/LIMIT) MEMORY(REQUEST/LIMIT) "
     "STORAGE NODE CREATED-TIME",
     AddInstanceRow, kWithPods},
    {PrintType::kComponents, "NAME NAMESPACE CLUSTER TYPE IMAGE", AddComponentRow, kWithPods},
    {PrintType::kEvents, "NAMESPACE TIME TYPE REASON OBJECT MESSAGE", AddEventRow, kWithEvents},
    {PrintType::kLabel, "NAME NAMESPACE", AddLabelRow},
};

const View& ViewOf(PrintType type) { return *std::ranges::find(kViews, type, &View::type); }

// What the views of a cluster's parts read of it, and the getter to find those parts. A key whose shape is
// an object keeps only those keys of its object; one whose shape is an array narrows each of its items so.
// Decoding the rest of thousands of clusters would take longer than all the views do.
constexpr std::string_view kReadOfCluster = R"({
  "apiVersion": true, "kind": true,
  "metadata": {"name": true, "namespace": true, "uid": true, "labels": true, "creationTimestamp": true,
               "deletionTimestamp": true},
  "spec": {"clusterDef": true, "componentSpecs": [@component@],
           "shardings": [{"name": true, "template": @component@}]},
  "status": {"phase": true, "conditions": [{"type": true, "status": true}]}
})";
constexpr std::string_view kReadOfComponent = R"({"name": true, "componentDef": true, "serviceVersion": true,
  "replicas": true, "resources": true, "instances": true, "volumeClaimTemplates": true})";

// Of `value`, what `shape` keeps. A value of another kind than its shape is kept whole, so that it is read
// as the server sent it.
Value Narrow(Value value, const Value& shape) {
  if (shape.is_object() && value.is_object()) {
    Object kept;
    for (auto& [key, inner] : value.get_object()) {
      if (const Value* inner_shape = shape.get_object().if_contains(key)) {
        kept.emplace(key, Narrow(std::move(inner), *inner_shape));
      }
    }
    return kept;
  }
  if (shape.is_array() && !shape.get_array().empty() && value.is_array()) {
    for (Value& item : value.get_array()) item = Narrow(std::move(item), shape.get_array().front());
  }
  return value;
}

apps::v1::Cluster ReadPartsOf(Value cluster) {
  static const Value kShape = data::ParseJson(ReplaceAll(kReadOfCluster, "@component@", kReadOfComponent));
  return data::Decode<apps::v1::Cluster>(Narrow(std::move(cluster), kShape), data::kShown);
}

void FilterByStatus(Rows& rows, std::string_view status) {
  if (status.empty()) return;
  std::erase_if(rows, [&](const term::Row& row) { return !EqualFold(row[kStatus].text, status); });
}

// The phases come first, in the order of a cluster's life; any other status follows by its text.
void SortRows(Rows& rows) {
  std::ranges::sort(rows, {}, [](const term::Row& row) {
    const std::string_view status = row[kStatus].text;
    const auto* rank = std::ranges::find(apps::v1::kClusterPhases, status);
    return std::tuple(std::string_view(row[kNamespace].text), std::string_view(row[kDefinition].text), rank,
                      status, std::string_view(row[kName].text));
  });
}

}  // namespace

Printer::Printer(const kube::Client& client, PrintType type, PrinterOptions options)
    : type_(type), options_(std::move(options)), getter_(client, ViewOf(type).needs) {}

bool Printer::NeedsRelatedObjects() const { return ViewOf(type_).needs != GetOptions{}; }

void Printer::AddRows(Value cluster) {
  if (NeedsRelatedObjects()) {
    pending_.push_back(ReadPartsOf(std::move(cluster)));
  } else {
    ViewOf(type_).add_rows(getter_.Get(DecodeClusterSummary(cluster)), options_, rows_);
  }
}

void Printer::FetchAheadIn(std::string_view ns) { getter_.ListPodsAhead(ns); }

void Printer::Print(std::ostream& out) && {
  for (const ClusterObjects& objects : getter_.GetAll(std::move(pending_))) {
    ViewOf(type_).add_rows(objects, options_, rows_);
  }
  if (type_ == PrintType::kClusters || type_ == PrintType::kWide) {
    FilterByStatus(rows_, options_.status_filter);
    SortRows(rows_);
  }
  Strings header = SplitWords(ViewOf(type_).header);
  if (options_.show_labels) header.push_back("LABELS");
  printer::TablePrinter table(out, header);
  for (term::Row& row : rows_) table.AddRow(std::move(row));
  table.Print();
}

}  // namespace quarx::cluster
