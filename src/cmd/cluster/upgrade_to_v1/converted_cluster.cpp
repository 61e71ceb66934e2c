/*
 * Computes the v1 form of a legacy cluster in memory. The cluster is read twice, once as plain
 * data to be edited and once as a typed legacy object that tells what it referred to. The mapper
 * pairs the components of both by position, looks up the successor of each reference in the
 * mapping tables, and picks the newest installed definition for it. An annotation marks what is v1
 * already; it stops a second conversion and is set on the result.
 */
#include "src/cmd/cluster/upgrade_to_v1/converted_cluster.h"

#include <algorithm>
#include <span>
#include <tuple>

#include "lib/base/semver.h"
#include "src/cmd/cluster/upgrade_to_v1/mappings.h"
#include "src/types/labels.h"
#include "src/types/resources.h"

namespace quarx::cmd::cluster::upgrade_to_v1 {
namespace {

namespace legacy = apps::v1alpha1;

// Stand where no successor is known. The unmapped flag is set along with them, so a caller can
// tell that the result is not complete.
constexpr char kComponentDefPlaceholder[] = "<yourComponentDef>";
constexpr char kServiceVersionPlaceholder[] = "<yourServiceVersion>";

bool IsMarkedV1(const Value& object) {
  return data::GetString(object, {"metadata", "annotations", types::kCrdApiVersionAnnotation}) ==
         types::kClusters.ApiVersion();
}

// The server also lists the legacy definitions as v1; only the mark tells them apart.
Strings ListV1Definitions(const kube::Client& client) {
  // Read once for the whole cluster and handed to the mapper, which searches this list for each
  // component.
  Strings names;
  client.ListPages(types::kComponentDefinitions, "", {}, [&](const Array& definitions) {
    for (const Value& definition : definitions) {
      if (IsMarkedV1(definition)) names.push_back(data::GetString(definition, {"metadata", "name"}));
    }
  });
  return names;
}

// The last version in a name, as in mysql-8.0-1.0.10 or mysql-8.0-2.0.0-alpha.1: the shortest ending that
// follows a hyphen and has all three numbers.
std::optional<SemVer> TrailingVersion(std::string_view name) {
  // Searches from the right. At hyphen 0 it has to stop: 0 - 1 wraps round to npos, and rfind
  // would start again from the end.
  for (size_t hyphen = name.rfind('-'); hyphen != std::string_view::npos;
       hyphen = hyphen == 0 ? std::string_view::npos : name.rfind('-', hyphen - 1)) {
    const std::string_view ending = name.substr(hyphen + 1);
    const std::string_view numbers = ending.substr(0, ending.find_first_of("-+"));
    // For -2.0.0-alpha.1 the ending alpha.1 has one dot and is passed over; the next,
    // 2.0.0-alpha.1, has the numbers 2.0.0 and is parsed.
    if (std::ranges::count(numbers, '.') != 2) continue;
    if (std::optional<SemVer> version = SemVer::TryParse(ending)) return version;
  }
  return std::nullopt;
}

// The items of a list in the v1 spec, which pair with the legacy ones by position.
std::span<Value> PairedItems(ConvertedCluster& cluster, std::string_view key, size_t legacy_count) {
  Value* list = data::Find(cluster.converted, {"spec", key});
  std::span<Value> items;
  if (list != nullptr && list->is_array()) items = list->get_array();
  // A list that is missing counts as empty, which is right for a cluster without shardings.
  // Different counts would pair components with the wrong source, so they end the conversion.
  if (items.size() != legacy_count) {
    throw Error("cluster {} has {} {} in v1 but {} in v1alpha1", cluster.legacy.metadata.name, items.size(),
                key, legacy_count);
  }
  return items;
}

// Replaces the legacy references of a cluster's components with v1 definitions and service versions.
class ComponentMapper {
 public:
  // The spans and spec_ point into the cluster, which has to outlive the mapper and keep both
  // lists in place meanwhile. Members are initialised in the order of their declaration, so spec_
  // has to stay ahead of the spans that use it.
  ComponentMapper(ConvertedCluster& cluster, Strings definitions)
      : cluster_(cluster),
        spec_(cluster.legacy.spec),
        definitions_(std::move(definitions)),
        components_(PairedItems(cluster, "componentSpecs", spec_.componentSpecs.size())),
        shardings_(PairedItems(cluster, "shardings", spec_.shardingSpecs.size())) {}

  void ConvertForClusterVersion() {
    // An unknown version leaves the components as they were served, without placeholders.
    if (!IsKnownClusterVersion(spec_.clusterVersionRef)) {
      cluster_.unmapped = true;
      return;
    }
    for (size_t i = 0; i < components_.size(); ++i) {
      ConvertByReference(spec_.componentSpecs[i], components_[i]);
    }
    data::Remove(cluster_.converted, {"spec", "clusterDef"});
  }

  void Convert09ComponentDef() {
    for (size_t i = 0; i < components_.size(); ++i) {
      ConvertByDefinition(spec_.componentSpecs[i], components_[i]);
    }
    for (size_t i = 0; i < shardings_.size(); ++i) {
      // Converted as a copy, then put back in place of the template.
      Value shard = data::Get(shardings_[i], {"template"});
      ConvertByDefinition(spec_.shardingSpecs[i].template_, shard);
      data::Set(shardings_[i], {"template"}, std::move(shard));
    }
  }

 private:
  // A missing row gives both placeholders. With version clickhouse-24.8.3, the reference ch-keeper
  // gives the prefix clickhouse-keeper-24 and the service version 24.8.3.
  void ConvertByReference(const legacy::ClusterComponentSpec& source, Value& component) {
    const ComponentDefRefConvert* row = FindComponentDefRef(spec_.clusterVersionRef, source.componentDefRef);
    SetComponentDef(component, row != nullptr ? std::optional(row->cmpd_prefix) : std::nullopt);
    data::Set(component, {"serviceVersion"},
              Value(row != nullptr ? row->service_version : kServiceVersionPlaceholder));
  }

  void ConvertByDefinition(const legacy::ClusterComponentSpec& source, Value& component) {
    SetComponentDef(component, FindComponentDefPrefix(source.componentDef));
    // Only the account named after this cluster goes, such as dv-demo for the cluster demo.
    // Another name stays.
    if (data::GetString(component, {"serviceAccountName"}) == "dv-" + cluster_.legacy.metadata.name) {
      data::Remove(component, {"serviceAccountName"});
    }
    if (const auto version = FindNewServiceVersion(source.componentDef, source.serviceVersion)) {
      data::Set(component, {"serviceVersion"}, Value(*version));
    }
  }

  void SetComponentDef(Value& component, std::optional<std::string_view> prefix) {
    if (!prefix) cluster_.unmapped = true;
    data::Set(component, {"componentDef"},
              Value(prefix ? GetLatestComponentDef(*prefix) : kComponentDefPlaceholder));
  }

  // The newest release, or else the newest pre-release, by the version that ends the name. Names without
  // one come last, and equal versions go by byte order.
  std::string_view GetLatestComponentDef(std::string_view prefix) const {
    // Tuples compare from left to right, so a release beats a newer pre-release: 1.0.0 wins over
    // 1.1.0-alpha.1. Versions compare as numbers, which puts 1.0.10 above 1.0.9. The prefix is cut
    // off first, so that its own digits are not taken for the version.
    const auto rank = [prefix](std::string_view name) {
      std::optional<SemVer> version = TrailingVersion(name.substr(prefix.size()));
      const bool release = version && version->prerelease().empty();
      return std::tuple(release, std::move(version), name);
    };
    std::optional<decltype(rank(""))> latest;
    for (const std::string_view name : definitions_) {
      // Has to come before rank, whose substr throws for a name shorter than the prefix.
      if (!BelongsToPrefix(name, prefix)) continue;
      auto candidate = rank(name);
      if (!latest || candidate > *latest) latest = std::move(candidate);
    }
    if (!latest) throw Error("no matched componentDefinition for componentDef {}", prefix);
    return std::get<std::string_view>(*latest);
  }

  ConvertedCluster& cluster_;
  const legacy::ClusterSpec& spec_;
  Strings definitions_;
  std::span<Value> components_;
  std::span<Value> shardings_;
};

}  // namespace

bool IsConverted(const kube::Client& client, const std::string& ns, const std::string& name) {
  try {
    return IsMarkedV1(client.Get(types::kClusters, ns, name));
  } catch (const Error& error) {
    // An interruption has to end the caller's work too, and must not read as a cluster that is not
    // converted yet.
    if (error.Is<Interrupted>()) throw;
    return false;
  }
}

std::optional<ConvertedCluster> GetConvertedCluster(const kube::Client& client, const std::string& ns,
                                                    const std::string& name) {
  ConvertedCluster cluster{.converted = client.Get(types::kClusters, ns, name)};
  if (IsMarkedV1(cluster.converted)) return std::nullopt;
  cluster.legacy = client.Get<legacy::Cluster>(ns, name);

  // Builds the pairs at once, so a mismatch of the two reads throws before a component is changed.
  ComponentMapper mapper(cluster, ListV1Definitions(client));
  if (cluster.legacy.spec.clusterVersionRef.empty()) {
    mapper.Convert09ComponentDef();
  } else {
    mapper.ConvertForClusterVersion();
  }
  data::Remove(cluster.converted, {"metadata", "annotations", types::kIncrementConverterAnnotation});
  // Set even when the result is unmapped, so the mark alone does not tell that the placeholders
  // have been filled in.
  data::Set(cluster.converted, {"metadata", "annotations", types::kCrdApiVersionAnnotation},
            Value(types::kClusters.ApiVersion()));
  return cluster;
}

}  // namespace quarx::cmd::cluster::upgrade_to_v1
