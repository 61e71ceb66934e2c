/*
 * Fetches a chart from an OCI registry. PullFromRegistry parses the reference, picks a version
 * from the list of tags if the reference has neither tag nor digest, reads the manifest, and
 * downloads the layer that it names as the chart. One RegistryClient serves the whole pull, so a
 * login made for the first request also serves later ones. Versions are held with "+" and turned
 * into tags with "_" only when a manifest is requested.
 */
#include "lib/helm/registry.h"

#include "lib/base/encoding.h"
#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/regex.h"
#include "lib/data/json.h"
#include "lib/helm/index.h"
#include "lib/helm/registry_client.h"

namespace quarx::helm {
namespace {

constexpr std::string_view kManifestType = "application/vnd.oci.image.manifest.v1+json";
constexpr std::string_view kChartLayerType = "application/vnd.cncf.helm.chart.content.v1.tar+gzip";
constexpr std::string_view kOldChartLayerType = "application/tar+gzip";
// Bounds the walk through the pages, which would not end if a registry's links led in a circle.
constexpr int kMaxTagPages = 1000;

// `version` and `digest` are empty when the reference lacks them. Both may be set, and GetManifest
// then goes by the digest.
struct Reference {
  std::string host;
  std::string repository;
  // A version: a tag has "_" where this has "+".
  std::string version;
  std::string digest;
};

Reference ParseReference(std::string_view url) {
  static const Regex form(
      R"(^oci://([^/@?#]+)/([a-z0-9]+(?:(?:[./]|[_-]+)[a-z0-9]+)*)(?::(\w[\w.+-]*))?(?:@(.+))?$)");
  const std::optional<Regex::Groups> parts = form.Find(url);
  if (!parts) throw Error("invalid registry reference {}", Quote(url));
  const Regex::Groups& part = *parts;
  return {std::string(part[1]), std::string(part[2]), ReplaceAll(part[3], "_", "+"), std::string(part[4])};
}

void CheckDigestForm(std::string_view digest) {
  static const Regex form("sha256:[0-9a-f]{64}|sha512:[0-9a-f]{128}");
  if (!form.FullMatch(digest)) throw Error("invalid digest {}", Quote(digest));
}

// A digest that does not start with "sha512:" is compared with a SHA-256, so one of an unknown
// algorithm fails as a mismatch instead of passing unchecked.
void Verify(std::string_view content, std::string_view digest) {
  const std::string actual = digest.starts_with("sha512:")
                                 ? "sha512:" + HexEncode(Digest(Hash::kSha512, content))
                                 : "sha256:" + Sha256Hex(content);
  if (actual != digest) throw Error("digest mismatch: expected {}, got {}", digest, actual);
}

// `kind` is "manifests" or "blobs".
std::string GetByDigest(RegistryClient& client, const Reference& reference, std::string_view kind,
                        std::string_view digest) {
  // Must come before the request, because the digest becomes part of the path and may have come
  // from a manifest.
  CheckDigestForm(digest);
  const std::string target = fmt::format("/v2/{}/{}/{}", reference.repository, kind, digest);
  std::string content = client.Get(target, fmt::format("{}, */*", kManifestType)).body;
  Verify(content, digest);
  return content;
}

Strings ListVersions(RegistryClient& client, const Reference& reference) {
  // Takes only the query of the link to the next page, from "?" on, such as "?n=50&last=1.2.0".
  // The link's host and path are ignored, so paging stays with this repository.
  static const Regex next_page(R"(<[^>]*(\?[^>]*)>\s*;\s*rel="?next)");
  Strings versions;
  std::string query;
  for (int page = 0; page < kMaxTagPages; ++page) {
    const net::Response response = client.Get(fmt::format("/v2/{}/tags/list{}", reference.repository, query));
    for (const std::string& tag : data::GetStrings(data::ParseJson(response.body), {"tags"})) {
      versions.push_back(ReplaceAll(tag, "_", "+"));
    }
    const std::optional<Regex::Groups> link = next_page.Find(response.Header("Link"));
    if (!link) return versions;
    query = (*link)[1];
  }
  throw Error("the list of tags has more than {} pages", kMaxTagPages);
}

std::string ResolveVersion(RegistryClient& client, const Reference& reference, std::string_view wanted) {
  // A full version such as "1.2.3" or "v1.2.3-rc.1" is used as it stands and spares listing the
  // tags. An empty text, "1.2" or "^1.2.0" goes on to PickVersion.
  static const Regex exact(R"(v?\d+\.\d+\.\d+([-+][\w.+-]+)?)");
  if (exact.FullMatch(wanted)) return std::string(wanted);
  const std::optional<std::string> picked = PickVersion(ListVersions(client, reference), wanted);
  if (!picked) throw Error("could not locate a version matching provided version string {}", wanted);
  return *picked;
}

std::string GetManifest(RegistryClient& client, const Reference& reference) {
  if (!reference.digest.empty()) return GetByDigest(client, reference, "manifests", reference.digest);
  const std::string tag = ReplaceAll(reference.version, "+", "_");
  net::Response response =
      client.Get(fmt::format("/v2/{}/manifests/{}", reference.repository, tag), kManifestType);
  // A tag says nothing about the content behind it, so the body can be checked only if the
  // registry sends this header.
  const std::string_view digest = response.Header("Docker-Content-Digest");
  if (!digest.empty()) Verify(response.body, digest);
  return std::move(response.body);
}

// The first layer of either chart type wins; layers of other types are passed over.
std::string ChartDigest(const Value& manifest) {
  for (const Value& layer : data::GetArray(manifest, {"layers"})) {
    const std::string type = data::GetString(layer, {"mediaType"});
    if (type == kChartLayerType || type == kOldChartLayerType) return data::GetString(layer, {"digest"});
  }
  throw Error("manifest does not contain a layer with mediatype {}", kChartLayerType);
}

}  // namespace

ChartArchive PullFromRegistry(const Settings& settings, std::string_view url, std::string_view version) {
  Reference reference = ParseReference(url);
  // Beside a tag, `version` must be the same text: a tag of 1.2.0 with "^1.2.0" throws, though the
  // range would admit it.
  if (!reference.version.empty() && !version.empty() && reference.version != version) {
    throw Error("chart reference and version mismatch: {} is not {}", version, reference.version);
  }
  RegistryClient client(settings, reference.host);
  if (reference.version.empty() && reference.digest.empty()) {
    reference.version = ResolveVersion(client, reference, version);
  }
  const std::string manifest = GetManifest(client, reference);
  const std::string digest =
      ChartDigest(WithContext("invalid manifest", [&] { return data::ParseJson(manifest); }));
  // A colon does not suit a file name, so "sha256:" becomes "sha256-". For "team/app" at 1.2.0 the
  // file is "app-1.2.0.tgz".
  const std::string label =
      reference.version.empty() ? ReplaceAll(reference.digest, ":", "-") : reference.version;
  return {.file_name = fmt::format("{}-{}.tgz", BaseName(reference.repository), label),
          .bytes = GetByDigest(client, reference, "blobs", digest)};
}

}  // namespace quarx::helm
