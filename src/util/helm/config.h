// The settings that every Helm operation of the program starts from.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "lib/helm/actions.h"
#include "lib/helm/settings.h"

namespace quarx::util::helm {

using quarx::helm::ActionConfig;
using quarx::helm::LogFunction;

// Tests use this name for a repository, chart or release that is to be left alone.
inline constexpr char kFakeName[] = "fake-dorvane";

LogFunction GetVerboseLog();
LogFunction GetQuiteLog();

struct Config {
  // Empty stands for the namespace of the kubeconfig's context.
  std::string namespace_;
  std::string kube_config;
  bool debug = false;
  std::string kube_context;
  LogFunction log = GetQuiteLog();
  // Works on the one configuration in memory that the whole process shares, not on a cluster.
  bool fake = false;
  // When present, it says how to reach the cluster, in place of Helm's environment.
  std::optional<kube::ConnectionFlags> connection;
  // Gives up on a server that does not answer within two seconds, and retries nothing
  // (kube::Factory::MakeImpatient).
  bool impatient = false;
};

Config NewConfig(std::string namespace_, std::string kube_config, std::string kube_context, bool debug);
Config NewFakeConfig(std::string namespace_);

// Helm's environment, read anew, with what `config` overrides.
quarx::helm::Settings SettingsOf(const Config& config);

// Stores releases where HELM_DRIVER says. The cluster is not contacted.
std::shared_ptr<ActionConfig> NewActionConfig(const Config& config);

// What a chart that is rendered without a cluster sees of one. Once the shared configuration is in use, the
// Kubernetes version is v99.99.0, so that no chart refuses it.
quarx::helm::Capabilities ClientOnlyCapabilities();

}  // namespace quarx::util::helm
