// What the user is told of add-ons that are being enabled or disabled.
#pragma once

#include <ostream>
#include <string>

#include "src/apis/extensions/v1alpha1/addon.h"

namespace quarx::platform {

// By name.
using Addons = Map<extensions::v1alpha1::Addon>;

enum class AddonGoal { kEnabled, kDisabled };

struct AddonStatus {
  // An add-on in an unknown phase, or in none yet, counts against neither of these two.
  bool all_enabled = true;
  bool all_disabled = true;
  bool has_failed = false;
  // A line for each add-on with its phase, or with "OK" once it has reached the goal, their texts cleaned as
  // the cells of a table and "OK" in its colour.
  std::string output_msg;
};

AddonStatus CheckAddons(const Addons& addons, AddonGoal goal);

// Why add-ons have failed, and which are still on their way to the goal.
void PrintAddonMsg(std::ostream& out, const Addons& addons, AddonGoal goal);

}  // namespace quarx::platform
