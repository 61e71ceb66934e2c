// The actions that the operator runs at the turning points of a component's life.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/kube/container.h"
#include "lib/kube/int_or_string.h"
#include "src/apis/apps/v1/action.h"
#include "src/apis/apps/v1alpha1/definition_parts.h"

namespace quarx::apps::v1alpha1 {

// Unchanged in the later version.
using v1::RetryPolicy;

struct ExecAction {
  Strings command;
  Strings args;

  static data::FieldTable Fields();
};

struct HTTPAction {
  std::string path;
  kube::IntOrString port;
  std::string host;
  std::string scheme;
  std::string method;
  // Kubernetes HTTPHeader records.
  std::vector<Value> httpHeaders;

  static data::FieldTable Fields();
};

struct Action {
  std::string image;
  std::optional<ExecAction> exec;
  std::optional<HTTPAction> http;
  std::vector<kube::EnvVar> env;
  std::string targetPodSelector;
  std::string matchingKey;
  std::string container;
  int32_t timeoutSeconds = 0;
  std::optional<RetryPolicy> retryPolicy;
  std::optional<std::string> preCondition;

  static data::FieldTable Fields();
};

struct LifecycleActionHandler {
  std::optional<std::string> builtinHandler;
  std::optional<Action> customHandler;

  static data::FieldTable Fields();
};

struct RoleProbe : LifecycleActionHandler {
  int32_t initialDelaySeconds = 0;
  int32_t timeoutSeconds = 0;
  int32_t periodSeconds = 0;

  static data::FieldTable Fields();
};

struct ComponentSwitchover {
  std::optional<Action> withCandidate;
  std::optional<Action> withoutCandidate;
  std::vector<ScriptSpecSelector> scriptSpecSelectors;

  static data::FieldTable Fields();
};

struct ComponentLifecycleActions {
  std::optional<LifecycleActionHandler> postProvision;
  std::optional<LifecycleActionHandler> preTerminate;
  std::optional<RoleProbe> roleProbe;
  std::optional<ComponentSwitchover> switchover;
  std::optional<LifecycleActionHandler> memberJoin;
  std::optional<LifecycleActionHandler> memberLeave;
  std::optional<LifecycleActionHandler> readonly;
  std::optional<LifecycleActionHandler> readwrite;
  std::optional<LifecycleActionHandler> dataDump;
  std::optional<LifecycleActionHandler> dataLoad;
  std::optional<LifecycleActionHandler> reconfigure;
  std::optional<LifecycleActionHandler> accountProvision;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1alpha1
