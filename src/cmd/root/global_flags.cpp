#include "src/cmd/root/global_flags.h"

#include "lib/kube/kubeconfig.h"
#include "src/util/completion.h"

namespace quarx::cmd::root {
namespace {

// Completes to the names in one section of the kubeconfig.
template <class Section>
cli::Completer CompleteKubeconfig(kube::Factory& factory, Section kube::Kubeconfig::*section) {
  return [&factory, section](const cli::CompletionRequest& request) {
    return request.Matching(Keys(factory.kubeconfig().*section));
  };
}

}  // namespace

void AddConnectionFlags(cli::FlagSet& flags, kube::Factory& factory) {
  kube::ConnectionFlags& connection = factory.flags();
  connection.cache_dir = kube::DefaultCacheDir();

  flags.String("kubeconfig", connection.kubeconfig, "Path to the kubeconfig file to use for CLI requests.");
  flags.String("cache-dir", connection.cache_dir, "Default cache directory");
  flags.String("client-certificate", connection.client_certificate,
               "Path to a client certificate file for TLS");
  flags.String("client-key", connection.client_key, "Path to a client key file for TLS");
  flags.String("token", connection.token, "Bearer token for authentication to the API server");
  flags.String("as", connection.as,
               "Username to impersonate for the operation. User could be a regular user or a service account "
               "in a namespace.");
  flags.String("as-uid", connection.as_uid, "UID to impersonate for the operation.");
  flags.StringArray(
      "as-group", connection.as_groups,
      "Group to impersonate for the operation, this flag can be repeated to specify multiple groups.");
  flags.String("cluster", connection.cluster, "The name of the kubeconfig cluster to use")
      .Completion(CompleteKubeconfig(factory, &kube::Kubeconfig::clusters));
  flags.String("user", connection.user, "The name of the kubeconfig user to use")
      .Completion(CompleteKubeconfig(factory, &kube::Kubeconfig::users));
  flags.String("namespace", connection.namespace_, "If present, the namespace scope for this CLI request")
      .Short('n')
      .Completion(util::ResourceFlagCompletionFunc(factory, kube::kNamespaces));
  flags.String("context", connection.context, "The name of the kubeconfig context to use")
      .Completion(CompleteKubeconfig(factory, &kube::Kubeconfig::contexts));
  flags.String("server", connection.server, "The address and port of the Kubernetes API server").Short('s');
  flags.String("tls-server-name", connection.tls_server_name,
               "Server name to use for server certificate validation. If it is not provided, the hostname "
               "used to contact the server is used");
  flags.Bool("insecure-skip-tls-verify", connection.insecure_skip_tls_verify,
             "If true, the server's certificate will not be checked for validity. This will make your HTTPS "
             "connections insecure");
  flags.String("certificate-authority", connection.certificate_authority,
               "Path to a cert file for the certificate authority");
  flags.String(
      "request-timeout", connection.request_timeout,
      "The length of time to wait before giving up on a single server request. Non-zero values should "
      "contain a corresponding time unit (e.g. 1s, 2m, 3h). A value of zero means don't timeout requests.");
  flags.Bool("disable-compression", connection.disable_compression,
             "If true, opt-out of response compression for all requests to the server");
  flags.Bool("match-server-version", connection.match_server_version,
             "Require server version to match client version");
}

}  // namespace quarx::cmd::root
