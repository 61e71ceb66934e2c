/*
 * Picks the built-in rule texts for a provider and merges rule documents into at most one cluster
 * spec and one host spec. LoadVendorCheckYaml looks the texts up by path through FindRules;
 * LoadPreflightSpec parses each text and gives its documents to AddDocument, which checks the kind
 * and has Concat join the lists. The order of files and documents counts, since the first of a
 * kind becomes the base to which later ones are added.
 */
#include "src/preflight/specs.h"

#include <algorithm>

#include "lib/base/error.h"
#include "lib/base/format.h"
#include "lib/data/yaml.h"
#include "src/assets/assets.h"
#include "src/scheme/scheme.h"

namespace quarx::preflight {
namespace {

constexpr std::string_view kBaseRules = "data/dorvane_base_preflight.yaml";

std::optional<RuleFile> FindRules(std::string_view provider, std::string_view kind) {
  // The whole path is lowered, so "EKS" with the kind "HostPreflight" looks for
  // "data/eks_hostpreflight.yaml".
  const std::string path = ToLower(fmt::format("data/{}_{}.yaml", provider, kind));
  const auto files = assets::AllFiles();
  const auto file = std::ranges::find(files, path, &assets::File::path);
  if (file == files.end()) return std::nullopt;
  return RuleFile{path, std::string(file->content)};
}

template <class T>
void Append(std::vector<T>& list, const std::vector<T>& more) {
  list.insert(list.end(), more.begin(), more.end());
}

template <class Document>
void Concat(std::optional<Document>& first, Document second) {
  if (!first) {
    first = std::move(second);
    return;
  }
  // Lists are appended without a look for duplicates: a collector that two documents name stands
  // in the result twice.
  Append(first->spec.collectors, second.spec.collectors);
  Append(first->spec.remoteCollectors, second.spec.remoteCollectors);
  Append(first->spec.analyzers, second.spec.analyzers);
  Append(first->spec.extendCollectors, second.spec.extendCollectors);
  Append(first->spec.extendAnalyzers, second.spec.extendAnalyzers);
}

bool IsKnownKind(std::string_view api_version, std::string_view kind) {
  if (api_version == v1beta2::kApiVersion) {
    // This answer is final for the preflight API version; the tables below are consulted for other
    // versions only.
    return kind == v1beta2::kPreflightKind || kind == v1beta2::kHostPreflightKind;
  }
  const auto matches = [&](const kube::Resource& resource) {
    return resource.kind == kind && resource.ApiVersion() == api_version;
  };
  return std::ranges::any_of(kube::BuiltInResources(), matches) ||
         scheme::FindKind(api_version, kind) != nullptr;
}

void AddDocument(Specs& specs, const Value& document) {
  const std::string kind = data::GetString(document, {"kind"});
  const std::string api_version = data::GetString(document, {"apiVersion"});
  if (kind.empty()) throw Error("Object 'Kind' is missing");
  if (api_version.empty()) throw Error("Object 'apiVersion' is missing");
  // The suffix is dropped for this lookup, so that "PodList" passes as "Pod".
  if (!IsKnownKind(api_version, TrimSuffix(kind, "List"))) {
    throw Error("no kind {} is registered for version {}", Quote(kind), Quote(api_version));
  }
  if (kind == v1beta2::kPreflightKind) Concat(specs.cluster, data::Decode<v1beta2::Preflight>(document));
  if (kind == v1beta2::kHostPreflightKind) Concat(specs.host, data::Decode<v1beta2::HostPreflight>(document));
}

}  // namespace

std::vector<RuleFile> LoadVendorCheckYaml(std::string_view provider) {
  std::vector<RuleFile> files;
  // The argument of value_or is evaluated in any case, so the base rules are read even when the
  // provider has its own.
  files.push_back(FindRules(provider, v1beta2::kPreflightKind)
                      .value_or(RuleFile{std::string(kBaseRules), std::string(assets::Read(kBaseRules))}));
  if (auto host_rules = FindRules(provider, v1beta2::kHostPreflightKind)) {
    files.push_back(std::move(*host_rules));
  }
  return files;
}

Specs LoadPreflightSpec(const std::vector<RuleFile>& files) {
  Specs specs;
  for (const auto& [name, text] : files) {
    WithContext("failed to parse " + name, [&] {
      const std::vector<Value> documents = data::ParseYamlDocuments(text);
      // A text without documents is an error and not an empty set of rules.
      if (documents.empty()) throw Error("there is no document");
      for (const Value& document : documents) AddDocument(specs, document);
    });
  }
  return specs;
}

}  // namespace quarx::preflight
