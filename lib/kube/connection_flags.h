#pragma once

#include <string>

#include "lib/base/strings.h"

namespace quarx::kube {

// What the command line says about the connection. Whatever is set overrides the kubeconfig.
struct ConnectionFlags {
  std::string kubeconfig;
  // Empty stands for DefaultCacheDir().
  std::string cache_dir;
  std::string client_certificate;
  std::string client_key;
  std::string token;
  std::string as;
  std::string as_uid;
  Strings as_groups;
  std::string cluster;
  std::string user;
  std::string namespace_;
  std::string context;
  std::string server;
  std::string tls_server_name;
  bool insecure_skip_tls_verify = false;
  std::string certificate_authority;
  // Whole seconds, or a duration with a unit.
  std::string request_timeout = "0";
  bool disable_compression = false;
  bool match_server_version = false;
};

// What another command line needs to reach the same cluster as the same user: a word "--name=value" for each
// of those flags that is set, quoted for a shell. The namespace is left to the command. A secret is never
// written; its flag is named in `withheld` instead.
struct ConnectionArguments {
  Strings words;
  Strings withheld;
};
ConnectionArguments ArgumentsOf(const ConnectionFlags& flags);

// $KUBECACHEDIR, or else ~/.kube/cache.
std::string DefaultCacheDir();

}  // namespace quarx::kube
