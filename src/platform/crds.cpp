/*
 * Downloads the custom resource definitions of a release and applies them to the cluster.
 * `CrdsFile::Download` parses and checks the whole file, so a malformed document is found before
 * the cluster is touched. `CreateOrUpdateCRDS` then writes the definitions one after another and
 * waits until the server reports each as established. `GetGVRByCRD` works on a definition alone
 * and asks the server nothing.
 */
#include "src/platform/crds.h"

#include "lib/base/format.h"
#include "lib/base/log.h"
#include "lib/data/yaml.h"
#include "lib/net/http.h"
#include "lib/net/url.h"
#include "src/platform/steps.h"
#include "src/util/build_info.h"
#include "src/util/errors.h"
#include "src/util/installation.h"

namespace quarx::platform {
namespace {

constexpr const kube::Resource& kCrds = kube::kCustomResourceDefinitions;
constexpr std::chrono::seconds kEstablishTimeout{300};

std::string NameOf(const Value& crd) { return data::GetString(crd, {"metadata", "name"}); }

// The whole file is checked before any of it is applied.
std::vector<Value> ParseCrds(std::string_view text) {
  std::vector<Value> crds = data::ParseYamlDocuments(text);
  for (size_t i = 0; i < crds.size(); ++i) {
    if (NameOf(crds[i]).empty()) throw Error("document {} of the CRD file is not a named object", i + 1);
  }
  return crds;
}

void CreateOrUpdate(const kube::Client& client, Value crd) {
  const std::string name = NameOf(crd);
  // Whatever keeps it from being read, the create will report.
  std::optional<Value> stored;
  util::IgnoreFailure([&] { stored = client.Get(kCrds, "", name); });
  if (stored) {
    log::V(1, "update CRD {}", name);
    // The server accepts an update of a definition only with the resourceVersion of the stored
    // object, so it is taken from there.
    data::Set(crd, {"metadata", "resourceVersion"}, data::Get(*stored, {"metadata", "resourceVersion"}));
    client.Update(kCrds, "", crd);
  } else {
    log::V(1, "create CRD {}", name);
    client.Create(kCrds, "", crd);
  }
}

bool IsEstablished(const kube::Client& client, std::string_view name) {
  const std::optional<Value> crd = client.Find(kCrds, "", name);
  // A definition that is not found counts as not established, so the wait goes on.
  return crd && kube::IsConditionTrue(
                    data::DecodeEach<kube::Condition>(data::GetArray(*crd, {"status", "conditions"})),
                    "Established");
}

std::string GetVersionFromCRD(const Value& crd) {
  for (const Value& version : data::GetArray(crd, {"spec", "versions"})) {
    // Kubernetes stores objects in exactly one version of a definition. With v1alpha1 at storage
    // false and v1 at storage true, the result is "v1".
    if (data::GetBool(version, {"storage"}) && data::Get(version, {"name"}).is_string()) {
      return data::GetString(version, {"name"});
    }
  }
  return "v1";
}

}  // namespace

CrdsFile CrdsFile::Download(std::string_view version) {
  CrdsFile file{.url = util::GetDorvaneCRDsURL(version.empty() ? util::kVersion : version)};
  const net::Response response = net::HttpClient().Send({.url = file.url});
  // `crds` stays unset, which `CreateOrUpdateCRDS` tells apart from a file with an empty list and
  // answers with a notice.
  if (response.status == 404) return file;
  if (response.status != 200) throw Error("failed to download CRDs from {}", net::RedactedUrl(file.url));
  file.crds = ParseCrds(response.body);
  return file;
}

void CreateOrUpdateCRDS(const kube::Client& client, const CrdsFile& file, std::ostream& out) {
  if (!file.crds) {
    Print(out, "not found CRDs from {}, please specify the right version\n", net::RedactedUrl(file.url));
    return;
  }
  Strings pending;
  for (const Value& crd : *file.crds) {
    pending.push_back(NameOf(crd));
    CreateOrUpdate(client, crd);
  }

  log::V(1, "wait for CRDs to be ready");
  WaitFor("the CRDs to be established", kEstablishTimeout, [&] {
    // Names that are established leave the list, so each round asks only about the remaining ones.
    std::erase_if(pending, [&](const std::string& name) { return IsEstablished(client, name); });
    return pending.empty();
  });
}

kube::GroupVersionResource GetGVRByCRD(const Value& crd) {
  const Value& group = data::Get(crd, {"spec", "group"});
  if (!group.is_string() && !group.is_null()) {
    throw Error("spec.group of CRD {} is of the type {}, expected string", NameOf(crd),
                data::TypeName(group));
  }
  // Kubernetes requires a definition to be named by its plural and its group, joined by a dot:
  // "widgets.example.com" gives the resource "widgets".
  return {data::GetString(group), GetVersionFromCRD(crd), Split(NameOf(crd), ".").front()};
}

}  // namespace quarx::platform
