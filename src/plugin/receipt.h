// A receipt keeps the manifest that was installed. A plug-in counts as installed while it has one.
#pragma once

#include <string>
#include <vector>

#include "lib/base/error.h"
#include "src/plugin/manifest.h"
#include "src/plugin/paths.h"

namespace quarx::plugin {

struct SourceIndex {
  std::string name;

  static data::FieldTable Fields();
};

struct ReceiptStatus {
  SourceIndex source;

  static data::FieldTable Fields();
};

// Its creationTimestamp is the time of the first installation.
struct Receipt : Plugin {
  ReceiptStatus status;

  static data::FieldTable Fields();
};

// For these two, a name that would lead out of the folder of receipts has no receipt. Receipts are not
// validated, and IsNotExist holds for the error about one that is missing.
bool HasReceipt(const Paths& paths, const std::string& name);
Receipt ReadReceipt(const Paths& paths, const std::string& name);

struct UnreadableReceipt {
  // That of the file, without its extension.
  std::string name;
  Error error;
};

struct InstalledReceipts {
  // In the order of the file names.
  std::vector<Receipt> receipts;
  std::vector<UnreadableReceipt> unreadable;
};

// Throws only when the folder cannot be listed: one receipt that cannot be read keeps no other from being
// read.
InstalledReceipts GetInstalledPluginReceipts(const std::string& folder);

void StoreReceipt(const std::string& path, const Receipt& receipt);

}  // namespace quarx::plugin
