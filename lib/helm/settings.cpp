/*
 * Resolves the settings from the environment by tables that pair a variable with a member, and
 * gives them back as variables. FromEnvironment and Variables walk the same two tables, so a row
 * added to one of them is both read and passed on. The three Home entries supply the default
 * folders.
 */
#include "lib/helm/settings.h"

#include "lib/base/process.h"

namespace quarx::helm {
namespace {

struct Home {
  const char* variable;
  const char* xdg_variable;
  std::string_view fallback;

  // The variable of its own is taken as it is; the other two choices get "helm" appended. For the
  // cache, XDG_CACHE_HOME=/x gives /x/helm, and with neither set HOME=/home/me gives
  // /home/me/.cache/helm.
  std::string Path() const {
    if (std::string own = GetEnv(variable); !own.empty()) return own;
    const std::string xdg = GetEnv(xdg_variable);
    return JoinPath(xdg.empty() ? JoinPath(GetEnv("HOME"), fallback) : xdg, "helm");
  }
};

constexpr Home kCacheHome{"HELM_CACHE_HOME", "XDG_CACHE_HOME", ".cache"};
constexpr Home kConfigHome{"HELM_CONFIG_HOME", "XDG_CONFIG_HOME", ".config"};
constexpr Home kDataHome{"HELM_DATA_HOME", "XDG_DATA_HOME", ".local/share"};

struct PathVariable {
  const char* name;
  std::string Settings::*member;
  const Home& home;
  std::string_view within_home;
};

constexpr PathVariable kPathVariables[] = {
    {"HELM_REPOSITORY_CONFIG", &Settings::repository_config, kConfigHome, "repositories.yaml"},
    {"HELM_REPOSITORY_CACHE", &Settings::repository_cache, kCacheHome, "repository"},
    {"HELM_REGISTRY_CONFIG", &Settings::registry_config, kConfigHome, "registry/config.json"},
    {"HELM_PLUGINS", &Settings::plugins, kDataHome, "plugins"},
};

constexpr std::pair<const char*, std::string kube::ConnectionFlags::*> kConnectionVariables[] = {
    {"HELM_NAMESPACE", &kube::ConnectionFlags::namespace_},
    {"HELM_KUBECONTEXT", &kube::ConnectionFlags::context},
    {"HELM_KUBETOKEN", &kube::ConnectionFlags::token},
    {"HELM_KUBEASUSER", &kube::ConnectionFlags::as},
    {"HELM_KUBEAPISERVER", &kube::ConnectionFlags::server},
    {"HELM_KUBECAFILE", &kube::ConnectionFlags::certificate_authority},
    {"HELM_KUBETLS_SERVER_NAME", &kube::ConnectionFlags::tls_server_name},
};

// Unset, or set to something that is no boolean, counts as off.
bool IsSwitchedOn(const char* variable) { return ParseBool(GetEnv(variable)).value_or(false); }

}  // namespace

Settings Settings::FromEnvironment() {
  Settings settings;
  for (const PathVariable& variable : kPathVariables) {
    const std::string given = GetEnv(variable.name);
    // A given path is used unchanged. Otherwise HELM_CONFIG_HOME=/c makes repository_config
    // /c/repositories.yaml.
    settings.*variable.member = given.empty() ? JoinPath(variable.home.Path(), variable.within_home) : given;
  }
  for (const auto& [name, member] : kConnectionVariables) settings.connection.*member = GetEnv(name);
  settings.connection.as_groups = Split(GetEnv("HELM_KUBEASGROUPS"), ",");
  // Drops the empty parts, so "a,,b" names two groups and an unset variable none.
  std::erase(settings.connection.as_groups, "");
  settings.connection.insecure_skip_tls_verify = IsSwitchedOn("HELM_KUBEINSECURE_SKIP_TLS_VERIFY");
  settings.debug = IsSwitchedOn("HELM_DEBUG");
  return settings;
}

StringMap Settings::Variables() const {
  StringMap variables = {{"HELM_DEBUG", fmt::format("{}", debug)}};
  // The home folders are no members of Settings, so they are worked out from the environment again
  // at each call.
  for (const Home& home : {kCacheHome, kConfigHome, kDataHome}) variables[home.variable] = home.Path();
  for (const PathVariable& variable : kPathVariables) variables[variable.name] = this->*variable.member;
  for (const auto& [name, member] : kConnectionVariables) variables[name] = connection.*member;
  // FromEnvironment doesn't fill kubeconfig, so it is passed on only where a caller has set it.
  if (!connection.kubeconfig.empty()) variables["KUBECONFIG"] = connection.kubeconfig;
  return variables;
}

}  // namespace quarx::helm
