/*
 * Turns a Config into what Helm operations run on. For a real cluster, the environment's settings
 * are overlaid with the Config's values, and each call builds a new action configuration. A fake
 * Config skips that and gets one shared object; asking for it also raises a flag that changes the
 * capabilities reported from then on.
 */
#include "src/util/helm/config.h"

#include <atomic>

#include "lib/base/log.h"
#include "lib/base/process.h"
#include "src/util/version.h"

namespace quarx::util::helm {
namespace {

std::atomic<bool> fake_in_use = false;

std::shared_ptr<ActionConfig> FakeActionConfig() {
  // Raised before the shared object is built, since its initialiser calls ClientOnlyCapabilities,
  // which reads the flag. The other way round, the object would hold the default version.
  fake_in_use = true;
  static const auto shared = std::make_shared<ActionConfig>(ClientOnlyCapabilities());
  return shared;
}

}  // namespace

LogFunction GetVerboseLog() {
  return [](std::string_view line) { log::Info("{}\n", line); };
}

LogFunction GetQuiteLog() {
  return [](std::string_view) {};
}

Config NewConfig(std::string namespace_, std::string kube_config, std::string kube_context, bool debug) {
  return {.namespace_ = std::move(namespace_),
          .kube_config = std::move(kube_config),
          .debug = debug,
          .kube_context = std::move(kube_context),
          .log = debug ? GetVerboseLog() : GetQuiteLog()};
}

Config NewFakeConfig(std::string namespace_) { return {.namespace_ = std::move(namespace_), .fake = true}; }

quarx::helm::Settings SettingsOf(const Config& config) {
  auto settings = quarx::helm::Settings::FromEnvironment();
  // Replaces the connection as a whole, so it must come before the single fields. An empty
  // namespace or kubeconfig still overwrites what is there, while an empty context does not.
  if (config.connection) settings.connection = *config.connection;
  settings.connection.namespace_ = config.namespace_;
  settings.connection.kubeconfig = config.kube_config;
  if (!config.kube_context.empty()) settings.connection.context = config.kube_context;
  settings.debug = config.debug;
  return settings;
}

std::shared_ptr<ActionConfig> NewActionConfig(const Config& config) {
  if (config.fake) return FakeActionConfig();
  auto action_config = std::make_shared<ActionConfig>(SettingsOf(config).connection, UserAgent(),
                                                      GetEnv("HELM_DRIVER"), config.log);
  if (config.impatient) action_config->factory->MakeImpatient();
  return action_config;
}

quarx::helm::Capabilities ClientOnlyCapabilities() {
  quarx::helm::Capabilities capabilities = quarx::helm::DefaultCapabilities();
  if (fake_in_use) capabilities.kube_version.version = "v99.99.0";
  return capabilities;
}

}  // namespace quarx::util::helm
