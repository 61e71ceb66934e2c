#pragma once

#include <optional>
#include <string>

#include "lib/base/time.h"
#include "lib/kube/rest_config.h"

namespace quarx::kube {

struct Credentials {
  // The value of the Authorization header, if any.
  std::string authorization;
  std::string client_certificate;
  std::string client_key;
  std::optional<Time> expiry;
};

// Reads the token file or runs the credential plug-in, where the configuration has one.
Credentials ObtainCredentials(const RestConfig& config);

// Whether obtaining them again could give others.
bool CanRenewCredentials(const RestConfig& config);

// Throws `exec plugin: invalid apiVersion "..."` for a version of the protocol that we do not speak.
void CheckPluginVersion(const ExecPlugin& plugin);

}  // namespace quarx::kube
