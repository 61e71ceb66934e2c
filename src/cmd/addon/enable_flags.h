// The flags of "addon enable", and the parts of an Addon that they make.
#pragma once

#include "lib/cli/flags.h"
#include "src/cmd/addon/labels.h"

namespace quarx::cmd::addon {

struct AddonEnableFlags {
  // A value is for the main workload, or with "NAME:" in front for one of the add-on's extras.
  Strings memory_sets;
  Strings cpu_sets;
  Strings storage_sets;
  Strings replica_count_sets;
  Strings storage_class_sets;
  Strings tolerations_sets;

  Strings set_values;
  bool force = false;

  void AddTo(cli::FlagSet& flags);

  // The merge patch of spec.install: only what the flags say, and a null for the storage request that a size
  // of 0 removes. When they name an extra, the add-on's list of extras goes whole: `read_extras`, the list as
  // it was read, with the named ones changed as the main workload is and nothing else of any changed.
  // Throws on a malformed value, and on an extra that the add-on lacks.
  Value BuildInstallPatch(const Addon& addon, const Array& read_extras) const;

  // The add-on's own, with the values of --set in place of the stored ones and with the image registry of
  // the settings.
  ext::HelmTypeInstallSpec BuildHelmSpec(const Addon& addon) const;
};

}  // namespace quarx::cmd::addon
