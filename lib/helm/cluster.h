// What releases do to the objects in a cluster.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lib/base/time.h"
#include "lib/helm/release.h"
#include "lib/helm/render.h"
#include "lib/helm/resource.h"
#include "lib/kube/factory.h"

namespace quarx::helm {

using LogFunction = std::function<void(std::string_view line)>;

class Cluster {
 public:
  // No cluster at all: every manifest builds to no objects, so everything succeeds without effect.
  explicit Cluster(Capabilities capabilities) : capabilities_(std::move(capabilities)) {}
  Cluster(kube::Factory& factory, LogFunction log) : factory_(&factory), log_(std::move(log)) {}

  void CheckReachable() const;

  // The server's version and APIs, and its objects for `lookup`. With `known`, those capabilities in place of
  // the server's version and APIs.
  RenderOptions RenderOptionsFor(ReleaseInfo release, const Capabilities* known = nullptr) const;

  // Objects that name no namespace get the factory's. Throws on a kind that the server does not have, or,
  // with `foreseen`, on one that it will not have once these definitions are in place, each in place of the
  // one of its name.
  Resources Build(std::string_view manifest, std::span<const Value> foreseen = {}) const;

  std::optional<Value> Find(const Resource& resource) const;

  // Throws when one of the objects exists and is not the owner's.
  // With `lookup`, each is looked up through it rather than at the version of its mapping.
  void CheckAdoptable(const Resources& resources, const Owner& owner, const Lookup& lookup = nullptr) const;

  // Takes a generated name from the server's answer.
  void Create(Resource& resource, Commit commit = Commit::kYes) const;
  // Tells whether it was missing.
  bool CreateIfMissing(Resource& resource, Commit commit = Commit::kYes) const;

  // Creates or patches each object of `target`, then deletes those that only `original` has, unless they are
  // to be kept. Fields that `original` set and `target` does not are removed; those of others stay.
  void Update(const Resources& original, Resources& target) const;

  // Tries them all before it throws. One that is gone already is no failure.
  void Delete(const Resources& resources) const;

  // When time runs out, the error of these three names the objects that they were still waiting for.
  void WaitUntilReady(const Resources& resources, Duration timeout) const;
  // For the jobs and pods among a hook's objects.
  void WaitUntilFinished(const Resources& resources, Duration timeout) const;
  void WaitUntilDeleted(const Resources& resources, Duration timeout) const;

 private:
  // Is given null for an object that does not exist.
  using Goal = std::function<bool(const Resource& resource, const Value* live)>;

  Resource Locate(Value object, std::span<const Value> foreseen) const;
  kube::RestMapping MappingOf(const Value& object, std::span<const Value> foreseen) const;
  void Patch(const Resource* original, const Resource& target, const Value& live) const;
  void DeleteDropped(const Resource& resource) const;
  void CheckVanished(const Resource& resource) const;
  void Wait(Resources waiting, Duration timeout, std::string_view unmet, const Goal& goal) const;
  bool HasReached(const Resource& resource, const Goal& goal, std::optional<Error>& trouble) const;
  void Log(std::string_view line) const;

  kube::Factory* factory_ = nullptr;
  LogFunction log_;
  Capabilities capabilities_;
};

// Makes `options` what they will be once these definitions are in place, in this order, each in place of the
// one of its name: the templates see the APIs that they serve and no longer those that they stop serving,
// and `lookup` finds no object of a kind that the server did not serve before. A kind that the server served
// at other versions is looked up at one of those, its objects given the version asked for.
void Foresee(RenderOptions& options, std::span<const Value> crds);

}  // namespace quarx::helm
