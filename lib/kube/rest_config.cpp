/*
 * Merges the kubeconfig, the connection flags and a pod's environment into one RestConfig, and
 * finds the namespace by the same choice of context. ResolveRestConfig copies the chosen cluster
 * and user entries, swaps in those of the pod's own cluster when no cluster or server is named,
 * and lets the flags override the copies. A Resolver then reads the files, settles the server's
 * address and gathers problems, to throw them together. Its steps use each other's results in
 * config_, so their order matters.
 */
#include "lib/kube/rest_config.h"

#include "lib/base/encoding.h"
#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/process.h"
#include "lib/base/time.h"
#include "lib/kube/status.h"
#include "lib/net/url.h"

namespace quarx::kube {
namespace {

constexpr std::string_view kDefaultServer = "http://localhost:8080";
constexpr std::string_view kExecExtension = "client.authentication.k8s.io/exec";

void Override(std::string& setting, const std::string& flag) {
  if (!flag.empty()) setting = flag;
}

// A file named by a flag replaces the kubeconfig's file as well as its embedded data.
void OverrideFile(std::string& file, std::string& data, const std::string& flag) {
  if (flag.empty()) return;
  file = flag;
  // ReadPem reports a file and data given together, so data left here would turn the flag into an
  // error.
  data.clear();
}

template <class Entry>
Entry EntryOrEmpty(const Map<Entry>& entries, const std::string& name) {
  // A missing name gives an empty entry rather than an error. The result is a copy, so flags can
  // change it without touching the kubeconfig.
  const auto found = entries.find(name);
  return found == entries.end() ? Entry() : found->second;
}

ContextEntry ChooseContext(const Kubeconfig& kubeconfig, const ConnectionFlags& flags) {
  const std::string& name = flags.context.empty() ? kubeconfig.current_context : flags.context;
  // An empty name passes and gives an empty context, which leads on to the pod's own cluster or
  // the default server unless flags name another.
  if (!name.empty() && !kubeconfig.contexts.contains(name)) {
    throw InvalidConfigurationError({"context was not found for specified context: " + name});
  }
  ContextEntry context = EntryOrEmpty(kubeconfig.contexts, name);
  Override(context.cluster, flags.cluster);
  Override(context.user, flags.user);
  return context;
}

bool UsesOwnCluster(const ContextEntry& context, const ConnectionFlags& flags,
                    std::string_view service_account) {
  // ChooseContext has already put the cluster flag into the context, so a cluster named in either
  // place rules this out.
  return context.cluster.empty() && flags.server.empty() && !GetEnv("KUBERNETES_SERVICE_HOST").empty() &&
         !GetEnv("KUBERNETES_SERVICE_PORT").empty() && FileExists(JoinPath(service_account, "token"));
}

void ApplyFlags(ClusterEntry& cluster, const ConnectionFlags& flags) {
  // The name in the kubeconfig belongs to the server in the kubeconfig.
  if (!flags.server.empty()) cluster.tls_server_name.clear();
  Override(cluster.server, flags.server);
  // Must follow the clearing above, so that a name given by flag survives a change of server.
  Override(cluster.tls_server_name, flags.tls_server_name);
  // Either flag replaces the trust settings as a whole. The insecure flag alone drops the
  // kubeconfig's authorities, which ReadCluster would refuse beside it, and an authority flag
  // alone switches verification back on.
  if (flags.insecure_skip_tls_verify || !flags.certificate_authority.empty()) {
    cluster.insecure_skip_tls_verify = flags.insecure_skip_tls_verify;
    cluster.certificate_authority = flags.certificate_authority;
    cluster.certificate_authority_data.clear();
  }
  cluster.disable_compression |= flags.disable_compression;
}

void ApplyFlags(UserEntry& user, const ConnectionFlags& flags) {
  OverrideFile(user.client_certificate, user.client_certificate_data, flags.client_certificate);
  OverrideFile(user.client_key, user.client_key_data, flags.client_key);
  // A token flag pushes out the other logins: a token file would come before the token, and
  // ReadCredentials throws on a token beside a username or password and reports an auth-provider.
  // The exec entry may stay, because ReadCredentials skips it once there is a token.
  if (!flags.token.empty()) {
    user.token = flags.token;
    user.tokenFile.clear();
    user.username.clear();
    user.password.clear();
    user.auth_provider = nullptr;
  }
  Override(user.as, flags.as);
  Override(user.as_uid, flags.as_uid);
  if (!flags.as_groups.empty()) user.as_groups = flags.as_groups;
}

std::chrono::milliseconds ParseTimeout(const std::string& text) {
  if (text.empty()) return {};
  try {
    // A bare number counts as seconds, so "90" becomes "90s" and then 90000 ms.
    const Duration duration = ParseDuration(ParseInt(text) ? text + "s" : text);
    // Negative values become zero, which is no limit. Rounding up keeps a positive value below one
    // millisecond from becoming zero too.
    return std::chrono::ceil<std::chrono::milliseconds>(std::max(duration, Duration::zero()));
  } catch (const Error& error) {
    throw Error(
        "Invalid timeout value. Timeout must be a single integer in seconds, or an integer followed by a "
        "corresponding time unit (e.g. 1s | 2m | 3h)")
        .CausedBy(error);
  }
}

// The key of an extra becomes part of a header's name, where few characters may stand.
std::string EscapeExtraKey(std::string_view key) { return ReplaceAll(net::QueryEscape(key), "+", "%20"); }

// What is not PEM at all would otherwise show only at the first connection, and in libcurl's words.
void CheckPem(const net::TlsOptions& tls) {
  if (!tls.authorities.empty() && !Contains(tls.authorities, "-----BEGIN CERTIFICATE-----")) {
    throw Error("unable to load root certificates: unable to parse bytes as PEM block");
  }
  const std::pair<const std::string&, const char*> pems[] = {{tls.client_certificate, "certificate"},
                                                             {tls.client_key, "key"}};
  for (const auto& [pem, what] : pems) {
    if (!pem.empty() && !Contains(pem, "-----BEGIN ")) {
      throw Error("tls: failed to find any PEM data in {} input", what);
    }
  }
}

// Turns the chosen entries into a RestConfig, and collects all that is wrong with them on the way.
class Resolver {
 public:
  explicit Resolver(const ContextEntry& context) : context_(context) {}

  RestConfig Resolve(const ClusterEntry& cluster, const UserEntry& user) {
    // ReadServer looks at the authorities and the insecure setting that ReadCluster stores, and
    // the check for https needs the server that ReadServer stores.
    ReadCluster(cluster);
    ReadServer(cluster, !user.client_certificate.empty() || !user.client_certificate_data.empty());
    ReadImpersonation(user);
    // With plain http the user's certificate and key files are not even read, so mistakes in them
    // go unreported.
    if (config_.server.starts_with("https:")) ReadCredentials(user);
    if (!problems_.empty()) throw InvalidConfigurationError(problems_);
    CheckPem(config_.transport.tls);
    return std::move(config_);
  }

 private:
  template <class... Args>
  void Report(fmt::format_string<Args...> format, Args&&... args) {
    problems_.push_back(fmt::vformat(format, fmt::make_format_args(args...)));
  }

  std::string ReadPem(std::string_view what, const std::string& owner, const std::string& file,
                      const std::string& data) {
    if (!file.empty() && !data.empty()) {
      Report("{0}-data and {0} are both specified for {1}", what, owner);
      return {};
    }
    try {
      std::string pem = file.empty() ? Base64Decode(data) : ReadFile(file);
      // An empty file must not pass for no file, which would mean trusting the system's authorities.
      if (pem.empty() && !file.empty()) throw Error("the file is empty");
      return pem;
    } catch (const Error& error) {
      Report("unable to read {}{} for {} due to {}", what, file.empty() ? "-data" : " " + file, owner, error);
      // Empty also means that nothing was configured, but the recorded problem keeps Resolve from
      // returning a configuration in which the two could be confused.
      return {};
    }
  }

  void ReadCluster(const ClusterEntry& cluster) {
    net::TransportOptions& transport = config_.transport;
    // Assigns the whole struct, so it has to run before ReadCredentials adds the client
    // certificate and key.
    transport.tls = {
        .authorities = ReadPem("certificate-authority", context_.cluster, cluster.certificate_authority,
                               cluster.certificate_authority_data),
        .server_name = cluster.tls_server_name,
        .insecure = cluster.insecure_skip_tls_verify};
    if (transport.tls.insecure && !transport.tls.authorities.empty()) {
      Report("specifying a root certificates file with the insecure flag is not allowed");
    }
    transport.compression = !cluster.disable_compression;
    ReadProxy(cluster.proxy_url);
    if (const auto* extension = FindByName(cluster.extensions, kExecExtension)) {
      config_.exec_extension = extension->extension;
    }
  }

  void ReadProxy(const std::string& address) {
    if (address.empty()) return;
    const std::optional<net::Url> url = net::ParseUrl(address);
    if (!url || !Contains(Strings{"http", "https", "socks5"}, url->scheme)) {
      Report("invalid 'proxy-url' for cluster {}: it must be an http, https or socks5 URL",
             Quote(context_.cluster));
    }
    config_.transport.proxy_url = address;
  }

  void ReadServer(const ClusterEntry& cluster, bool has_client_certificate) {
    std::string server = cluster.server;
    // A cluster name missing from the kubeconfig ends here too, as its entry is empty, unless a
    // flag gave the server. Only a context without a cluster may fall back to the default.
    if (server.empty() && !context_.cluster.empty()) {
      Report("no server found for cluster {}", Quote(context_.cluster));
    }
    if (server.empty()) server = kDefaultServer;
    if (!Contains(server, "://")) {
      const net::TlsOptions& tls = config_.transport.tls;
      const bool secure = has_client_certificate || tls.insecure || !tls.authorities.empty();
      server.insert(0, secure ? "https://" : "http://");
    }
    const std::optional<net::Url> url = net::ParseUrl(server);
    if (!url) return Report("host must be a URL or a host:port pair: {}", Quote(cluster.server));
    config_.server = TrimRight(url->ToString(), "/");
  }

  void ReadImpersonation(const UserEntry& user) {
    net::Headers& headers = config_.impersonation;
    if (!user.as_uid.empty()) headers.emplace_back("Impersonate-Uid", user.as_uid);
    for (const std::string& group : user.as_groups) headers.emplace_back("Impersonate-Group", group);
    for (const auto& [key, values] : user.as_user_extra) {
      for (const std::string& value : values) {
        // Each value gets its own header: the key "my team" with values a and b gives
        // "Impersonate-Extra-my%20team" twice.
        headers.emplace_back("Impersonate-Extra-" + EscapeExtraKey(key), value);
      }
    }
    // The user comes last, so that any header present by now shows that a uid, group or extra was
    // asked for, which needs a user.
    if (!user.as.empty()) {
      headers.emplace_back("Impersonate-User", user.as);
    } else if (!headers.empty()) {
      Report("requesting uid, groups or user-extra for {} without impersonating a user", context_.user);
    }
  }

  void ReadCredentials(const UserEntry& user) {
    // A file with two ways of logging in leaves open which of them the server is meant to see.
    if (!user.token.empty() && (!user.username.empty() || !user.password.empty())) {
      throw Error(
          "more than one authentication method found for {}; found [token basicAuth], only one is allowed",
          context_.user);
    }
    if (!user.tokenFile.empty() && !user.username.empty()) {
      throw Error("username/password or bearer token may be set, but not both");
    }
    net::TlsOptions& tls = config_.transport.tls;
    tls.client_certificate =
        ReadPem("client-cert", context_.user, user.client_certificate, user.client_certificate_data);
    tls.client_key = ReadPem("client-key", context_.user, user.client_key, user.client_key_data);
    // Tests the entry and not the key that was read, so a key that could not be read is not
    // reported a second time as missing.
    if (!tls.client_certificate.empty() && user.client_key.empty() && user.client_key_data.empty()) {
      Report(
          "client-key-data or client-key must be specified for {} to use the clientCert authentication "
          "method.",
          context_.user);
    }
    if (!user.auth_provider.is_null()) {
      Report(
          "user {} has the auth-provider {}, which is not supported: use an exec credential plug-in instead",
          Quote(context_.user), Quote(data::GetString(user.auth_provider, {"name"})));
    }
    config_.token = user.token;
    config_.token_file = user.tokenFile;
    config_.username = user.username;
    config_.password = user.password;

    // A plug-in is the last resort: with any of these logins, a token flag included, it is neither
    // checked nor stored.
    const bool has_credentials = !user.token.empty() || !user.tokenFile.empty() || !user.username.empty() ||
                                 !tls.client_certificate.empty();
    if (user.exec && !has_credentials) ReadPlugin(*user.exec);
  }

  void ReadPlugin(const ExecPlugin& plugin) {
    if (plugin.command.empty()) {
      Report("command must be specified for {} to use exec authentication plugin", context_.user);
    }
    if (plugin.apiVersion.empty()) {
      Report("apiVersion must be specified for {} to use exec authentication plugin", context_.user);
    }
    // Version 1 leaves no default to guess: an older one meant "IfAvailable".
    if (plugin.interactiveMode.empty() && plugin.apiVersion == "client.authentication.k8s.io/v1") {
      Report("interactiveMode must be specified for {} to use exec authentication plugin", context_.user);
    } else if (!Contains(Strings{"", "Never", "IfAvailable", "Always"}, plugin.interactiveMode)) {
      Report("invalid interactiveMode for {}: {}", context_.user, Quote(plugin.interactiveMode));
    }
    config_.exec = plugin;
  }

  const ContextEntry& context_;
  RestConfig config_;
  Strings problems_;
};

}  // namespace

std::chrono::milliseconds RestConfig::TimeLimit() const {
  using std::chrono::milliseconds;
  if (!deadline) return timeout;
  // A deadline takes the place of the timeout, even of a shorter one. With 2.3 ms left the limit
  // is 3 ms; once the moment has passed it is 1 ms, as zero would mean no limit.
  return std::max(std::chrono::ceil<milliseconds>(*deadline - std::chrono::steady_clock::now()),
                  milliseconds(1));
}

RestConfig ResolveRestConfig(const Kubeconfig& kubeconfig, const ConnectionFlags& flags,
                             std::string_view service_account) {
  const ContextEntry context = ChooseContext(kubeconfig, flags);
  // Only a user named by flag must exist; an unknown one in the context gives an empty entry, and
  // so no credentials from the kubeconfig.
  if (!flags.user.empty() && !kubeconfig.users.contains(flags.user)) {
    throw Error("auth info {} does not exist", Quote(flags.user));
  }
  ClusterEntry cluster = EntryOrEmpty(kubeconfig.clusters, context.cluster);
  UserEntry user = EntryOrEmpty(kubeconfig.users, context.user);
  if (UsesOwnCluster(context, flags, service_account)) {
    const net::Url own{.scheme = "https",
                       .host = GetEnv("KUBERNETES_SERVICE_HOST"),
                       .port = GetEnv("KUBERNETES_SERVICE_PORT")};
    // Both entries are replaced whole, and before the flags are applied, so that a token or
    // authority flag still wins.
    cluster = {.server = own.ToString(), .certificate_authority = JoinPath(service_account, "ca.crt")};
    user = {.tokenFile = JoinPath(service_account, "token")};
  }
  ApplyFlags(cluster, flags);
  ApplyFlags(user, flags);

  RestConfig config = Resolver(context).Resolve(cluster, user);
  config.timeout = ParseTimeout(flags.request_timeout);
  config.cache_dir = flags.cache_dir.empty() ? DefaultCacheDir() : flags.cache_dir;
  return config;
}

std::string ResolveNamespace(const Kubeconfig& kubeconfig, const ConnectionFlags& flags,
                             std::string_view service_account) {
  // Returns before the context is looked up, so with this flag an unknown context does not throw
  // here.
  if (!flags.namespace_.empty()) return flags.namespace_;
  const ContextEntry context = ChooseContext(kubeconfig, flags);
  std::string ns = context.namespace_;
  // The pod's own namespace counts only when its own cluster is used as well. POD_NAMESPACE comes
  // before the service account's file, and "default" remains when neither gives a name.
  if (ns.empty() && UsesOwnCluster(context, flags, service_account)) {
    const std::string file = JoinPath(service_account, "namespace");
    ns = GetEnv("POD_NAMESPACE");
    if (ns.empty() && FileExists(file)) ns = Trim(ReadFile(file));
  }
  return ns.empty() ? "default" : ns;
}

}  // namespace quarx::kube
