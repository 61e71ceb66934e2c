/*
 * Carries a release's manifests into a cluster and waits for the outcome. Build turns YAML into
 * resources with a mapping and a settled namespace, which the creating, updating, deleting and
 * waiting methods then take. Create records the server's name and version of an object in its
 * resource, and the waits use that version to learn how a vanished object ended. The three public
 * waits share one polling loop and differ in their goal and in which objects they watch. Foresee
 * adjusts render options and lookups for definitions that are not installed yet, as Build does for
 * mappings through its second argument.
 */
#include "lib/helm/cluster.h"

#include <algorithm>
#include <map>
#include <set>

#include "lib/base/format.h"
#include "lib/base/log.h"
#include "lib/base/parallel.h"
#include "lib/base/signals.h"
#include "lib/data/patch.h"
#include "lib/data/strategic_merge.h"
#include "lib/data/yaml.h"
#include "lib/helm/readiness.h"
#include "lib/net/http.h"

namespace quarx::helm {
namespace {

// The pause between polls doubles from the first value up to the longest: 50, 100, 200, 400, 800,
// 1600, then 2000 ms from there on.
constexpr Duration kFirstPause = std::chrono::milliseconds(50);
constexpr Duration kLongestPause = std::chrono::seconds(2);
constexpr int kCreateAttempts = 5;

// Whether asking again a little later may well succeed.
bool IsPassing(const Error& error) {
  // A 503 or 429 answer is worth another look, as is a connection that failed without any answer.
  // A 403 or 404 is not, since time alone seldom changes it.
  const auto* status = error.Find<kube::Status>();
  return error.Is<net::ConnectionFailure>() ||
         (status != nullptr && (status->code >= 500 || status->code == 429));
}

// A group whose server is down is listed without its kinds.
Strings DiscoverApiVersions(const kube::Discovery& discovery) {
  std::vector<kube::GroupVersion> served;
  for (const kube::ApiGroup& group : discovery.Groups()) {
    for (const std::string& version : group.versions) served.push_back({group.name, version});
  }
  std::vector<std::vector<kube::RestMapping>> kinds(served.size());
  // Each task writes only to its own slot, so no lock is needed, and the slots are joined
  // afterwards in the order of discovery, whichever request ends first.
  ForEachInParallel(served.size(), [&](size_t i) {
    try {
      kinds[i] = discovery.Resources(served[i]);
    } catch (const Error& error) {
      // Only an answer from the server is tolerated here. Other errors, such as a lost connection,
      // end the discovery, because the list would be incomplete for a reason that has nothing to
      // do with one group.
      if (!error.Is<kube::Status>()) throw;
      log::V(1, "cannot list the kinds of {}: {}", served[i].ApiVersion(), error);
    }
  });
  Strings versions;
  for (size_t i = 0; i < served.size(); ++i) {
    versions.push_back(served[i].ApiVersion());
    for (const kube::RestMapping& mapping : kinds[i]) {
      versions.push_back(served[i].ApiVersion() + "/" + mapping.kind);
    }
  }
  return versions;
}

// What `lookup` gives for a list.
Object ListOf(const std::string& api_version, const std::string& kind, Array items) {
  return {{"apiVersion", api_version},
          {"kind", kind + "List"},
          {"metadata", Object()},
          {"items", std::move(items)}};
}

Object LookUp(kube::Factory& factory, const std::string& api_version, const std::string& kind,
              const std::string& namespace_, const std::string& name) {
  const kube::RestMapping mapping = WithContext("unable to get apiresource from unstructured", [&] {
    return factory.discovery().MappingOf({{"apiVersion", api_version}, {"kind", kind}});
  });
  // A cluster-wide kind is looked up without a namespace, even if the template passed one.
  const std::string_view place = mapping.namespaced() ? std::string_view(namespace_) : "";
  if (!name.empty()) {
    // A missing object becomes an empty object and not an error, which is how CheckAdoptable
    // recognizes absence when it goes through a lookup.
    return data::GetObject(factory.client().Find(mapping.resource, place, name).value_or(Value()));
  }
  return ListOf(api_version, kind, factory.client().List(mapping.resource, place));
}

// A kind of a group, and the versions at which a definition serves it.
struct ServedKind {
  std::string group;
  std::string kind;
  Strings versions;
};

ServedKind ServedBy(const Value& crd) {
  ServedKind served{
      data::GetString(crd, {"spec", "group"}), data::GetString(crd, {"spec", "names", "kind"}), {}};
  for (const Value& version : data::GetArray(crd, {"spec", "versions"})) {
    // A version may be defined but switched off. With v1 served and v1beta1 not, only "v1" is
    // kept.
    if (data::GetBool(version, {"served"})) served.versions.push_back(data::GetString(version, {"name"}));
  }
  return served;
}

// The API versions of discovery name a group's versions, "group/version", and their kinds,
// "group/version/Kind". A version that serves no kind once the definition is in place is no longer listed.
void Serve(Strings& api_versions, const ServedKind& served) {
  // Suppose "example.com/v1beta1" and "example.com/v1beta1/Widget" are listed and the definition
  // now serves Widget at v1 only. The first pass drops the Widget entry and remembers
  // "example.com/v1beta1"; the second drops that too if no other kind is listed under it; the last
  // adds "example.com/v1" and "example.com/v1/Widget". The slash in the prefix keeps groups that
  // merely begin alike apart.
  const std::string prefix = served.group + "/";
  std::set<std::string> left;
  std::erase_if(api_versions, [&](const std::string& api) {
    if (!api.starts_with(prefix)) return false;
    const std::string_view rest = std::string_view(api).substr(prefix.size());
    const size_t slash = rest.find('/');
    // An entry without a second slash names a version and no kind. It stays for now, since other
    // kinds may still need it.
    if (slash == std::string_view::npos || rest.substr(slash + 1) != served.kind) return false;
    const std::string version(rest.substr(0, slash));
    if (Contains(served.versions, version)) return false;
    left.insert(prefix + version);
    return true;
  });
  for (const std::string& version : left) {
    // The slash matters: without it, "example.com/v1beta1/Gadget" would keep "example.com/v1"
    // alive.
    const bool empty = std::ranges::none_of(
        api_versions, [&](const std::string& api) { return api.starts_with(version + "/"); });
    if (empty) std::erase(api_versions, version);
  }
  for (const std::string& version : served.versions) {
    for (std::string api : {prefix + version, prefix + version + "/" + served.kind}) {
      if (!Contains(api_versions, api)) api_versions.push_back(std::move(api));
    }
  }
}

// In a namespace with a quota, a creation is refused when it races with another update of the quota.
Value CreateDespiteConflicts(const kube::Client& client, const Resource& resource, Commit commit) {
  for (int attempt = 1;; ++attempt) {
    try {
      return client.Create(resource.mapping.resource, resource.namespace_, resource.object,
                           {.dry_run = commit == Commit::kDryRun});
    } catch (const Error& error) {
      // Retries follow at once, without a pause. The fifth conflict in a row goes to the caller,
      // and so does any other error at its first occurrence.
      if (attempt == kCreateAttempts || !kube::IsConflict(error)) throw;
    }
  }
}

// How an object that was created here looked when it was deleted, if the server still remembers.
std::optional<Value> LastState(const kube::Client& client, const Resource& resource) {
  // Only Create sets this version. For an object that was not created through this resource there
  // is no point in its history to watch from, so its end stays unknown.
  if (resource.created_version.empty()) return std::nullopt;
  std::optional<Value> last;
  try {
    // The watch starts at the version of the creation, so a deletion that has already happened is
    // replayed if the server still has it. The time limit keeps this short when there is nothing
    // to replay.
    client.Watch(resource.mapping.resource, resource.namespace_,
                 {.field_selector = "metadata.name=" + resource.name,
                  .resource_version = resource.created_version,
                  .timeout_seconds = 1},
                 [&](kube::WatchEvent event) {
                   if (event.type == kube::WatchEvent::Type::kDeleted) last = std::move(event.object);
                   return last ? kube::Watching::kStop : kube::Watching::kGoOn;
                 });
  } catch (const Error& error) {
    // A cancelled command must stop here and not pass for a watch that merely failed. Other
    // failures leave the end unknown, which the callers accept.
    ThrowIfCancelled();
    log::V(1, "cannot tell how {} ended: {}", resource.String(), error);
  }
  return last;
}

// Of a custom resource Helm sends only what the chart changed, so that others' edits of the rest survive. An
// object that no earlier manifest had is given all that the chart sets.
Value MergePatchFor(const Resource* original, const Value& target, const Value& live) {
  // The live object plays no part in this case. If the chart goes from replicas 2 to 3 while
  // someone set 5 and added a label, the patch holds only replicas 3 and the label stays. If the
  // chart changed nothing, the patch is empty even though the live object differs.
  if (original != nullptr) return data::CreateMergePatch(original->object, target);
  // Laying the target over the live object first keeps the fields that only the live one has. With
  // live {a: 0, b: 2} and target {a: 1}, the merged object is {a: 1, b: 2} and the patch is {a:
  // 1}. A direct comparison with the target would also remove b.
  return data::CreateMergePatch(live, data::ApplyMergePatch(live, target));
}

}  // namespace

void Cluster::CheckReachable() const {
  if (factory_ != nullptr) {
    WithContext("Kubernetes cluster unreachable", [&] { factory_->client().Version(); });
  }
}

RenderOptions Cluster::RenderOptionsFor(ReleaseInfo release, const Capabilities* known) const {
  // Without a cluster there is no lookup function in the options. Foresee allows for that and then
  // adjusts only the API versions.
  if (factory_ == nullptr)
    return {.release = std::move(release), .capabilities = known ? *known : capabilities_};
  // The lookup refers to the factory and does not copy it, so the factory must outlive these
  // options and all copies of them. It is bound even when the capabilities are given, so templates
  // can still reach the server.
  RenderOptions options{.release = std::move(release),
                        .lookup = std::bind_front(LookUp, std::ref(*factory_))};
  if (known != nullptr) {
    options.capabilities = *known;
    return options;
  }
  const kube::ServerVersion& version = factory_->client().Version();
  options.capabilities = {.kube_version = {version.gitVersion, version.major, version.minor},
                          .api_versions = WithContext("could not get apiVersions from Kubernetes", [&] {
                            return DiscoverApiVersions(factory_->discovery());
                          })};
  return options;
}

// Without a cluster the manifest is not even parsed. The methods that loop over the result then
// have nothing to do, which matters because they use factory_ without testing it.
Resources Cluster::Build(std::string_view manifest, std::span<const Value> foreseen) const {
  Resources resources;
  if (factory_ == nullptr) return resources;
  for (Value& document : data::ParseYamlDocuments(manifest)) {
    // Both conditions are needed: a kind may end in "List" and still be an ordinary object, and is
    // then located as one. The items of a real list are located one by one and the list itself is
    // dropped.
    if (data::GetString(document, {"kind"}).ends_with("List") && data::Find(document, {"items"}) != nullptr) {
      for (const Value& item : data::GetArray(document, {"items"})) {
        resources.push_back(Locate(item, foreseen));
      }
    } else {
      resources.push_back(Locate(std::move(document), foreseen));
    }
  }
  return resources;
}

// The last of the definitions that defines the object's group and kind decides, as it will be the one in
// place; the server, for the kinds that none of them defines.
kube::RestMapping Cluster::MappingOf(const Value& object, std::span<const Value> foreseen) const {
  const kube::GroupVersion group_version = kube::GroupVersion::Parse(data::GetString(object, {"apiVersion"}));
  const std::string kind = data::GetString(object, {"kind"});
  const auto defines = [&](const Value& crd) {
    return data::GetString(crd, {"spec", "group"}) == group_version.group &&
           data::GetString(crd, {"spec", "names", "kind"}) == kind;
  };
  // Searching from the back finds the last definition of this group and kind. The object's version
  // is left out of the match on purpose, so that a definition which no longer serves it is still
  // found and refuses it below.
  const auto crd = std::ranges::find_if(foreseen.rbegin(), foreseen.rend(), defines);
  if (crd == foreseen.rend()) return factory_->discovery().MappingOf(object);
  // The server is not asked here, even if it still serves the version, because it will stop doing
  // so once the definition is in place.
  if (!Contains(ServedBy(*crd).versions, group_version.version)) {
    throw kube::NoKindMatchError({group_version.group, group_version.version, kind});
  }
  return {.resource = {group_version.group, group_version.version,
                       data::GetString(*crd, {"spec", "names", "plural"})},
          .kind = kind,
          .scope = data::GetString(*crd, {"spec", "scope"}) == "Cluster" ? kube::Scope::kCluster
                                                                         : kube::Scope::kNamespaced};
}

// The namespace and name in the resource and those in its object must agree, as requests take the
// former and send the latter. Both branches below therefore settle the namespace in both places.
Resource Cluster::Locate(Value object, std::span<const Value> foreseen) const {
  Resource resource{.namespace_ = data::GetString(object, {"metadata", "namespace"}),
                    .name = data::GetString(object, {"metadata", "name"})};
  try {
    resource.mapping = MappingOf(object, foreseen);
  } catch (const Error& error) {
    // Only an unknown kind gets the hint about definitions; failures to reach or read the
    // discovery pass unchanged.
    if (!kube::IsNoMatch(error)) throw;
    throw Error("resource mapping not found for name: {} namespace: {}: {}\nensure CRDs are installed first",
                Quote(resource.name), Quote(resource.namespace_), error)
        .CausedBy(error);
  }
  if (resource.mapping.namespaced()) {
    if (resource.namespace_.empty()) resource.namespace_ = factory_->Namespace();
    data::Set(object, {"metadata", "namespace"}, Value(resource.namespace_));
  } else {
    // A namespace on a cluster-wide object is dropped without an error, so that its requests do
    // not go to a namespaced path.
    resource.namespace_.clear();
    data::Remove(object, {"metadata", "namespace"});
  }
  resource.object = std::move(object);
  return resource;
}

std::optional<Value> Cluster::Find(const Resource& resource) const {
  // An object whose name the server is to generate has none yet, so it counts as missing. Update
  // therefore creates it, and CheckAdoptable lets it pass.
  if (resource.name.empty()) return std::nullopt;
  return factory_->client().Find(resource.mapping.resource, resource.namespace_, resource.name);
}

void Cluster::CheckAdoptable(const Resources& resources, const Owner& owner, const Lookup& lookup) const {
  const auto find = [&](const Resource& resource) -> std::optional<Value> {
    if (!lookup || resource.name.empty()) return Find(resource);
    // The lookup gets the apiVersion written in the object and not the one of the mapping. With a
    // lookup from Foresee, an object of a version that is still to come is thus fetched at a
    // version the server already has.
    Object found = lookup(data::GetString(resource.object, {"apiVersion"}), resource.mapping.kind,
                          resource.namespace_, resource.name);
    if (found.empty()) return std::nullopt;
    return Value(std::move(found));
  };
  ForEachInParallel(resources.size(), [&](size_t i) {
    const Resource& resource = resources[i];
    const std::optional<Value> live = WithContext(
        "could not get information about the resource " + resource.String(), [&] { return find(resource); });
    // What does not exist yet has no owner to conflict with.
    if (!live) return;
    WithContext(resource.String() + " exists and cannot be imported into the current release",
                [&] { owner.Check(*live); });
  });
}

// The resource changes only after a real creation. A dry run returns before that, so a name
// generated for it is not mistaken for that of an existing object.
void Cluster::Create(Resource& resource, Commit commit) const {
  if (commit == Commit::kYes) Log("creating " + resource.String());
  const Value created = CreateDespiteConflicts(factory_->client(), resource, commit);
  if (commit == Commit::kDryRun) return;
  resource.name = data::GetString(created, {"metadata", "name"});
  resource.created_version = data::GetString(created, {"metadata", "resourceVersion"});
}

// It attempts the creation and reads the refusal, because an object could appear between a
// separate look and the creation. Other errors still reach the caller.
bool Cluster::CreateIfMissing(Resource& resource, Commit commit) const {
  try {
    Create(resource, commit);
    return true;
  } catch (const Error& error) {
    if (!kube::IsAlreadyExists(error)) throw;
    return false;
  }
}

// With A and B in the original and B and C in the target, B is patched and C created, in the order
// of the target, and A is deleted last. All target objects are read before the first change, so a
// failure to read them leaves the cluster as it was.
void Cluster::Update(const Resources& original, Resources& target) const {
  std::vector<std::optional<Value>> live(target.size());
  WithContext("could not get information about the resource",
              [&] { ForEachInParallel(target.size(), [&](size_t i) { live[i] = Find(target[i]); }); });

  std::vector<Error> failures;
  for (size_t i = 0; i < target.size(); ++i) {
    Resource& resource = target[i];
    if (!live[i]) {
      // A failed creation ends the update at once, and patch failures collected so far are not
      // reported with it. Failed patches, by contrast, let the remaining objects have their turn.
      WithContext("failed to create resource", [&] { Create(resource); });
      continue;
    }
    try {
      Patch(FindSame(original, resource), resource, *live[i]);
    } catch (const Error& error) {
      ThrowIfCancelled();
      failures.push_back(
          error.Wrap("cannot patch {} with kind {}", Quote(resource.name), resource.mapping.kind));
    }
  }
  // This must come before the deletions: when a patch has failed, the objects that only the old
  // manifest had stay in place.
  ThrowIfAny(failures);

  for (const Resource& resource : original) {
    if (FindSame(target, resource) == nullptr) DeleteDropped(resource);
  }
}

void Cluster::Patch(const Resource* original, const Resource& target, const Value& live) const {
  const bool is_strategic = data::MergesStrategically(target.mapping.resource.ApiVersion());
  // Without an earlier manifest the target stands in for it. A three-way patch removes what the
  // earlier state had and the target lacks, so comparing the target with itself removes nothing.
  const Value& before = original != nullptr ? original->object : target.object;
  const Value patch = is_strategic ? data::CreateThreeWayPatch(before, target.object, live)
                                   : MergePatchFor(original, target.object, live);
  // An empty patch is not sent, which spares the server a request without effect.
  if (data::GetObject(patch).empty()) {
    Log("there are no changes for " + target.String());
    return;
  }
  Log("patching " + target.String());
  factory_->client().Patch(target.mapping.resource, target.namespace_, target.name,
                           is_strategic ? kube::PatchType::kStrategicMerge : kube::PatchType::kMerge, patch);
}

// The new revision works without the object, so a failure here is only a warning.
void Cluster::DeleteDropped(const Resource& resource) const {
  try {
    const std::optional<Value> live = Find(resource);
    // The live object decides whether it is kept, so a mark added in the cluster after the
    // installation counts too. One that is already gone needs no deletion.
    if (live && !IsKept(*live)) Delete({resource});
  } catch (const Error& error) {
    ThrowIfCancelled();
    log::Warning("Failed to delete {}: {}", resource.String(), error);
  }
}

void Cluster::Delete(const Resources& resources) const {
  std::vector<Error> failures;
  for (const Resource& resource : resources) {
    if (resource.name.empty()) continue;
    Log("deleting " + resource.String());
    try {
      // With background propagation the server may remove an object before its dependents, so this
      // can return while pods of a deleted workload still run. Use WaitUntilDeleted to wait for
      // the objects themselves.
      factory_->client().DeleteIfExists(resource.mapping.resource, resource.namespace_, resource.name,
                                        {.propagation = kube::Propagation::kBackground});
    } catch (const Error& error) {
      ThrowIfCancelled();
      failures.push_back(error);
    }
  }
  ThrowIfAny(failures);
}

void Cluster::WaitUntilReady(const Resources& resources, Duration timeout) const {
  Resources waiting;
  std::ranges::copy_if(resources, std::back_inserter(waiting), [](const Resource& resource) {
    return HasReadiness(resource.mapping.resource.group, resource.mapping.kind);
  });
  // A missing object is an error here, since it should exist by now. A job is the exception: it
  // may have been cleaned up after it ended, so it counts as ready unless its last state shows a
  // failure.
  Wait(std::move(waiting), timeout, "not ready", [this](const Resource& resource, const Value* live) {
    if (live != nullptr) return IsReady(*live);
    if (!resource.Is(kube::kJobs)) throw kube::NotFoundError(resource.mapping.resource, resource.name);
    CheckVanished(resource);
    return true;
  });
}

void Cluster::WaitUntilFinished(const Resources& resources, Duration timeout) const {
  Resources waiting;
  // Other kinds have no end to wait for. A list without jobs or pods returns at once.
  std::ranges::copy_if(resources, std::back_inserter(waiting), [](const Resource& resource) {
    return resource.Is(kube::kJobs) || resource.Is(kube::kPods);
  });
  Wait(std::move(waiting), timeout, "not finished", [this](const Resource& resource, const Value* live) {
    if (live != nullptr) return HasFinished(*live);
    CheckVanished(resource);
    return true;
  });
}

// A job may be removed as soon as it ends, between two looks at it. Throws when it had failed.
void Cluster::CheckVanished(const Resource& resource) const {
  // HasFinished is called only for the error it throws on a failed object; its result is ignored.
  // When the last state is unknown, nothing is thrown and the callers count the object as done.
  if (const std::optional<Value> last = LastState(factory_->client(), resource)) HasFinished(*last);
}

void Cluster::WaitUntilDeleted(const Resources& resources, Duration timeout) const {
  // Find reports a resource without a name as missing, so it counts as deleted on the first look.
  Wait(resources, timeout, "not deleted", [](const Resource&, const Value* live) { return live == nullptr; });
}

// The list is a copy that shrinks: an object that reached its goal once is not looked at again,
// even if it falls back later. At least one look takes place, even with a timeout of zero.
void Cluster::Wait(Resources waiting, Duration timeout, std::string_view unmet, const Goal& goal) const {
  const auto start = std::chrono::steady_clock::now();
  for (Duration pause = kFirstPause;; pause = std::min(2 * pause, kLongestPause)) {
    // Starts empty in each round, so the message names only trouble from the latest look and not
    // an outage that has passed.
    std::optional<Error> trouble;
    std::erase_if(waiting, [&](const Resource& resource) { return HasReached(resource, goal, trouble); });
    if (waiting.empty()) return;

    Strings names;
    for (const Resource& resource : waiting) names.push_back(resource.String());
    std::string state = fmt::format("{}: {}", unmet, Join(names, ", "));
    if (trouble) state += fmt::format(" ({})", *trouble);
    const Duration left = timeout - (std::chrono::steady_clock::now() - start);
    if (left <= Duration::zero()) throw Error("timed out waiting for the condition: {}", state);
    Log(state);
    // The pause is cut to the time left, so that one last look falls on the deadline. With a
    // timeout of one second and instant answers, the looks come at 0, 50, 150, 350, 750 and 1000
    // ms; the last pause would have been 800 ms.
    Sleep(std::min(pause, left));
  }
}

// A wait outlasts a server that is away for a moment.
bool Cluster::HasReached(const Resource& resource, const Goal& goal, std::optional<Error>& trouble) const {
  // The goal runs inside the try as well, so its errors are sorted like those of Find: a failed
  // job ends the wait, while a passing error only leaves the object waiting for the next round.
  try {
    const std::optional<Value> live = Find(resource);
    return goal(resource, live ? &*live : nullptr);
  } catch (const Error& error) {
    if (!IsPassing(error)) throw;
    trouble = error;
    return false;
  }
}

void Cluster::Log(std::string_view line) const {
  if (log_) log_(line);
}

namespace {

// The "group/version" at which the server serves a kind of a group now, if at any.
std::optional<std::string> ServedBefore(const std::set<std::string>& api_versions, const std::string& group,
                                        const std::string& kind) {
  // For "example.com/v1beta1/Widget" the prefix takes 12 of 26 characters, the kind 6 and its
  // slash 1, which leaves the 7 of "v1beta1". If several versions qualify, the first in the set's
  // text order wins, so "v1" comes before "v1beta1".
  const std::string prefix = group + "/";
  for (const std::string& api : api_versions) {
    if (!api.starts_with(prefix) || !api.ends_with("/" + kind)) continue;
    const std::string_view version =
        std::string_view(api).substr(prefix.size(), api.size() - prefix.size() - kind.size() - 1);
    if (!version.empty() && version.find('/') == std::string_view::npos) return prefix + std::string(version);
  }
  return std::nullopt;
}

// An object, or a list of them, as the server serves it at `api_version`. A definition without a conversion
// webhook serves the stored objects at each of its versions as they are, with that version's apiVersion; one
// with a webhook would convert their fields too, which cannot be foreseen before the webhook runs.
Object AtVersion(Object found, const std::string& api_version) {
  // An empty object means that nothing was found. Adding a key would make it look like an existing
  // one.
  if (found.empty()) return found;
  // Before the items are looked up: setting a key may move the entries of the object.
  found["apiVersion"] = api_version;
  if (Array* items = found.contains("items") ? found["items"].if_array() : nullptr) {
    for (Value& item : *items) {
      if (Object* object = item.if_object()) (*object)["apiVersion"] = api_version;
    }
  }
  return found;
}

}  // namespace

void Foresee(RenderOptions& options, std::span<const Value> crds) {
  if (crds.empty()) return;
  Strings& api_versions = options.capabilities.api_versions;
  // A copy from before the loop below changes the list. The lookup needs it to tell what the
  // server can answer now from what it will serve later.
  const std::set<std::string> before(api_versions.begin(), api_versions.end());
  // By group and kind, as the last of their definitions serves them.
  std::map<std::pair<std::string, std::string>, Strings> served;
  for (const Value& crd : crds) {
    ServedKind kind = ServedBy(crd);
    Serve(api_versions, kind);
    // A later definition of the same group and kind replaces the versions of an earlier one and
    // does not add to them, just as Serve does in the list.
    served[{kind.group, kind.kind}] = std::move(kind.versions);
  }
  if (!options.lookup) return;
  // The new function owns the maps and the previous lookup, so it does not depend on the
  // definitions passed in. Kinds that none of them defines go straight to the previous lookup.
  options.lookup = [served = std::move(served), before, server = std::move(options.lookup)](
                       const std::string& api_version, const std::string& kind, const std::string& namespace_,
                       const std::string& name) -> Object {
    const kube::GroupVersion group_version = kube::GroupVersion::Parse(api_version);
    const auto found = served.find({group_version.group, kind});
    if (found != served.end()) {
      // A version that will be gone fails here even if the server still answers for it, with the
      // same context as the error of LookUp, so templates see what they would see afterwards.
      if (!Contains(found->second, group_version.version)) {
        throw kube::NoKindMatchError({group_version.group, group_version.version, kind})
            .Wrap("unable to get apiresource from unstructured");
      }
      // Take a definition that serves Widget at v1. If v1 was listed before, the server is asked
      // directly. If only v1beta1 was, the objects are fetched there and relabelled as v1. If
      // neither was, no request is made and the answer is an empty list, or an empty object when a
      // name was given.
      if (!before.contains(api_version + "/" + kind)) {
        const std::optional<std::string> served_before = ServedBefore(before, group_version.group, kind);
        if (!served_before) return name.empty() ? ListOf(api_version, kind, {}) : Object();
        return AtVersion(server(*served_before, kind, namespace_, name), api_version);
      }
    }
    return server(api_version, kind, namespace_, name);
  };
}

}  // namespace quarx::helm
