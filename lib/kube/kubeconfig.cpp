#include "lib/kube/kubeconfig.h"

#include <set>

#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/process.h"
#include "lib/data/json.h"
#include "lib/data/record_fields.h"
#include "lib/data/yaml.h"
#include "lib/kube/connection_flags.h"

namespace quarx::kube {

FIELDS(NamedExtension, ALWAYS(name), ALWAYS(extension))

FIELDS(ClusterEntry, ALWAYS(server), NOT_EMPTY_AS(tls_server_name, "tls-server-name"),
       NOT_EMPTY_AS(insecure_skip_tls_verify, "insecure-skip-tls-verify"),
       NOT_EMPTY_AS(certificate_authority, "certificate-authority"),
       NOT_EMPTY_AS(certificate_authority_data, "certificate-authority-data"),
       NOT_EMPTY_AS(proxy_url, "proxy-url"), NOT_EMPTY_AS(disable_compression, "disable-compression"),
       NOT_EMPTY(extensions))

FIELDS(ExecPlugin::Variable, ALWAYS(name), ALWAYS(value))

FIELDS(ExecPlugin, NOT_EMPTY(apiVersion), ALWAYS(command), NOT_EMPTY(args), NOT_EMPTY(env),
       NOT_EMPTY(installHint), NOT_EMPTY(provideClusterInfo), NOT_EMPTY(interactiveMode))

FIELDS(UserEntry, NOT_EMPTY_AS(client_certificate, "client-certificate"),
       NOT_EMPTY_AS(client_certificate_data, "client-certificate-data"),
       NOT_EMPTY_AS(client_key, "client-key"), NOT_EMPTY_AS(client_key_data, "client-key-data"),
       NOT_EMPTY(token), NOT_EMPTY(tokenFile), NOT_EMPTY(username), NOT_EMPTY(password), NOT_EMPTY(as),
       NOT_EMPTY_AS(as_uid, "as-uid"), NOT_EMPTY_AS(as_groups, "as-groups"),
       NOT_EMPTY_AS(as_user_extra, "as-user-extra"), NOT_EMPTY_AS(auth_provider, "auth-provider"),
       WHEN_SET(exec))

FIELDS(ContextEntry, ALWAYS(cluster), ALWAYS(user), NOT_EMPTY(namespace_))

namespace {

std::string InKubeFolder(std::string_view name) { return JoinPath(GetEnv("HOME"), ".kube", name); }

void Resolve(std::string& path, const std::string& folder) {
  if (!path.empty() && !path.starts_with('/')) path = JoinPath(folder, path);
}

void ResolvePaths(ClusterEntry& cluster, const std::string& folder) {
  Resolve(cluster.certificate_authority, folder);
}

void ResolvePaths(UserEntry& user, const std::string& folder) {
  Resolve(user.client_certificate, folder);
  Resolve(user.client_key, folder);
  Resolve(user.tokenFile, folder);
  // A bare name is looked up on PATH.
  if (user.exec && Contains(user.exec->command, "/")) Resolve(user.exec->command, folder);
}

// Adds the entries of a list such as "users", whose items are {name, user}.
template <class Entry>
void MergeEntries(Map<Entry>& merged, const Value& file, const std::string& key, const std::string& folder) {
  const Value& list = data::Get(file, {key + "s"});
  if (!list.is_null() && !list.is_array()) throw Error("{}s must be a list", key);
  // Within one file a name is defined once: taking either of two entries could reach the wrong cluster.
  std::set<std::string> seen;
  for (const Value& item : data::GetArray(list)) {
    const Value* name_value = data::Find(item, {"name"});
    if (name_value && !name_value->is_string() && !name_value->is_null()) {
      throw Error("the name of an entry of {}s must be text, not {}", key, data::ToJson(*name_value));
    }
    const std::string name = data::GetString(item, {"name"});
    if (!seen.insert(name).second) throw Error("duplicate name {} in {}s", Quote(name), key);
    try {
      const Value& body = data::Get(item, {key});
      Entry entry = body.is_null() ? Entry() : data::Decode<Entry>(body);
      if constexpr (!std::same_as<Entry, ContextEntry>) ResolvePaths(entry, folder);
      merged.try_emplace(name, std::move(entry));
    } catch (const Error& error) {
      throw error.Wrap("{} {}", key, Quote(name));
    }
  }
}

void MergeFile(Kubeconfig& merged, const std::string& path) {
  const Value file = data::ParseYaml(ReadFile(path));
  if (!file.is_null() && !file.is_object()) throw Error("not a kubeconfig");
  const std::string folder = DirName(AbsolutePath(path));
  MergeEntries(merged.clusters, file, "cluster", folder);
  MergeEntries(merged.users, file, "user", folder);
  MergeEntries(merged.contexts, file, "context", folder);
  const Value* current = data::Find(file, {"current-context"});
  if (current && !current->is_string() && !current->is_null()) {
    throw Error("current-context must be text, not {}", data::ToJson(*current));
  }
  if (merged.current_context.empty()) merged.current_context = data::GetString(file, {"current-context"});
}

}  // namespace

std::string DefaultCacheDir() {
  const std::string chosen = GetEnv("KUBECACHEDIR");
  return chosen.empty() ? InKubeFolder("cache") : chosen;
}

Strings KubeconfigPaths(const std::string& explicit_path) {
  if (!explicit_path.empty()) return {explicit_path};
  Strings paths;
  for (std::string& path : Split(GetEnv("KUBECONFIG"), ":")) {
    if (!path.empty() && !Contains(paths, path)) paths.push_back(std::move(path));
  }
  if (paths.empty() && !GetEnv("HOME").empty()) paths.push_back(InKubeFolder("config"));
  return paths;
}

Kubeconfig LoadKubeconfig(const std::string& explicit_path) {
  if (!explicit_path.empty() && !FileExists(explicit_path)) {
    throw SystemError("stat " + explicit_path, ENOENT);
  }
  Kubeconfig merged;
  for (const std::string& path : KubeconfigPaths(explicit_path)) {
    try {
      if (FileExists(path)) MergeFile(merged, path);
    } catch (const Error& error) {
      throw error.Wrap("error loading config file {}", Quote(path));
    }
  }
  return merged;
}

}  // namespace quarx::kube
