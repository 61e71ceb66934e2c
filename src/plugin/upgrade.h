#pragma once

#include "lib/base/strings.h"
#include "lib/term/streams.h"
#include "src/plugin/receipt.h"

namespace quarx::plugin {

// Brings installed plug-ins to the version that their index offers. InitPlugin must have run.
struct UpgradeOptions {
  term::Streams streams;

  bool all = false;

  // Each is INDEX/NAME.
  Strings plugin_names = {};
  // With `all`, the receipts that Complete could not read, which Run counts among its failures.
  std::vector<UnreadableReceipt> unreadable_receipts = {};

  // Takes bare names, which `all` makes it ignore. Their receipts tell the indexes.
  void Complete(const Strings& names);
  // Named plug-ins stop at the first failure. With `all`, the run goes on past those that fail and then
  // names them.
  void Run() const;
};

}  // namespace quarx::plugin
