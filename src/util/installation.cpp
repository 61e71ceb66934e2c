#include "src/util/installation.h"

#include "lib/base/log.h"
#include "lib/helm/resource.h"
#include "lib/net/http.h"
#include "lib/net/url.h"
#include "src/util/addresses.h"
#include "src/util/errors.h"
#include "src/util/lookups.h"
#include "src/util/settings.h"

namespace quarx::util {
namespace {

constexpr std::chrono::seconds kIpLocationTimeout{10};
constexpr size_t kMaxIpLocationSize = 4096;

// The service is asked once a run: behind a firewall every question takes its whole timeout, and answers that
// differ would mix the mirror with the origin.
bool PrefersMirror() {
  static StringMap countries_by_service;
  const auto [entry, is_new] = countries_by_service.try_emplace(kIpLocationUrl.Get());
  std::string& country = entry->second;
  if (is_new) country = GetIPLocation();
  return country.empty() || country == "CN";
}

std::string OnHost(const Address& host, std::string_view path) {
  return fmt::format("{}{}", TrimSuffix(host.Get(), "/"), path);
}

// Takes the namespace of the first release record, and stops at one that lies elsewhere.
void FindReleaseNamespace(const kube::Client& client, std::string_view ns, std::string& found) {
  client.ListPages(
      kube::kSecrets, ns, {.label_selector = kDorvaneReleaseSelector}, [&](const Array& records) {
        for (const Value& record : records) {
          const std::string other = data::GetString(record, {"metadata", "namespace"});
          if (found.empty()) found = other;
          if (found == other) continue;
          throw NewError(ErrorType::kFatal,
                         fmt::format("Existing multiple Dorvane installation namespace: \"{}, {}\", need to "
                                     "manually specify the namespace flag",
                                     found, other));
        }
      });
  if (found.empty()) throw Error("failed to get Dorvane installation namespace");
}

}  // namespace

std::string GetIPLocation() {
  try {
    return std::string(TrimRight(net::Fetch(
        {.url = kIpLocationUrl.Get(), .timeout = kIpLocationTimeout, .max_body_size = kMaxIpLocationSize})));
  } catch (const Error& error) {
    if (error.Is<Interrupted>()) throw;
    log::V(1, "failed to get the IP location: {}", error);
    return "";
  }
}

std::string GetHelmChartRepoURL() {
  if (std::string url = settings().GetString(kHelmRepoUrlKey); !url.empty()) {
    log::V(1, "Using helm repo url set by config or environment: {}", net::RedactedUrl(url));
    return url;
  }
  std::string url = (PrefersMirror() ? kChartRepoMirrorUrl : kChartRepoUrl).Get();
  log::V(1, "Using helm repo url: {}", net::RedactedUrl(url));
  return url;
}

std::string GetDorvaneCRDsURL(std::string_view version) {
  const std::string folder =
      PrefersMirror() ? OnHost(kCrdsMirrorHostUrl, "/api/v4/projects/1002/packages/generic/dorvane")
                      : OnHost(kCrdsHostUrl, "/corvel/dorvane/releases/download");
  std::string url = fmt::format("{}/v{}/dorvane_crds.yaml", folder, TrimVersionPrefix(version));
  log::V(1, "CRDs url: {}", net::RedactedUrl(url));
  return url;
}

const std::string& DorvaneNamespace::OrThrow() const {
  if (error) throw *error;
  return name;
}

DorvaneNamespace GetDorvaneNamespace(const kube::Client& client, std::string_view ns) {
  std::string name;
  try {
    FindReleaseNamespace(client, ns, name);
    return {name};
  } catch (const Error& error) {
    if (error.Is<Interrupted>()) throw;
    return {IsTargetError(error, ErrorType::kFatal) ? name : "", error};
  }
}

// A merge patch, since an object that another tool made may lack the marks, and a JSON patch cannot replace
// what is not there. Such an object lacks the label too, without which Helm refuses to adopt it.
void SetHelmOwner(const kube::Client& client, const kube::Resource& resource, std::string_view release_name,
                  std::string_view release_namespace, const Strings& names) {
  Value patch;
  data::Set(patch, {"metadata"}, helm::Owner{release_name, release_namespace}.Metadata());
  for (const std::string& name : names) {
    WithContext(fmt::format("failed to change the release owner of {} {}", resource.kind, name), [&] {
      IgnoreNotFound([&] { client.Patch(resource, "", name, kube::PatchType::kMerge, patch); });
    });
  }
}

std::string TrimVersionPrefix(std::string_view version) {
  version = Trim(version);
  if (version.starts_with('v') || version.starts_with('V')) version.remove_prefix(1);
  return std::string(version);
}

}  // namespace quarx::util
