// Removing the platform from a cluster.
#pragma once

#include "src/platform/options.h"

namespace quarx::platform {

// An uninstall is PreCheck, then Uninstall. After a failure it can be run again.
struct UninstallOptions : Options {
  bool auto_approve = false;
  bool remove_pvs = false;
  bool remove_pvcs = false;
  // Only the default namespace is ever removed.
  bool remove_namespace = false;
  // Leaves out the hints on finding the namespace.
  bool quiet = false;
  // Drops the records of the release even if Helm fails to remove its objects.
  bool force = false;

  // Set by PreCheck. Beside another installation only the release is removed, since the rest is shared.
  bool exist_multi_dv = false;

  // Asks the user, refuses while there are clusters or backups, and finds the namespace. When there is no
  // release, that is left empty and all namespaces are cleaned.
  void PreCheck();

  // Stops if the add-ons cannot be disabled. Past that, every step is tried, and their failures are thrown
  // together.
  void Uninstall();
};

}  // namespace quarx::platform
