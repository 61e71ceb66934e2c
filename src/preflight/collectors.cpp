/*
 * Turns the entries of a preflight spec into collectors: a title, the rights needed and a closure
 * that does the gathering. MakeClusterCollectors completes the entries, then plans each collector
 * from its entry; the cluster is asked for data only once a closure runs. The closures hold the
 * client by reference, so it must outlive them, but they keep their own copies of what they need
 * from the spec. How much a failure spoils differs: one list or one container log gets an errors
 * file, while other errors leave the closure.
 */
#include "src/preflight/collectors.h"

#include <algorithm>

#include "lib/base/parallel.h"
#include "lib/kube/pod.h"
#include "lib/kube/rest.h"
#include "src/util/errors.h"

namespace quarx::preflight {
namespace {

constexpr int64_t kDefaultMaxLogLines = 10'000;
constexpr int64_t kDefaultMaxLogBytes = 5'000'000;

// Asks the API server for the metadata of the objects alone. The plain JSON after the comma is
// what it may fall back to.
constexpr char kAcceptMetadata[] =
    "application/json;as=PartialObjectMetadataList;g=meta.k8s.io;v=v1,application/json";

// One of the lists that clusterResources gathers.
struct Listing {
  std::string name;
  kube::Resource resource;
  std::string ns;
};

// Only what an analyzer can read: deployments, of which a cluster may have very many, are listed just in the
// namespaces that a check names.
std::vector<Listing> PlanListings(const v1beta2::ClusterResources& entry,
                                  const std::vector<v1beta2::Analyze>& analyzers) {
  std::vector<Listing> listings = {{kNodeList, kube::kNodes},
                                   {kStorageClassList, kube::kStorageClasses},
                                   {kDefinitionList, kube::kCustomResourceDefinitions}};
  for (const v1beta2::Analyze& analyzer : analyzers) {
    const auto& check = analyzer.deploymentStatus;
    if (!check || v1beta2::IsTrue(check->exclude) || check->namespace_.empty()) continue;
    const std::string name = DeploymentList(check->namespace_);
    // An entry without namespaces allows all of them. If it names only "a" and the checks name
    // "a", "a" and "b", one listing "deployments/a" is added: the second "a" is found by name and
    // "b" is not allowed.
    const bool allowed = entry.namespaces.empty() || Contains(entry.namespaces, check->namespace_);
    if (allowed && FindByName(listings, name) == nullptr) {
      listings.push_back({name, kube::kDeployments, check->namespace_});
    }
  }
  return listings;
}

Array ListItems(const kube::Client& client, const Listing& listing) {
  kube::RestRequest request{.path = kube::CollectionPath(listing.resource, listing.ns)};
  // Their names are all that is read, and their schemas run to many megabytes.
  if (listing.resource == kube::kCustomResourceDefinitions) request.accept = kAcceptMetadata;
  Array items;
  client.rest().ForEachPage(request, 0, [&](Value page) {
    for (Value& item : kube::TakeItems(page)) {
      // The managed fields record which client set which field. They can make up much of an
      // object, so they are dropped before the items pile up in memory.
      data::Remove(item, {"metadata", "managedFields"});
      items.push_back(std::move(item));
    }
  });
  return items;
}

CollectedFiles CollectListings(const kube::Client& client, const std::vector<Listing>& listings) {
  // One slot for each listing, made before the parallel loop. Each task writes to its own slot
  // alone, so no lock is needed.
  std::vector<CollectedFiles> parts(listings.size());
  ForEachInParallel(listings.size(), [&](size_t i) {
    // PutList runs only after ListItems has returned all pages. If a later page fails, the items
    // of the earlier ones are dropped, and the list counts as failed rather than as short.
    const auto failure =
        util::FailureOf([&] { parts[i].PutList(listings[i].name, ListItems(client, listings[i])); });
    if (failure) parts[i].PutListError(listings[i].name, *failure);
  });
  CollectedFiles files;
  for (CollectedFiles& part : parts) files.PutAll(std::move(part));
  return files;
}

CollectedFiles CollectClusterInfo(const kube::Client& client) {
  const kube::ServerVersion& version = client.Version();
  CollectedFiles files;
  files.PutJson(
      kClusterVersionFile,
      Object{{"info",
              Object{{"major", version.major}, {"minor", version.minor}, {"gitVersion", version.gitVersion}}},
             {"string", version.gitVersion}});
  return files;
}

// The limit on bytes is always set, and one other limit beside it: sinceTime goes before maxAge,
// and maxAge before maxLines. The default of 10,000 lines therefore applies only when no time
// limit is given. Zero or negative maxima count as not set.
kube::LogOptions LimitedBy(const v1beta2::LogLimits& limits) {
  kube::LogOptions options{.limit_bytes = limits.maxBytes > 0 ? limits.maxBytes : kDefaultMaxLogBytes};
  if (!limits.sinceTime.IsZero()) {
    options.since_time = FormatTime(limits.sinceTime.time);
  } else if (!limits.maxAge.empty()) {
    // Rounded up to whole seconds, so that the log covers at least the age asked for: 1.5 seconds
    // become 2, where cutting off would give 1.
    options.since_seconds = std::chrono::ceil<std::chrono::seconds>(ParseDuration(limits.maxAge)).count();
  } else {
    options.tail_lines = limits.maxLines > 0 ? limits.maxLines : kDefaultMaxLogLines;
  }
  return options;
}

Strings ContainerNames(const kube::Pod& pod) {
  Strings names;
  for (const kube::Container& container : pod.spec.containers) names.push_back(container.name);
  for (const kube::Container& container : pod.spec.initContainers) names.push_back(container.name);
  return names;
}

// A container without a log, such as one that has not started, leaves an errors file.
CollectedFiles CollectLogs(const kube::Client& client, const v1beta2::Logs& entry) {
  kube::LogOptions options = LimitedBy(entry.limits);
  CollectedFiles files;
  // A failure to list the pods is not caught here and ends the whole collector, unlike a failure
  // to read one log below.
  for (const auto& pod :
       client.List<kube::Pod>(entry.namespace_, {.label_selector = Join(entry.selector, ",")})) {
    // Given container names are tried on every pod that matches. Without them, each pod supplies
    // its own, init containers included.
    for (const std::string& container :
         entry.containerNames.empty() ? ContainerNames(pod) : entry.containerNames) {
      // For an entry without a name, the container "app" of the pod "web-0" has the stem
      // "logs/web-0/app", which gives "logs/web-0/app.log".
      const std::string stem =
          fmt::format("{}/{}/{}", entry.name.empty() ? "logs" : entry.name, pod.metadata.name, container);
      options.container = container;
      // Declared outside the step, so that the pieces which arrived before a failure are still
      // stored, next to the errors file.
      std::string text;
      const auto failure = util::FailureOf([&] {
        client.Logs(pod.metadata.namespace_, pod.metadata.name, options,
                    [&](std::string_view piece) { text += piece; });
      });
      files.Put(stem + ".log", std::move(text));
      if (failure) files.PutJson(stem + "-errors.json", data::ToArray({failure->message()}));
    }
  }
  return files;
}

// The kind "logs" with the collectorName "web" gives the title "logs/web"; without a name the
// title is the kind alone.
Collector NewCollector(std::string_view kind, const v1beta2::CollectorMeta& meta,
                       std::function<CollectedFiles()> collect) {
  return {meta.collectorName.empty() ? std::string(kind) : fmt::format("{}/{}", kind, meta.collectorName),
          v1beta2::IsTrue(meta.exclude), std::move(collect)};
}

Collector ResourcesCollector(const kube::Client& client, const v1beta2::ClusterResources& entry,
                             const std::vector<v1beta2::Analyze>& analyzers) {
  // Planned once for both the closure and the rights, so that the rights asked for match the lists
  // that are fetched. The closure takes a copy, as this vector ends with the function.
  const std::vector<Listing> listings = PlanListings(entry, analyzers);
  Collector collector = NewCollector("cluster-resources", entry,
                                     [&client, listings] { return CollectListings(client, listings); });
  for (const Listing& listing : listings) collector.rights.push_back({"list", listing.resource, listing.ns});
  // Holds because CollectListings records an error for each list by itself: a denied list does not
  // keep the others from being gathered.
  collector.copes_with_denial = true;
  return collector;
}

Collector LogsCollector(const kube::Client& client, v1beta2::Logs entry, std::string_view ns) {
  // Filled in before the closure copies the entry and before the rights are made, so that both use
  // the same namespace.
  if (entry.namespace_.empty()) entry.namespace_ = ns;
  Collector collector = NewCollector("logs", entry, [&client, entry] { return CollectLogs(client, entry); });
  collector.rights = {{"list", kube::kPods, entry.namespace_}, {"get", kube::kPods, entry.namespace_, "log"}};
  return collector;
}

// Drops repeats, adds the two standard entries if they are missing, and then moves
// clusterResources to the front, in that order, so that an added one is moved too. Given logs, the
// same logs and clusterInfo, the result is clusterResources, logs, clusterInfo. The partition is
// stable, so the other entries stay in the order of the spec.
std::vector<v1beta2::Collect> CompleteEntries(const std::vector<v1beta2::Collect>& given) {
  const auto has_info = [](const v1beta2::Collect& entry) { return entry.clusterInfo.has_value(); };
  const auto has_resources = [](const v1beta2::Collect& entry) { return entry.clusterResources.has_value(); };

  std::vector<v1beta2::Collect> entries;
  for (const v1beta2::Collect& entry : given) {
    const auto repeats = [&](const v1beta2::Collect& earlier) { return data::Equal(earlier, entry); };
    if (std::ranges::none_of(entries, repeats)) entries.push_back(entry);
  }
  if (std::ranges::none_of(entries, has_info)) entries.emplace_back().clusterInfo.emplace();
  if (std::ranges::none_of(entries, has_resources)) entries.emplace_back().clusterResources.emplace();
  std::ranges::stable_partition(entries, has_resources);
  return entries;
}

}  // namespace

std::vector<Collector> MakeClusterCollectors(const v1beta2::PreflightSpec& spec, const kube::Client& client,
                                             std::string_view ns) {
  std::vector<Collector> collectors;
  // The three tests are independent: an entry with several fields set gives a collector for each,
  // and one with none of them adds nothing.
  for (const v1beta2::Collect& entry : CompleteEntries(spec.collectors)) {
    if (entry.clusterResources) {
      collectors.push_back(ResourcesCollector(client, *entry.clusterResources, spec.analyzers));
    }
    if (entry.clusterInfo) {
      collectors.push_back(
          NewCollector("cluster-info", *entry.clusterInfo, [&client] { return CollectClusterInfo(client); }));
    }
    if (entry.logs) collectors.push_back(LogsCollector(client, *entry.logs, ns));
  }
  return collectors;
}

void HandleStorageClassError(const kube::Client& client, CollectedFiles& files) {
  if (!files.ListError(kStorageClassList)) return;
  util::IgnoreFailure([&] {
    Array classes = client.List(kube::kStorageClasses, "");
    // Storing the list replaces the empty file, which is how ListError stops reporting the
    // failure. If the answer is empty or the request fails again, the first error stays in place.
    if (!classes.empty()) files.PutList(kStorageClassList, std::move(classes));
  });
}

}  // namespace quarx::preflight
