// Listing the objects of one kind: as the server's table, as JSON or YAML, or as a table of the command's
// own.
//
//   auto& list = command->Own<action::ListOptions>(factory, streams, types::kClusterDefinitions);
//   list.AddFlags(*command);
//   command->OnRun([&list](const Strings& args) {
//     list.names = args;
//     list.Run();
//   });
#pragma once

#include <functional>
#include <string>

#include "lib/cli/command.h"
#include "lib/kube/factory.h"
#include "lib/term/streams.h"
#include "src/printer/format.h"
#include "src/printer/printer.h"

namespace quarx::action {

struct ListOptions {
  using AddRow = std::function<void(printer::TablePrinter& table, const Value& object)>;

  kube::Factory& factory;
  term::Streams streams;
  kube::Resource resource;

  // Empty means the namespace in effect. The query of a cluster-scoped kind ignores it.
  std::string namespace_;
  bool all_namespaces = false;
  std::string label_selector;
  std::string field_selector;
  // None lists all that the selectors match.
  Strings names;
  printer::Format format = printer::Format::kTable;
  bool show_labels = false;
  // The field by which the rows of the server's table are sorted. Empty keeps the server's order, and
  // `names` keep theirs.
  std::string sort_by = ".metadata.name";

  // -l, --show-labels and -o, and for the namespaced scope -n and -A.
  void AddFlags(cli::Command& command) { AddFlags(command, resource.scope); }
  void AddFlags(cli::Command& command, kube::Scope scope);

  // Refuses an empty name, and fills in the namespace. The operations below call it themselves.
  void Complete();

  // Prints the objects as kubectl get does. Names that are missing fail after the others have been printed.
  void Run();

  // The objects that Run would print. Any failure throws, a missing name too.
  Array Query();
  // The same objects one by one, with no more than a page of them in memory. Failures are thrown at the end.
  void Visit(const std::function<void(Value object)>& visit);
  // The same, but the failures, a missing name among them, are handed back, for the caller to report them
  // after what it has printed, as kubectl get does.
  std::vector<Error> VisitFound(const std::function<void(Value object)>& visit);

  // All that the selectors match, whatever `names` holds. When there is none, the user has been told so.
  Array ListObjects();

  // The command's own table of ListObjects, narrowed to `names`. JSON and YAML are left to Run.
  void PrintObjectList(const Strings& header, const AddRow& add_row);

  template <data::Record T>
  void PrintObjectList(const Strings& header,
                       const std::function<void(printer::TablePrinter& table, const T& record)>& add_row) {
    PrintObjectList(header, [&](printer::TablePrinter& table, const Value& object) {
      add_row(table, data::Decode<T>(object, data::kShown));
    });
  }

  // "No clusters found in default namespace.", on the error stream.
  void PrintNotFoundResources() const;
};

// Oldest first.
void SortByCreationTime(Array& objects);

}  // namespace quarx::action
