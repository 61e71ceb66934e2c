// Removing the objects that Helm has kept of an add-on's versions.
#pragma once

#include <string>

#include "lib/kube/factory.h"
#include "lib/term/streams.h"
#include "src/cmd/addon/versions.h"

namespace quarx::cmd::addon {

struct PurgeOptions {
  kube::Factory& factory;
  term::Streams streams;

  std::string name;
  // Those to purge. With `all`, Complete adds every version that is neither in use nor the newest.
  Strings versions;
  bool all = false;
  bool dry_run = false;
  bool auto_approve = false;
  // For an uninstall: the newest version goes as well, even when a cluster uses it.
  bool delete_newest_version = false;

  AddonVersions found;

  void Complete();

  // Refuses a version that must stay, and tells the user what stays and what goes.
  void Validate() const;

  void CleanSubResources() const;
};

}  // namespace quarx::cmd::addon
