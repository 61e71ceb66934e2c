#include "lib/kube/credentials.h"

#include <csignal>
#include <future>

#include <unistd.h>

#include "lib/base/encoding.h"
#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/process.h"
#include "lib/data/json.h"

namespace quarx::kube {
namespace {

using data::GetString;

bool MayPrompt(const RestConfig& config) {
  const std::string& mode = config.exec->interactiveMode;
  const bool possible = !config.deadline && isatty(STDIN_FILENO) == 1;
  if (mode == "Always" && !possible) {
    throw Error("exec plugin cannot support interactive mode: standard input is not a terminal");
  }
  return possible && mode != "Never";
}

Value ClusterInfo(const RestConfig& config) {
  const net::TransportOptions& transport = config.transport;
  Value info =
      data::Encode(ClusterEntry{.server = config.server,
                                .tls_server_name = transport.tls.server_name,
                                .insecure_skip_tls_verify = transport.tls.insecure,
                                .certificate_authority_data = Base64Encode(transport.tls.authorities),
                                .proxy_url = transport.proxy_url,
                                .disable_compression = !transport.compression});
  data::Set(info, {"config"}, config.exec_extension);
  return info;
}

Program PluginProgram(const RestConfig& config) {
  const ExecPlugin& plugin = *config.exec;
  const bool interactive = MayPrompt(config);
  Object spec{{"interactive", interactive}};
  if (plugin.provideClusterInfo) spec["cluster"] = ClusterInfo(config);

  Program program{.args = {plugin.command},
                  .in = interactive ? Stdio::kInherit : Stdio::kCapture,
                  .err = config.deadline ? Stdio::kCapture : Stdio::kInherit};
  program.args.insert(program.args.end(), plugin.args.begin(), plugin.args.end());
  for (const auto& [name, value] : plugin.env) program.env[name] = value;
  program.env["KUBERNETES_EXEC_INFO"] =
      data::ToJson(Object{{"kind", "ExecCredential"}, {"apiVersion", plugin.apiVersion}, {"spec", spec}});
  return program;
}

// A plug-in may wait for a login in the browser, which nobody will give before a deadline.
ProgramResult RunPlugin(const RestConfig& config) {
  Process process(PluginProgram(config));
  if (!config.deadline) return process.Wait();
  std::future<ProgramResult> result = std::async(std::launch::async, [&] { return process.Wait(); });
  if (result.wait_until(*config.deadline) == std::future_status::timeout) process.Signal(SIGKILL);
  return result.get();
}

Credentials ReadPluginOutput(const ExecPlugin& plugin, const std::string& output) {
  Value answer;
  try {
    answer = data::ParseJson(output);
  } catch (const Error&) {
    // The parser's message may quote the output, and so the secret.
    throw Error("exec plugin {} did not print an ExecCredential in JSON", plugin.command);
  }
  if (const std::string version = GetString(answer, {"apiVersion"}); version != plugin.apiVersion) {
    throw Error("exec plugin is configured to use API version {}, plugin returned version {}",
                plugin.apiVersion, version);
  }
  const Value& status = data::Get(answer, {"status"});
  const std::string token = GetString(status, {"token"});
  Credentials credentials{.authorization = token.empty() ? "" : "Bearer " + token,
                          .client_certificate = GetString(status, {"clientCertificateData"}),
                          .client_key = GetString(status, {"clientKeyData"})};
  if (credentials.client_certificate.empty() != credentials.client_key.empty()) {
    throw Error("exec plugin returned only certificate or key, not both");
  }
  if (token.empty() && credentials.client_key.empty()) {
    throw Error("exec plugin didn't return a token or cert/key pair");
  }
  if (const std::string expiry = GetString(status, {"expirationTimestamp"}); !expiry.empty()) {
    credentials.expiry = ParseTime(expiry);
  }
  return credentials;
}

Credentials AskPlugin(const RestConfig& config) {
  const ExecPlugin& plugin = *config.exec;
  if (!LookPath(plugin.command)) {
    throw Error("exec: executable {} not found{}{}", plugin.command, plugin.installHint.empty() ? "" : "\n\n",
                plugin.installHint);
  }
  const ProgramResult result = RunPlugin(config);
  if (!result.ok()) {
    throw Error("exec: executable {} failed with exit code {}", plugin.command, result.status);
  }
  return ReadPluginOutput(plugin, result.out);
}

}  // namespace

Credentials ObtainCredentials(const RestConfig& config) {
  if (config.exec) return AskPlugin(config);
  Credentials credentials{.client_certificate = config.transport.tls.client_certificate,
                          .client_key = config.transport.tls.client_key};
  const bool use_file = !config.token_file.empty() && (config.token.empty() || FileExists(config.token_file));
  const std::string token(Trim(use_file ? ReadFile(config.token_file) : config.token));
  if (!token.empty()) {
    credentials.authorization = "Bearer " + token;
  } else if (!config.username.empty()) {
    credentials.authorization = net::BasicAuthorization(config.username, config.password);
  }
  return credentials;
}

bool CanRenewCredentials(const RestConfig& config) { return config.exec || !config.token_file.empty(); }

void CheckPluginVersion(const ExecPlugin& plugin) {
  if (plugin.apiVersion != "client.authentication.k8s.io/v1" &&
      plugin.apiVersion != "client.authentication.k8s.io/v1beta1") {
    throw Error("exec plugin: invalid apiVersion {}", Quote(plugin.apiVersion));
  }
}

}  // namespace quarx::kube
