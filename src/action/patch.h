// Applying one merge patch to named objects of one kind, and telling what became of each.
#pragma once

#include <string>

#include "lib/cli/command.h"
#include "lib/kube/factory.h"
#include "lib/kube/printer.h"
#include "lib/term/streams.h"
#include "src/action/dry_run.h"

namespace quarx::action {

// The word that is printed after an object's name.
struct OutputOperation {
  std::string changed = "patched";
  std::string unchanged = "patched (no change)";
};

struct PatchOptions {
  kube::Factory& factory;
  term::Streams streams;
  kube::Resource resource;
  OutputOperation output_operation;

  // In the namespace in effect.
  Strings names;
  // Empty patches the object itself.
  std::string subresource;
  // As typed; Complete reads it into `dry_run_strategy`.
  std::string dry_run = "none";
  DryRunStrategy dry_run_strategy = DryRunStrategy::kNone;
  kube::PrintFlags print_flags;
  // The user edits the patched object, and that edit is sent as a second patch.
  bool edit_before_update = false;

  // -o with its companions, --dry-run and --edit.
  void AddFlags(cli::Command& command);

  // Run calls it too; it is for a command that needs the strategy earlier.
  void Complete();

  // Goes on after a failure, and throws all failures at the end. A null patch is refused as empty.
  void Run(const Value& patch);
};

}  // namespace quarx::action
