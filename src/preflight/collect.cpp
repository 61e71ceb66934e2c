#include "src/preflight/collect.h"

#include "lib/base/format.h"
#include "lib/base/parallel.h"
#include "lib/kube/selector.h"
#include "src/preflight/collectors.h"
#include "src/preflight/host_checks.h"
#include "src/util/errors.h"
#include "src/util/settings.h"

namespace quarx::preflight {
namespace {

template <class Spec>
bool HasCollectors(const Spec& spec) {
  return !spec.collectors.empty() || !spec.extendCollectors.empty();
}

bool CollectsWithoutPermissions(const util::Settings& settings) {
  return settings.Get(kCollectWithoutPermissionsKey).is_null() ||
         settings.GetBool(kCollectWithoutPermissionsKey);
}

// The moment from which logs are wanted, if the user has named one.
std::optional<Time> ParseTimeFlags(const std::string& since_time, const std::string& since) {
  if (!since_time.empty()) {
    if (!since.empty()) throw Error("at most one of `sinceTime` or `since` may be specified");
    return WithContext("unable to parse --since-time flag", [&] { return ParseTime(since_time); });
  }
  if (since.empty()) return std::nullopt;
  const Duration age = WithContext("unable to parse --since flag", [&] { return ParseDuration(since); });
  return Now() - std::chrono::duration_cast<Time::duration>(age);
}

bool IsAllowed(const kube::Client& client, const Right& right) {
  Value review = Object{{"apiVersion", kube::kSelfSubjectAccessReviews.ApiVersion()},
                        {"kind", kube::kSelfSubjectAccessReviews.kind}};
  data::Set(review, {"spec", "resourceAttributes"},
            Object{{"namespace", right.ns},
                   {"verb", right.verb},
                   {"group", right.resource.group},
                   {"resource", right.resource.plural},
                   {"subresource", right.subresource}});
  return data::GetBool(client.Create(kube::kSelfSubjectAccessReviews, "", review), {"status", "allowed"});
}

Error DenialError(std::string_view collector, const Right& right) {
  std::string resource = right.resource.gvr().GroupResource();
  if (!right.subresource.empty()) resource += "/" + right.subresource;
  const std::string place =
      right.ns.empty() ? "at the cluster scope" : fmt::format("in the {} namespace", Quote(right.ns));
  return Error("cannot collect {}: action {} on resource {} is not allowed {}", collector, Quote(right.verb),
               Quote(resource), place);
}

// Tells of each right that the collector lacks.
bool HasAllRights(const kube::Client& client, const Collector& collector, const Progress& progress) {
  std::vector<std::optional<Error>> denials(collector.rights.size());
  ForEachInParallel(denials.size(), [&](size_t i) {
    if (!IsAllowed(client, collector.rights[i])) {
      denials[i] = DenialError(collector.title, collector.rights[i]);
    }
  });
  std::erase(denials, std::nullopt);
  for (const auto& denial : denials) progress.Failure(*denial);
  return denials.empty();
}

// Tells whether it succeeded.
bool RunCollector(const Collector& collector, CollectedFiles& files, const Progress& progress) {
  const auto failure = util::FailureOf([&] { files.PutAll(collector.collect()); });
  if (failure) progress.Failure(failure->Wrap("failed to run collector: {}", collector.title));
  return !failure;
}

CollectedFiles CollectCluster(const kube::Client& client, const std::vector<Collector>& collectors,
                              const Progress& progress) {
  std::vector<bool> denied;
  WithContext("failed to check RBAC for collectors", [&] {
    for (const Collector& collector : collectors) {
      denied.push_back(!collector.excluded && !HasAllRights(client, collector, progress));
    }
  });
  if (Contains(denied, true) && !CollectsWithoutPermissions(util::settings())) {
    throw Error("insufficient permissions to run all collectors");
  }

  CollectedFiles files;
  const size_t total = collectors.size();
  for (size_t i = 0; i < total; ++i) {
    const Collector& collector = collectors[i];
    if (collector.excluded) {
      progress.Log(fmt::format("Excluding {} collector", Quote(collector.title)));
    } else if (denied[i] && !collector.copes_with_denial) {
      progress.Note(fmt::format("skipping collector {} with insufficient RBAC permissions", collector.title));
      progress.Step(collector.title, "skipped", i + 1, total);
    } else {
      progress.Step(collector.title, "running", i, total);
      const bool succeeded = RunCollector(collector, files, progress);
      progress.Step(collector.title, succeeded ? "completed" : "failed", i + 1, total);
    }
  }
  HandleStorageClassError(client, files);
  return files;
}

CollectedFiles CollectClusterData(kube::Factory& factory, v1beta2::PreflightSpec spec,
                                  const Progress& progress) {
  const kube::Client& client =
      *WithContext("failed to instantiate Kubernetes restconfig", [&] { return &factory.client(); });
  const util::Settings& settings = util::settings();
  const std::optional<Time> since =
      ParseTimeFlags(settings.GetString(kSinceTimeKey), settings.GetString(kSinceKey));
  for (v1beta2::Collect& entry : spec.collectors) {
    if (entry.logs && since) entry.logs->limits.sinceTime.time = *since;
  }
  return CollectCluster(client, MakeClusterCollectors(spec, client, settings.GetString(kNamespaceKey)),
                        progress);
}

CollectedFiles CollectHostData(kube::Factory& factory, const v1beta2::HostPreflightSpec& spec,
                               const Progress& progress) {
  CollectedFiles files;
  for (const Collector& collector : MakeHostCollectors(spec, factory)) {
    if (collector.excluded) continue;
    progress.Note(fmt::format("[{}] Running collector...", collector.title));
    RunCollector(collector, files, progress);
  }
  return files;
}

// Remote collectors would start pods on the nodes, and we have none. Skipping them would let their checks
// pass.
void RefuseRemoteCollection() {
  WithContext("unable to parse selector",
              [] { kube::Selector::Parse(util::settings().GetString(kSelectorKey)); });
  throw Error("failed to collect from remote: remote collectors are not supported");
}

}  // namespace

Collected CollectPreflight(kube::Factory& factory, const Specs& specs, const Progress& progress) {
  Collected collected;
  if (specs.cluster && HasCollectors(specs.cluster->spec)) {
    collected.cluster = WithContext("failed to collect data in cluster", [&] {
      return CollectClusterData(factory, specs.cluster->spec, progress);
    });
  }
  if (specs.host && HasCollectors(specs.host->spec)) {
    collected.host = CollectHostData(factory, specs.host->spec, progress);
  }
  // Either kind may name remote collectors.
  if ((specs.cluster && !specs.cluster->spec.remoteCollectors.empty()) ||
      (specs.host && !specs.host->spec.remoteCollectors.empty())) {
    WithContext("failed to collect data remotely", RefuseRemoteCollection);
  }
  return collected;
}

}  // namespace quarx::preflight
