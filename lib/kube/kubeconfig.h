// The kubeconfig files, as far as connecting needs them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lib/data/record.h"

namespace quarx::kube {

struct NamedExtension {
  std::string name;
  Value extension;

  static data::FieldTable Fields();
};

// Members that end in _data hold base64.
struct ClusterEntry {
  std::string server;
  std::string tls_server_name;
  bool insecure_skip_tls_verify = false;
  std::string certificate_authority;
  std::string certificate_authority_data;
  std::string proxy_url;
  bool disable_compression = false;
  std::vector<NamedExtension> extensions;

  static data::FieldTable Fields();
};

// A program that prints credentials.
struct ExecPlugin {
  struct Variable {
    std::string name;
    std::string value;

    static data::FieldTable Fields();
  };

  std::string apiVersion;
  std::string command;
  Strings args;
  std::vector<Variable> env;
  std::string installHint;
  bool provideClusterInfo = false;
  // "Never", "IfAvailable" or "Always".
  std::string interactiveMode;

  static data::FieldTable Fields();
};

struct UserEntry {
  std::string client_certificate;
  std::string client_certificate_data;
  std::string client_key;
  std::string client_key_data;
  std::string token;
  std::string tokenFile;
  std::string username;
  std::string password;
  std::string as;
  std::string as_uid;
  Strings as_groups;
  Map<Strings> as_user_extra;
  Value auth_provider;
  std::optional<ExecPlugin> exec;

  static data::FieldTable Fields();
};

struct ContextEntry {
  std::string cluster;
  std::string user;
  std::string namespace_;

  static data::FieldTable Fields();
};

struct Kubeconfig {
  std::string current_context;
  Map<ClusterEntry> clusters;
  Map<UserEntry> users;
  Map<ContextEntry> contexts;
};

// `explicit_path` alone when there is one, else the files of $KUBECONFIG, else ~/.kube/config.
Strings KubeconfigPaths(const std::string& explicit_path);

// Merges those files: the first to define a name, or the current context, wins. Only an explicit file has
// to exist. Relative paths inside a file are resolved against its folder.
Kubeconfig LoadKubeconfig(const std::string& explicit_path);

}  // namespace quarx::kube
