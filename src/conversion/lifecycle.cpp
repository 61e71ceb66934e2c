/*
 * Translates lifecycle actions between the legacy handlers and the v1 actions. A table of member
 * pointers pairs the members of the two forms, and both directions loop over it; the role probe,
 * which has timing of its own, goes through separate functions built on the same translation of a
 * single action. Going to v1 overwrites the target's actions, even with nothing, while going back
 * writes only those that run a command.
 */
#include "src/conversion/lifecycle.h"

namespace quarx::conversion {
namespace {

namespace legacy = apps::v1alpha1;
namespace v1 = apps::v1;

using Handlers = legacy::ComponentLifecycleActions;
using Actions = v1::ComponentLifecycleActions;

struct Counterparts {
  std::optional<legacy::LifecycleActionHandler> Handlers::*handler;
  std::optional<v1::Action> Actions::*action;
};

// Both directions read this table, so an action has to be listed here to be converted at all; the
// role probe is the one exception.
constexpr Counterparts kCounterparts[] = {
    {&Handlers::postProvision, &Actions::postProvision},
    {&Handlers::preTerminate, &Actions::preTerminate},
    {&Handlers::memberJoin, &Actions::memberJoin},
    {&Handlers::memberLeave, &Actions::memberLeave},
    {&Handlers::readonly, &Actions::readonly},
    {&Handlers::readwrite, &Actions::readwrite},
    {&Handlers::dataDump, &Actions::dataDump},
    {&Handlers::dataLoad, &Actions::dataLoad},
    {&Handlers::reconfigure, &Actions::reconfigure},
    {&Handlers::accountProvision, &Actions::accountProvision},
};

// Where and with what a command runs stands beside `exec` in the legacy form, and inside it in v1.
std::optional<v1::Action> ToV1LifecycleAction(const std::optional<legacy::Action>& action) {
  if (!action || !action->exec) return std::nullopt;
  // Takes from the outer action the fields that ExecAction names alike. The command and its
  // arguments lie one level deeper and are set by hand.
  auto exec = data::CopyFields<v1::ExecAction>(*action);
  exec.command = action->exec->command;
  exec.args = action->exec->args;
  return v1::Action{.exec = std::move(exec),
                    .timeoutSeconds = action->timeoutSeconds,
                    .retryPolicy = action->retryPolicy,
                    .preCondition = action->preCondition};
}

std::optional<legacy::Action> FromV1LifecycleAction(const std::optional<v1::Action>& action) {
  if (!action || !action->exec) return std::nullopt;
  // The same v1 record is read twice: here for the fields that stand beside `exec` in the legacy
  // form, and then for the command within it.
  auto custom = data::CopyFields<legacy::Action>(*action->exec);
  custom.exec = data::CopyFields<legacy::ExecAction>(*action->exec);
  custom.timeoutSeconds = action->timeoutSeconds;
  custom.retryPolicy = action->retryPolicy;
  custom.preCondition = action->preCondition;
  return custom;
}

std::optional<v1::Probe> ToV1LifecycleRoleProbe(const std::optional<legacy::RoleProbe>& probe) {
  std::optional<v1::Action> action = probe ? ToV1LifecycleAction(probe->customHandler) : std::nullopt;
  if (!action) return std::nullopt;
  // With 5 on the probe and 2 on its handler the action gets 5; with 0 on the probe it keeps 2.
  if (probe->timeoutSeconds > 0) action->timeoutSeconds = probe->timeoutSeconds;
  return v1::Probe{std::move(*action), probe->initialDelaySeconds, probe->periodSeconds};
}

std::optional<legacy::RoleProbe> FromV1LifecycleRoleProbe(const std::optional<v1::Probe>& probe) {
  if (!probe || !probe->exec) return std::nullopt;
  auto role_probe = data::CopyFields<legacy::RoleProbe>(*probe);
  // A v1 probe is an action with timing added, so it converts to the optional action expected
  // here, which takes the action part alone.
  role_probe.customHandler = FromV1LifecycleAction(probe);
  return role_probe;
}

}  // namespace

void ToV1LifecycleActions(const Handlers& handlers, Actions& actions) {
  for (const Counterparts& pair : kCounterparts) {
    const auto& handler = handlers.*pair.handler;
    actions.*pair.action = handler ? ToV1LifecycleAction(handler->customHandler) : std::nullopt;
  }
  actions.roleProbe = ToV1LifecycleRoleProbe(handlers.roleProbe);
}

void FromV1LifecycleActions(const Actions& actions, Handlers& handlers) {
  for (const Counterparts& pair : kCounterparts) {
    if (auto custom = FromV1LifecycleAction(actions.*pair.action)) {
      handlers.*pair.handler = legacy::LifecycleActionHandler{.customHandler = std::move(custom)};
    }
  }
  if (auto probe = FromV1LifecycleRoleProbe(actions.roleProbe)) handlers.roleProbe = std::move(probe);
}

}  // namespace quarx::conversion
