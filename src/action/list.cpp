#include "src/action/list.h"

#include <algorithm>

#include "lib/kube/printer.h"
#include "lib/kube/rest.h"
#include "lib/kube/selection.h"
#include "lib/kube/server_table.h"
#include "src/action/selection_flags.h"
#include "src/util/completion.h"

namespace quarx::action {
namespace {

using printer::Format;

kube::Selection SelectionOf(const ListOptions& list) {
  return {.resource = list.resource,
          .namespace_ = list.namespace_,
          .all_namespaces = list.all_namespaces,
          .names = list.names,
          .label_selector = list.label_selector,
          .field_selector = list.field_selector};
}

// Visits all that the selectors match, and tells the user when that is nothing.
bool ForEachMatch(ListOptions& list, const std::function<void(Value object)>& visit) {
  list.Complete();
  bool found = false;
  list.factory.client().ListPages(
      list.resource, SelectionOf(list).RequestNamespace(),
      {.label_selector = list.label_selector, .field_selector = list.field_selector}, [&](Array page) {
        found = found || !page.empty();
        for (Value& object : page) visit(std::move(object));
      });
  if (!found) list.PrintNotFoundResources();
  return found;
}

void PrintServerTable(const ListOptions& list) {
  kube::ServerTable table({.wide = list.format == Format::kWide,
                           .with_namespace = list.all_namespaces && list.resource.namespaced(),
                           .show_labels = list.show_labels,
                           .sort_by = list.names.empty() ? list.sort_by : ""});
  const std::vector<Error> errors = kube::VisitTables(list.factory.client(), SelectionOf(list),
                                                      [&](const Value& page) { table.Add(page); });
  const std::string text = table.Render();
  list.streams.out << text;
  ThrowIfAny(errors);
  if (text.empty()) list.PrintNotFoundResources();
}

void PrintOneObject(const ListOptions& list) {
  kube::ObjectPrinter printer({.output = std::string(String(list.format)), .show_managed_fields = true});
  ThrowIfAny(kube::VisitObjects(list.factory.client(), SelectionOf(list),
                                [&](const Value& object) { printer.Print(list.streams.out, object); }));
}

void PrintAsList(const ListOptions& list) {
  kube::ListPrinter printer(list.format == Format::kJson ? kube::ListFormat::kJson : kube::ListFormat::kYaml);
  const std::vector<Error> errors = kube::VisitObjects(list.factory.client(), SelectionOf(list),
                                                       [&](const Value& object) { printer.Add(object); });
  if (!printer.empty()) printer.Print(list.streams.out);
  ThrowIfAny(errors);
}

}  // namespace

void ListOptions::AddFlags(cli::Command& command, kube::Scope scope) {
  cli::FlagSet& flags = command.flags();
  if (scope == kube::Scope::kNamespaced) {
    flags.String("namespace", namespace_, "specified the namespace")
        .Short('n')
        .Completion(util::ResourceFlagCompletionFunc(factory, kube::kNamespaces));
    AddAllNamespacesFlag(flags, all_namespaces);
  }
  AddSelectorFlag(flags, label_selector);
  flags.Bool("show-labels", show_labels,
             "When printing, show all labels as the last column (default hide labels column)");
  printer::AddOutputFlag(flags, format);
}

void ListOptions::Complete() {
  kube::RequireNames(names);
  if (namespace_.empty()) namespace_ = factory.Namespace();
}

void ListOptions::Run() {
  Complete();
  if (IsHumanReadable(format)) {
    PrintServerTable(*this);
  } else if (names.size() == 1) {
    PrintOneObject(*this);
  } else {
    PrintAsList(*this);
  }
}

Array ListOptions::Query() {
  Array objects;
  Visit([&](Value object) { objects.push_back(std::move(object)); });
  return objects;
}

void ListOptions::Visit(const std::function<void(Value object)>& visit) { ThrowIfAny(VisitFound(visit)); }

std::vector<Error> ListOptions::VisitFound(const std::function<void(Value object)>& visit) {
  Complete();
  return kube::VisitObjects(factory.client(), SelectionOf(*this), visit);
}

Array ListOptions::ListObjects() {
  Array objects;
  ForEachMatch(*this, [&](Value object) { objects.push_back(std::move(object)); });
  return objects;
}

void ListOptions::PrintObjectList(const Strings& header, const AddRow& add_row) {
  if (!IsHumanReadable(format)) return Run();
  printer::TablePrinter table(streams.out, header);
  const bool found = ForEachMatch(*this, [&](const Value& object) {
    if (names.empty() || Contains(names, data::GetString(object, {"metadata", "name"}))) {
      add_row(table, object);
    }
  });
  if (found) table.Print();
}

void ListOptions::PrintNotFoundResources() const {
  if (all_namespaces) {
    Print(streams.err, "No {} found\n", resource.plural);
  } else {
    Print(streams.err, "No {} found in {} namespace.\n", resource.plural, namespace_);
  }
}

void SortByCreationTime(Array& objects) {
  // The server writes these times in UTC and at one length, so their texts sort as they do.
  std::ranges::stable_sort(objects, {}, [](const Value& object) {
    return data::GetString(object, {"metadata", "creationTimestamp"});
  });
}

}  // namespace quarx::action
