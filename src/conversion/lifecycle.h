// The lifecycle actions of a component definition: handlers in the legacy form, plain actions in v1. Only
// those that run a command have a counterpart, and the switchover has none.
#pragma once

#include "src/apis/apps/v1/action.h"
#include "src/apis/apps/v1alpha1/lifecycle.h"

namespace quarx::conversion {

// An action without a counterpart becomes absent.
void ToV1LifecycleActions(const apps::v1alpha1::ComponentLifecycleActions& handlers,
                          apps::v1::ComponentLifecycleActions& actions);

// A handler without a counterpart stays as it is.
void FromV1LifecycleActions(const apps::v1::ComponentLifecycleActions& actions,
                            apps::v1alpha1::ComponentLifecycleActions& handlers);

}  // namespace quarx::conversion
