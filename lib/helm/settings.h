#pragma once

#include <string>

#include "lib/base/strings.h"
#include "lib/kube/connection_flags.h"

namespace quarx::helm {

// Where the user's own helm keeps its files, and which cluster it talks to.
struct Settings {
  // Reads the HELM_* variables, with the defaults that the XDG variables and HOME give.
  static Settings FromEnvironment();

  // The same settings as variables, for a plug-in.
  StringMap Variables() const;

  std::string repository_config;
  std::string repository_cache;
  std::string registry_config;
  // Folders, between colons.
  std::string plugins;
  kube::ConnectionFlags connection;
  bool debug = false;
};

}  // namespace quarx::helm
