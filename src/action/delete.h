// Deleting objects of one kind, by name or by selector, once the user has typed their names.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "lib/cli/command.h"
#include "lib/kube/factory.h"
#include "lib/term/streams.h"

namespace quarx::action {

// One that throws fails the deletion of that object alone.
using DeleteHook = std::function<void(const Value& object)>;

struct DeleteOptions {
  kube::Factory& factory;
  term::Streams streams;
  kube::Resource resource;

  // Either names or a selector. Both apply to the namespace in effect.
  Strings names;
  std::string label_selector;
  bool all_namespaces = false;
  // What the user types in place of `names`, or in addition to the names that the selector finds.
  Strings confirmed_names;
  bool auto_approve = false;
  bool force = false;
  bool now = false;
  // In seconds. Negative, the default of the flag, leaves it to the server; 0 counts as 1 unless forced.
  int64_t grace_period = 0;

  DeleteHook pre_delete_hook;
  // Gets null for a named object that no pre-delete hook has had fetched.
  DeleteHook post_delete_hook;

  // -A, -l, --force, --now, --grace-period and --auto-approve.
  void AddFlags(cli::Command& command);

  // Goes on after a failure, and throws all failures at the end.
  void Run() const;
};

}  // namespace quarx::action
