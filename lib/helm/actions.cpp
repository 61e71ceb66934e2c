#include "lib/helm/actions.h"

#include <algorithm>

#include "lib/base/format.h"
#include "lib/base/log.h"
#include "lib/base/signals.h"
#include "lib/data/json.h"
#include "lib/helm/dependencies.h"
#include "lib/helm/hooks.h"

namespace quarx::helm {
namespace {

constexpr std::chrono::seconds kCrdTimeout{60};

// What installing and upgrading differ in, once the new revision is rendered.
struct Wording {
  const char* pending_status;
  const char* pending;
  const char* complete;
  const char* subject;
  const char* pre_event;
  const char* pre_failure;
  const char* post_event;
  const char* post_failure;
};

constexpr Wording kInstall{.pending_status = kStatusPendingInstall,
                           .pending = "Initial install underway",
                           .complete = "Install complete",
                           .subject = "Release",
                           .pre_event = "pre-install",
                           .pre_failure = "failed pre-install",
                           .post_event = "post-install",
                           .post_failure = "failed post-install"};

constexpr Wording kUpgrade{.pending_status = kStatusPendingUpgrade,
                           .pending = "Preparing upgrade",
                           .complete = "Upgrade complete",
                           .subject = "Upgrade",
                           .pre_event = "pre-upgrade",
                           .pre_failure = "pre-upgrade hooks failed",
                           .post_event = "post-upgrade",
                           .post_failure = "post-upgrade hooks failed"};

// What a check takes as done by the caller before the action.
struct Foresight {
  std::span<const Value> crds;
  std::span<const ObjectName> marked;
  // Finds the objects as the server serves them now, while the definitions are still to come.
  Lookup lookup;

  bool Marks(const Resource& resource) const {
    return resource.namespace_.empty() && std::ranges::any_of(marked, [&](const ObjectName& object) {
             return object.group == resource.mapping.resource.group &&
                    object.resource == resource.mapping.resource.resource && object.name == resource.name;
           });
  }
};

// A rendered revision, and its way from pending to deployed or failed.
class Rollout {
 public:
  Rollout(ActionConfig& config, const ReleaseOptions& options, const Wording& wording, Release& release)
      : config_(config), options_(options), wording_(wording), release_(release) {
    release_.SetStatus(wording.pending_status, wording.pending);
  }

  // Finds out all that can be found out without a change. `current` are the objects of the revision before.
  // The objects are built as the server will serve them once the definitions of `foresight` are in place,
  // and those that it marks are taken as the release's.
  void Plan(Resources current, std::string_view operation, const Foresight& foresight) {
    current_ = std::move(current);
    target_ = WithContext("unable to build kubernetes objects from release manifest",
                          [&] { return config_.cluster.Build(release_.manifest, foresight.crds); });
    const Owner owner{release_.name, release_.namespace_};
    owner.Mark(target_);
    Resources added;
    std::ranges::copy_if(target_, std::back_inserter(added), [&](const Resource& resource) {
      return FindSame(current_, resource) == nullptr && !foresight.Marks(resource);
    });
    WithContext(fmt::format("Unable to continue with {}", operation),
                [&] { config_.cluster.CheckAdoptable(added, owner, foresight.lookup); });
  }

  // The first write. A dry run has the server answer it as it would, and stores nothing.
  void RecordPending(Commit commit = Commit::kYes) {
    ThrowIfCancelled();
    const CancellationShield shield;
    config_.storage->Create(release_, commit);
  }

  // `superseded` is the revision that this one replaces, if any.
  void Run(Release* superseded) {
    try {
      Apply();
    } catch (const Error& error) {
      RecordFailure(error);
      throw;
    }
    const CancellationShield shield;
    release_.SetStatus(kStatusDeployed, wording_.complete);
    config_.storage->Update(release_);
    if (superseded == nullptr) return;
    superseded->info.status = kStatusSuperseded;
    config_.storage->Update(*superseded);
  }

 private:
  void Apply() {
    RunHooksFor(wording_.pre_event, wording_.pre_failure);
    config_.cluster.Update(current_, target_);
    if (options_.wait) config_.cluster.WaitUntilReady(target_, options_.timeout);
    RunHooksFor(wording_.post_event, wording_.post_failure);
    ThrowIfCancelled();
  }

  void RunHooksFor(std::string_view event, std::string_view failure) {
    if (options_.disable_hooks) return;
    WithContext(failure, [&] { RunHooks(config_.cluster, release_, event, options_.timeout); });
  }

  // The failure itself is the error to report, even when it cannot be recorded.
  void RecordFailure(const Error& failure) {
    const CancellationShield shield;
    release_.SetStatus(kStatusFailed,
                       fmt::format("{} {} failed: {}", wording_.subject, Quote(release_.name), failure));
    try {
      config_.storage->Update(release_);
    } catch (const Error& error) {
      log::Warning("Failed to update release {}: {}", release_.name, error);
    }
  }

  ActionConfig& config_;
  const ReleaseOptions& options_;
  const Wording& wording_;
  Release& release_;
  Resources current_;
  Resources target_;
};

Release RenderRelease(Chart chart, Object values, const RenderOptions& options) {
  Rendered rendered = RenderProcessed(chart, values, options);
  const std::string now = Timestamp();
  Release release{.name = options.release.name,
                  .info = {.first_deployed = now, .last_deployed = now, .notes = std::move(rendered.notes)},
                  .chart = std::move(chart),
                  .config = std::move(values),
                  .manifest = std::move(rendered.manifest),
                  .version = options.release.revision,
                  .namespace_ = options.release.namespace_};
  for (Hook& hook : rendered.hooks) release.hooks.push_back({std::move(hook), {}});
  return release;
}

// Those that exist are left as they are.
void InstallCrds(const Cluster& cluster, const Chart& chart) {
  Resources created;
  for (const CrdFile& crd : CrdFiles(chart)) {
    WithContext("failed to install CRD " + crd.file->name, [&] {
      for (Resource& resource : cluster.Build(crd.file->data)) {
        if (cluster.CreateIfMissing(resource)) created.push_back(std::move(resource));
      }
    });
  }
  cluster.WaitUntilReady(created, kCrdTimeout);
}

// Tells whether it was, or with a dry run would be, created.
bool CreateNamespace(const Cluster& cluster, const std::string& name, Commit commit) {
  const Value object = {{"apiVersion", "v1"},
                        {"kind", "Namespace"},
                        {"metadata", {{"name", name}, {"labels", {{"name", name}}}}}};
  bool created = false;
  for (Resource& resource : cluster.Build(data::ToJson(object))) {
    created = cluster.CreateIfMissing(resource, commit) || created;
  }
  return created;
}

Error UndoInstall(ActionConfig& config, ReleaseOptions options, const Error& failure) {
  const CancellationShield shield;
  options.wait = false;
  try {
    Uninstall(config, options);
  } catch (const Error& error) {
    return error.Wrap("an error occurred while uninstalling the release. original install error: {}",
                      failure);
  }
  return failure.Wrap("release {} failed, and has been uninstalled due to atomic being set", options.name);
}

// As Helm's storage, which leaves out every revision that it cannot decode: the newest deployed revision that
// can be read; without one, the last, if that failed or was superseded. A last revision that cannot be read
// is refused, which Helm does not do: left out, it would have the new revision's number clash with its
// record.
Release RevisionToUpgrade(const std::vector<Revision>& history, std::string_view name) {
  if (!history.empty() && IsPending(history.back().status())) {
    throw Error("another operation (install/upgrade/rollback) is in progress");
  }
  for (auto revision = history.rbegin(); revision != history.rend(); ++revision) {
    if (revision->status() != kStatusDeployed) continue;
    try {
      return revision->Decode();
    } catch (const Error& error) {
      if (revision == history.rbegin()) throw;
      log::V(1, "{}: left out", error);
    }
  }
  if (history.empty() ||
      (history.back().status() != kStatusFailed && history.back().status() != kStatusSuperseded)) {
    throw Error("{} has no deployed releases", Quote(name));
  }
  return history.back().Decode();
}

// What helm's install and upgrade ask of a chart as soon as they have loaded it.
void CheckLoaded(const Chart& chart) {
  WithContext(
      "An error occurred while checking for chart dependencies. You may need to run `helm dependency build` "
      "to fetch missing dependencies",
      [&] { CheckDependencies(chart); });
}

// An install as far as it goes without a change. The CRDs of the chart come after this.
void CheckInstallable(ActionConfig& config, Chart& chart, const Object& values,
                      const InstallOptions& options) {
  CheckLoaded(chart);
  config.cluster.CheckReachable();
  const bool is_taken = !config.storage->History(options.name).empty();
  if (is_taken && !options.dry_run) {
    throw Error("cannot re-use a name that is still in use").With(ErrNameTaken{});
  }
  ProcessDependencies(chart, values);
}

const Capabilities* KnownCapabilities(const ReleaseOptions& options) {
  return options.capabilities ? &*options.capabilities : nullptr;
}

RenderOptions InstallRendering(const ActionConfig& config, const InstallOptions& options) {
  RenderOptions rendering = config.cluster.RenderOptionsFor(
      {.name = options.name, .namespace_ = options.namespace_}, KnownCapabilities(options));
  rendering.include_crds = options.include_crds;
  return rendering;
}

// What an install puts in place before it renders: the caller's definitions, then those files of crds/ that
// define what is neither among them nor in the cluster.
std::vector<Value> CrdsBeforeInstall(const Cluster& cluster, const Chart& chart,
                                     const InstallOptions& options) {
  std::vector<Value> crds = options.crds_first;
  if (options.dry_run) return crds;
  const auto is_first = [&](const Resource& resource) {
    return std::ranges::any_of(options.crds_first, [&](const Value& crd) {
      return data::GetString(crd, {"metadata", "name"}) == resource.name;
    });
  };
  for (const CrdFile& crd : CrdFiles(chart)) {
    WithContext("failed to install CRD " + crd.file->name, [&] {
      for (Resource& resource : cluster.Build(crd.file->data)) {
        if (!is_first(resource) && !cluster.Find(resource)) crds.push_back(std::move(resource.object));
      }
    });
  }
  return crds;
}

// The revision that an upgrade would record, the one that it replaces, and what it was rendered with.
struct UpgradePlan {
  Release current;
  Release release;
  Capabilities capabilities;
  // The one that the templates were given.
  Lookup lookup;
};

// Renders as it will be once the definitions `foreseen` are in place.
UpgradePlan PlanUpgrade(ActionConfig& config, Chart chart, Object values, const ReleaseOptions& options,
                        std::span<const Value> foreseen) {
  CheckLoaded(chart);
  config.cluster.CheckReachable();
  const std::vector<Revision> history = config.storage->History(options.name);
  Release current = RevisionToUpgrade(history, options.name);
  if (values.empty()) values = current.config;
  ProcessDependencies(chart, values);

  RenderOptions rendering = config.cluster.RenderOptionsFor({.name = options.name,
                                                             .namespace_ = current.namespace_,
                                                             .revision = history.back().number() + 1,
                                                             .operation = Operation::kUpgrade},
                                                            KnownCapabilities(options));
  Foresee(rendering, foreseen);
  Release release = RenderRelease(std::move(chart), std::move(values), rendering);
  release.info.first_deployed = current.info.first_deployed;
  release.labels = history.back().labels;
  return {std::move(current), std::move(release), std::move(rendering.capabilities),
          std::move(rendering.lookup)};
}

// How far an install or an upgrade goes: to its end, or up to its first write, which the server is asked to
// answer without making it. Whatever the action refuses before that write, it refuses at the same place
// either way.
enum class Reach { kWhole, kFirstWrite };

struct Outcome {
  Release release;
  Capabilities capabilities;
};

// Up to its first write, an install renders as if the caller's definitions and those of its own crds/ were
// in place, and builds its objects as the server will serve them then.
Outcome RunInstall(ActionConfig& config, Chart chart, const Object& values, const InstallOptions& options,
                   Reach reach) {
  CheckInstallable(config, chart, values, options);
  std::vector<Value> foreseen;
  Foresight foresight;
  if (reach == Reach::kFirstWrite) {
    foreseen = CrdsBeforeInstall(config.cluster, chart, options);
    foresight = {foreseen, options.marked_first};
  } else if (!options.dry_run) {
    InstallCrds(config.cluster, chart);
  }
  RenderOptions rendering = InstallRendering(config, options);
  Foresee(rendering, foresight.crds);
  if (reach == Reach::kFirstWrite) foresight.lookup = rendering.lookup;
  Release release = RenderRelease(std::move(chart), values, rendering);
  Outcome outcome{.capabilities = std::move(rendering.capabilities)};

  ReleaseOptions effective = options;
  effective.wait = options.wait || options.atomic;
  Rollout rollout(config, effective, kInstall, release);
  rollout.Plan({}, "install", foresight);
  if (options.dry_run) {
    release.info.description = "Dry run complete";
    outcome.release = std::move(release);
    return outcome;
  }
  if (reach == Reach::kFirstWrite) {
    // In a namespace that is yet to be made, nothing can be tried before it is.
    const bool is_new =
        options.create_namespace && CreateNamespace(config.cluster, options.namespace_, Commit::kDryRun);
    if (!is_new) rollout.RecordPending(Commit::kDryRun);
    return outcome;
  }
  if (options.create_namespace) CreateNamespace(config.cluster, options.namespace_, Commit::kYes);
  rollout.RecordPending();
  try {
    rollout.Run(nullptr);
  } catch (const Error& error) {
    throw options.atomic ? UndoInstall(config, options, error) : error;
  }
  outcome.release = std::move(release);
  return outcome;
}

// Up to its first write, an upgrade renders and builds the objects of both revisions as they will be once
// `crds_first` are in place.
Outcome RunUpgrade(ActionConfig& config, Chart chart, Object values, const ReleaseOptions& options,
                   Reach reach) {
  Foresight foresight =
      reach == Reach::kFirstWrite ? Foresight{options.crds_first, options.marked_first} : Foresight();
  UpgradePlan plan = PlanUpgrade(config, std::move(chart), std::move(values), options, foresight.crds);
  if (reach == Reach::kFirstWrite) foresight.lookup = plan.lookup;
  Release& current = plan.current;
  Rollout rollout(config, options, kUpgrade, plan.release);
  rollout.Plan(WithContext("unable to build kubernetes objects from current release manifest",
                           [&] { return config.cluster.Build(current.manifest, foresight.crds); }),
               "update", foresight);
  if (reach == Reach::kFirstWrite) {
    rollout.RecordPending(Commit::kDryRun);
    return {.capabilities = std::move(plan.capabilities)};
  }
  rollout.RecordPending();
  rollout.Run(&current);
  return {std::move(plan.release), std::move(plan.capabilities)};
}

Resources ResourcesToDelete(const Cluster& cluster, const Release& release) {
  Resources resources;
  for (const Manifest& manifest :
       SortManifests({{"manifest", release.manifest}}, ManifestOrder::kUninstall).objects) {
    try {
      for (Resource& resource : cluster.Build(manifest.text)) resources.push_back(std::move(resource));
    } catch (const Error& error) {
      // An object has gone with the definition of its kind, and must not keep the others from going too.
      if (!kube::IsNoMatch(error)) throw error.Wrap("unable to build kubernetes objects for delete");
    }
  }
  std::erase_if(resources, [](const Resource& resource) { return IsKept(resource.object); });
  return resources;
}

void Purge(Storage& storage, const std::vector<Revision>& history) {
  WithContext("uninstall: Failed to purge the release", [&] {
    for (const Revision& revision : history) storage.Delete(revision);
  });
}

}  // namespace

ActionConfig::ActionConfig(kube::ConnectionFlags connection, std::string user_agent, std::string_view driver,
                           LogFunction log)
    : factory(std::make_unique<kube::Factory>(std::move(connection), std::move(user_agent))),
      cluster(*factory, std::move(log)),
      storage(NewStorage(driver, *factory)) {}

ActionConfig::ActionConfig(Capabilities capabilities)
    : cluster(std::move(capabilities)), storage(NewMemoryStorage()) {}

Release Install(ActionConfig& config, Chart chart, const Object& values, const InstallOptions& options) {
  return RunInstall(config, std::move(chart), values, options, Reach::kWhole).release;
}

Capabilities CheckInstall(ActionConfig& config, Chart chart, const Object& values,
                          const InstallOptions& options) {
  return RunInstall(config, std::move(chart), values, options, Reach::kFirstWrite).capabilities;
}

Release Upgrade(ActionConfig& config, Chart chart, Object values, const ReleaseOptions& options) {
  return RunUpgrade(config, std::move(chart), std::move(values), options, Reach::kWhole).release;
}

Capabilities CheckUpgrade(ActionConfig& config, Chart chart, Object values, const ReleaseOptions& options) {
  return RunUpgrade(config, std::move(chart), std::move(values), options, Reach::kFirstWrite).capabilities;
}

void UpdateCrds(const Cluster& cluster, const Chart& chart) {
  for (const CrdFile& crd : CrdFiles(chart)) {
    WithContext("failed to update CRD " + crd.file->name, [&] {
      Resources resources = cluster.Build(crd.file->data);
      cluster.Update({}, resources);
      cluster.WaitUntilReady(resources, kCrdTimeout);
    });
  }
}

std::vector<Value> ChartCrds(const Cluster& cluster, const Chart& chart) {
  std::vector<Value> crds;
  for (const CrdFile& crd : CrdFiles(chart)) {
    WithContext("failed to update CRD " + crd.file->name, [&] {
      for (Resource& resource : cluster.Build(crd.file->data)) crds.push_back(std::move(resource.object));
    });
  }
  return crds;
}

void Uninstall(ActionConfig& config, const ReleaseOptions& options) {
  const Cluster& cluster = config.cluster;
  cluster.CheckReachable();
  const std::vector<Revision> history = config.storage->History(options.name);
  if (history.empty()) throw NoSuchReleaseError().Wrap("uninstall: Release not loaded: {}", options.name);
  if (history.back().status() == kStatusUninstalled) return Purge(*config.storage, history);

  Release release = history.back().Decode();
  if (!options.disable_hooks) RunHooks(cluster, release, "pre-delete", options.timeout);
  release.SetStatus(kStatusUninstalling, "Deletion in progress (or silently failed)");
  release.info.deleted = Timestamp();
  config.storage->Update(release);

  Resources doomed;
  WithContext("failed to delete release: " + options.name, [&] {
    doomed = ResourcesToDelete(cluster, release);
    cluster.Delete(doomed);
  });

  // With the objects deleted there is no way back, so each of the remaining steps is tried.
  Strings failures;
  const auto attempt = [&](const std::function<void()>& step) {
    try {
      step();
    } catch (const Error& error) {
      failures.push_back(error.message());
    }
  };
  if (options.wait) attempt([&] { cluster.WaitUntilDeleted(doomed, options.timeout); });
  if (!options.disable_hooks) attempt([&] { RunHooks(cluster, release, "post-delete", options.timeout); });
  attempt([&] { Purge(*config.storage, history); });
  if (!failures.empty()) {
    throw Error("uninstallation completed with {} error(s): {}", failures.size(), Join(failures, "; "));
  }
}

}  // namespace quarx::helm
