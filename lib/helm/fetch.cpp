/*
 * Picks a way to read a URL by its scheme: HTTP, the registry or a plug-in found on disk. The
 * repository passed along supplies certificates and credentials to HTTP and to plug-ins, while the
 * registry gets only the settings and the URL. References from an index are first made absolute by
 * ResolveInRepository, since fetching needs a scheme.
 */
#include "lib/helm/fetch.h"

#include <algorithm>

#include "lib/base/format.h"
#include "lib/base/process.h"
#include "lib/data/yaml.h"
#include "lib/helm/registry.h"
#include "lib/helm/transfer.h"
#include "lib/net/http.h"
#include "lib/net/url.h"

namespace quarx::helm {
namespace {

struct DownloaderPlugin {
  std::string name;
  std::string folder;
  // A program in the folder, and its first arguments.
  std::string command;
};

// Gives nothing when the folder has no plugin.yaml or no downloader in it lists the scheme. A file
// that cannot be parsed throws instead.
std::optional<DownloaderPlugin> ReadPlugin(const std::string& folder, std::string_view scheme) {
  const std::string path = JoinPath(folder, "plugin.yaml");
  if (!IsDirectory(folder) || !FileExists(path)) return std::nullopt;
  const Value plugin =
      WithContext("failed to load plugin at " + Quote(path), [&] { return data::ParseYaml(ReadFile(path)); });
  for (const Value& downloader : data::GetArray(plugin, {"downloaders"})) {
    if (!Contains(data::GetStrings(downloader, {"protocols"}), scheme)) continue;
    return DownloaderPlugin{data::GetString(plugin, {"name"}), folder,
                            data::GetString(downloader, {"command"})};
  }
  return std::nullopt;
}

std::optional<DownloaderPlugin> FindPlugin(const Settings& settings, std::string_view scheme) {
  for (const std::string& root : Split(settings.plugins, ":")) {
    if (!IsDirectory(root)) continue;
    for (const std::string& entry : ListDirectory(root)) {
      if (auto plugin = ReadPlugin(AbsolutePath(JoinPath(root, entry)), scheme)) return plugin;
    }
  }
  return std::nullopt;
}

// With the command "bin/get -q" this runs bin/get from the plug-in's folder with -q, the
// certificate, key and CA paths, and the URL. Empty paths are passed too, so that each argument
// keeps its position. Standard output is the result, and the credentials travel in the
// environment.
std::string FetchWithPlugin(const Settings& settings, const DownloaderPlugin& plugin, const std::string& url,
                            const Repository& repository) {
  Program program{.args = Split(plugin.command, " "), .env = settings.Variables(), .err = Stdio::kInherit};
  program.args.front() = JoinPath(plugin.folder, program.args.front());
  program.args.insert(program.args.end(), {repository.certFile, repository.keyFile, repository.caFile, url});
  program.env.insert(
      {{"HELM_PLUGIN_NAME", plugin.name},
       {"HELM_PLUGIN_DIR", plugin.folder},
       {"HELM_PLUGIN_USERNAME", repository.username},
       {"HELM_PLUGIN_PASSWORD", repository.password},
       {"HELM_PLUGIN_PASS_CREDENTIALS_ALL", fmt::format("{}", repository.pass_credentials_all)}});
  ProgramResult result = RunProgram(program);
  if (!result.ok()) throw Error("plugin {} exited with error", Quote(plugin.command));
  return std::move(result.out);
}

net::Url ParseAddress(std::string_view url) {
  std::optional<net::Url> parsed = net::ParseUrl(url);
  if (!parsed) throw Error("invalid chart URL format: {}", url);
  return std::move(*parsed);
}

// An empty path stays an empty option; no file is read for it.
net::TlsOptions TlsOf(const Repository& repository) {
  const auto read = [](const std::string& path) { return path.empty() ? path : ReadFile(path); };
  return WithContext("can't create TLS config", [&] {
    return net::TlsOptions{.authorities = read(repository.caFile),
                           .client_certificate = read(repository.certFile),
                           .client_key = read(repository.keyFile),
                           .insecure = repository.insecure_skip_tls_verify};
  });
}

bool MaySendPassword(const Repository& repository, const net::Url& url) {
  // Comes before the repository's URL is parsed, because a default Repository has an empty one and
  // parsing that could throw.
  if (repository.username.empty() || repository.password.empty()) return false;
  return repository.pass_credentials_all || net::SameOrigin(ParseAddress(repository.url), url);
}

std::string FetchOverHttp(const net::Url& url, const Repository& repository) {
  net::Request request{.url = url.ToString(), .timeout = kTransferTimeout};
  if (MaySendPassword(repository, url)) {
    request.headers.emplace_back("Authorization",
                                 net::BasicAuthorization(repository.username, repository.password));
  }
  net::Response response =
      net::HttpClient({.tls = TlsOf(repository), .user_agent = kUserAgent}).Send(request);
  // Any other status is an error, including the rest of the 2xx range.
  if (response.status != 200) throw Error("failed to fetch {} : {}", url.Redacted(), response.StatusLine());
  return std::move(response.body);
}

Error NoHandler(std::string_view url) {
  return Error("could not find protocol handler for: {}", SchemeOf(url));
}

bool IsHttp(std::string_view scheme) { return EqualFold(scheme, "http") || EqualFold(scheme, "https"); }

}  // namespace

std::string_view SchemeOf(std::string_view url) {
  const auto parts = Cut(url, "://");
  const auto is_allowed = [](char c) { return IsAlnum(c) || c == '+' || c == '-' || c == '.'; };
  return parts && std::ranges::all_of(parts->first, is_allowed) ? parts->first : "";
}

bool CanFetch(const Settings& settings, std::string_view url) {
  const std::string_view scheme = SchemeOf(url);
  // Plug-ins come last, since finding one means reading folders.
  return !scheme.empty() && (IsHttp(scheme) || scheme == kRegistryScheme || FindPlugin(settings, scheme));
}

void CheckCanFetch(const Settings& settings, std::string_view url) {
  if (!CanFetch(settings, url)) throw NoHandler(url);
}

std::string Fetch(const Settings& settings, const std::string& url, const Repository& repository) {
  const std::string_view scheme = SchemeOf(url);
  // Built-in schemes are tried first, so a plug-in cannot take over http, https or the registry's.
  if (IsHttp(scheme)) return FetchOverHttp(ParseAddress(url), repository);
  if (scheme == kRegistryScheme) return PullFromRegistry(settings, url, "").bytes;
  const std::optional<DownloaderPlugin> plugin = FindPlugin(settings, scheme);
  if (!plugin) throw NoHandler(url);
  return FetchWithPlugin(settings, *plugin, url, repository);
}

std::string ResolveInRepository(const Repository& repository, std::string_view reference) {
  if (!SchemeOf(reference).empty()) return std::string(reference);
  std::optional<net::Url> base = net::ParseUrl(repository.url);
  // The URLs of plug-ins need not have a host: file:///srv/charts.
  if (!base) return fmt::format("{}/{}", TrimSuffix(repository.url, "/"), reference);

  base->path = fmt::format("{}/", TrimSuffix(base->path, "/"));
  std::optional<net::Url> resolved = net::ResolveUrl(*base, reference);
  if (!resolved) throw Error("invalid chart URL format: {}", reference);
  // The base's query may hold an access token, so it does not follow a reference to another
  // origin, nor does it replace a query the reference brings.
  if (resolved->query.empty() && net::SameOrigin(*base, *resolved)) resolved->query = base->query;
  return resolved->ToString();
}

}  // namespace quarx::helm
