// Everything needed to reach one API server, worked out from the kubeconfig, the flags and the environment.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "lib/kube/connection_flags.h"
#include "lib/kube/kubeconfig.h"
#include "lib/net/http.h"

namespace quarx::kube {

struct RestConfig {
  // With a scheme and without a final slash. It may have a path, as behind a gateway.
  std::string server;
  net::TransportOptions transport;

  // The file, which is read again after a 401, comes before the token.
  std::string token;
  std::string token_file;
  std::string username;
  std::string password;
  std::optional<ExecPlugin> exec;
  // What a plug-in that asks for cluster information is given as its configuration.
  Value exec_extension;
  net::Headers impersonation;

  // For each request; zero is no limit.
  std::chrono::milliseconds timeout{0};
  // When set, nobody will wait beyond this moment or answer a prompt, and nothing is retried.
  std::optional<std::chrono::steady_clock::time_point> deadline;
  // Empty caches nothing.
  std::string cache_dir;

  // For a request that begins now; zero is no limit.
  std::chrono::milliseconds TimeLimit() const;
};

// Where a pod finds the credentials of its service account.
inline constexpr std::string_view kServiceAccountFolder = "/var/run/secrets/kubernetes.io/serviceaccount";

// When the kubeconfig names no cluster, this is the cluster that we run in, or else http://localhost:8080.
// A plain http server is given no credentials. Throws InvalidConfiguration.
RestConfig ResolveRestConfig(const Kubeconfig& kubeconfig, const ConnectionFlags& flags,
                             std::string_view service_account = kServiceAccountFolder);

std::string ResolveNamespace(const Kubeconfig& kubeconfig, const ConnectionFlags& flags,
                             std::string_view service_account = kServiceAccountFolder);

}  // namespace quarx::kube
