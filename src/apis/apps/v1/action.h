// What the operator does at each point of a component's life, and how it judges the outcome.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/kube/container.h"

namespace quarx::apps::v1 {

struct ExecAction {
  std::string image;
  std::vector<kube::EnvVar> env;
  Strings command;
  Strings args;
  std::string targetPodSelector;
  std::string matchingKey;
  std::string container;

  static data::FieldTable Fields();
};

struct HTTPHeader {
  std::string name;
  std::string value;

  static data::FieldTable Fields();
};

struct HTTPAction {
  std::string port;
  std::string host;
  std::string scheme;
  std::string path;
  std::string method;
  std::vector<HTTPHeader> headers;
  std::string body;

  static data::FieldTable Fields();
};

struct GRPCResponse {
  std::string status;
  std::string message;

  static data::FieldTable Fields();
};

struct GRPCAction {
  std::string port;
  std::string host;
  std::string service;
  std::string method;
  StringMap request;
  GRPCResponse response;

  static data::FieldTable Fields();
};

struct RetryPolicy {
  int64_t maxRetries = 0;
  // In nanoseconds.
  int64_t retryInterval = 0;

  static data::FieldTable Fields();
};

struct Action {
  std::optional<ExecAction> exec;
  std::optional<HTTPAction> http;
  std::optional<GRPCAction> grpc;
  std::string targetPodSelector;
  std::string matchingKey;
  int32_t timeoutSeconds = 0;
  std::optional<RetryPolicy> retryPolicy;
  std::optional<std::string> preCondition;

  // Whether there is anything to run.
  bool Defined() const { return exec || http || grpc; }

  static data::FieldTable Fields();
};

struct Probe : Action {
  int32_t initialDelaySeconds = 0;
  int32_t periodSeconds = 0;
  int32_t successThreshold = 0;
  int32_t failureThreshold = 0;

  static data::FieldTable Fields();
};

struct ComponentLifecycleActions {
  std::optional<Action> postProvision;
  std::optional<Action> preTerminate;
  std::optional<Probe> roleProbe;
  std::optional<Probe> availableProbe;
  std::optional<Action> switchover;
  std::optional<Action> memberJoin;
  std::optional<Action> memberLeave;
  std::optional<Action> readonly;
  std::optional<Action> readwrite;
  std::optional<Action> dataDump;
  std::optional<Action> dataLoad;
  std::optional<Action> reconfigure;
  std::optional<Action> accountProvision;

  static data::FieldTable Fields();
};

struct ActionOutputMatcher {
  std::optional<std::string> equalTo;
  std::optional<std::string> contains;

  static data::FieldTable Fields();
};

struct ActionAssertion {
  std::optional<bool> succeed;
  // The C library may define these two names as macros.
  std::optional<ActionOutputMatcher> stdout_;
  std::optional<ActionOutputMatcher> stderr_;

  static data::FieldTable Fields();
};

struct ComponentAvailableProbeAssertion : ActionAssertion {
  std::vector<ActionAssertion> and_;
  std::vector<ActionAssertion> or_;
  std::optional<ActionAssertion> not_;
  std::optional<bool> strict;

  static data::FieldTable Fields();
};

// For how many of the probe's results an assertion must hold.
struct ComponentAvailableExpression {
  std::optional<ComponentAvailableProbeAssertion> all;
  std::optional<ComponentAvailableProbeAssertion> any;
  std::optional<ComponentAvailableProbeAssertion> none;
  std::optional<ComponentAvailableProbeAssertion> majority;

  static data::FieldTable Fields();
};

struct ComponentAvailableCondition : ComponentAvailableExpression {
  std::vector<ComponentAvailableExpression> and_;
  std::vector<ComponentAvailableExpression> or_;
  std::optional<ComponentAvailableExpression> not_;

  static data::FieldTable Fields();
};

struct ComponentAvailableWithProbe {
  std::optional<int32_t> timeWindowSeconds;
  std::optional<ComponentAvailableCondition> condition;
  std::string description;

  static data::FieldTable Fields();
};

struct ComponentAvailable {
  std::optional<std::string> withPhases;
  std::optional<std::string> withRole;
  std::optional<ComponentAvailableWithProbe> withProbe;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1
