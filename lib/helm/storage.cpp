/*
 * Turns releases into labelled records and keeps them in memory or as objects of the cluster. The
 * public methods of Storage hold the shared rules: ToRevision builds key, labels and payload,
 * History checks the name and sorts. The private List, Insert and Replace do the work for one kind
 * of store. Reading goes from List through History to Decode, which Last calls for the newest
 * record alone.
 */
#include "lib/helm/storage.h"

#include <algorithm>

#include "lib/base/encoding.h"
#include "lib/base/format.h"
#include "lib/helm/render.h"
#include "lib/kube/factory.h"

namespace quarx::helm {
namespace {

// Records live in a map by key and are gone with the storage object.
class MemoryStorage : public Storage {
 public:
  void Delete(const Revision& revision) override { revisions_.erase(revision.key); }

 private:
  std::vector<Revision> List(std::string_view name) const override {
    std::vector<Revision> found;
    for (const auto& [key, revision] : revisions_) {
      // Relies on the "name" label that ToRevision sets, as the map's keys also hold the version.
      if (ValueOf(revision.labels, "name") == name) found.push_back(revision);
    }
    return found;
  }
  bool Insert(const Revision& revision, Commit commit) override {
    // A dry run stores nothing and only tells whether the key is still free.
    if (commit == Commit::kDryRun) return !revisions_.contains(revision.key);
    // An existing record stays as it was when emplace finds its key taken.
    return revisions_.emplace(revision.key, revision).second;
  }
  void Replace(const Revision& revision) override { revisions_[revision.key] = revision; }

  Map<Revision> revisions_;
};

// Keeps one object for each revision in the factory's namespace. The factory is held by reference
// and must outlive the storage.
class ObjectStorage : public Storage {
 public:
  ObjectStorage(const kube::Resource& resource, kube::Factory& factory)
      : resource_(resource), factory_(factory) {}

  void Delete(const Revision& revision) override {
    factory_.client().DeleteIfExists(resource_, factory_.Namespace(), revision.key);
  }

 private:
  std::vector<Revision> List(std::string_view name) const override {
    const Array objects = WithContext("query: failed to query with labels", [&] {
      // Both labels are set by ToRevision. Objects of the same kind that lack either one are not
      // taken for releases.
      return factory_.client().List(resource_, factory_.Namespace(),
                                    {.label_selector = fmt::format("name={},owner=helm", name)});
    });
    std::vector<Revision> found;
    for (const Value& object : objects) {
      const std::string content = data::GetString(object, {"data", "release"});
      // Undoes what ToObject did: a Secret's data is Base64 in the API, a ConfigMap's is plain
      // text.
      found.push_back({.key = data::GetString(object, {"metadata", "name"}),
                       .labels = data::GetStringMap(object, {"metadata", "labels"}),
                       .payload = is_secret() ? Base64Decode(content) : content});
    }
    return found;
  }

  // The server refuses a second object of the same name, which makes the check and the write one
  // step. Only that refusal becomes false; other errors are passed on with context.
  bool Insert(const Revision& revision, Commit commit) override {
    try {
      factory_.client().Create(resource_, factory_.Namespace(), ToObject(revision),
                               {.dry_run = commit == Commit::kDryRun});
      return true;
    } catch (const Error& error) {
      if (kube::IsAlreadyExists(error)) return false;
      throw error.Wrap("create: failed to create");
    }
  }

  void Replace(const Revision& revision) override {
    WithContext("update: failed to update",
                [&] { factory_.client().Update(resource_, factory_.Namespace(), ToObject(revision)); });
  }

  Value ToObject(const Revision& revision) const {
    Object object{{"apiVersion", resource_.ApiVersion()},
                  {"kind", resource_.kind},
                  {"metadata", {{"name", revision.key}, {"labels", data::ToObject(revision.labels)}}},
                  {"data", {{"release", is_secret() ? Base64Encode(revision.payload) : revision.payload}}}};
    if (is_secret()) object["type"] = "helm.sh/release.v1";
    return object;
  }

  bool is_secret() const { return resource_ == kube::kSecrets; }

  kube::Resource resource_;
  kube::Factory& factory_;
};

// Changes the caller's release too: its labels gain the time and the four fixed ones, which
// replace labels of the same names. Version 3 of "web" gets the key sh.helm.release.v1.web.v3.
Revision ToRevision(Release& release, const std::string& time_label) {
  const auto now = std::chrono::floor<std::chrono::seconds>(Now().time_since_epoch());
  release.labels[time_label] = std::to_string(now.count());
  release.labels["name"] = release.name;
  release.labels["owner"] = "helm";
  release.labels["status"] = release.info.status;
  release.labels["version"] = std::to_string(release.version);
  return {.key = fmt::format("sh.helm.release.v1.{}.v{}", release.name, release.version),
          .labels = release.labels,
          .payload = EncodeRelease(release)};
}

}  // namespace

// A missing or unreadable version label gives 0, so such a record sorts as the oldest.
int Revision::number() const { return static_cast<int>(ParseInt(ValueOf(labels, "version")).value_or(0)); }

Release Revision::Decode() const {
  Release release = WithContext(fmt::format("the release record {} is damaged", key),
                                [&] { return DecodeRelease(payload); });
  // The labels of the record replace whatever the payload decoded to.
  release.labels = labels;
  return release;
}

std::vector<Revision> Storage::History(std::string_view name) const {
  // The name goes into a label selector.
  ValidateReleaseName(name);
  std::vector<Revision> history = List(name);
  // Sorted by number, as by key v10 would come before v9.
  std::ranges::sort(history, {}, &Revision::number);
  return history;
}

Release Storage::Last(std::string_view name) const {
  const std::vector<Revision> history = History(name);
  if (history.empty()) throw NoSuchReleaseError();
  return history.back().Decode();
}

void Storage::Create(Release& release, Commit commit) {
  // A release taken from an earlier revision may still carry this label, and a new record has not
  // been modified yet. Update, in contrast, leaves createdAt in place.
  release.labels.erase("modifiedAt");
  // ToRevision runs before the outcome is known, so the labels of `release` change even on a dry
  // run or a failure.
  if (!Insert(ToRevision(release, "createdAt"), commit)) {
    throw Error("release: already exists").With(ErrNameTaken{});
  }
}

void Storage::Update(Release& release) { Replace(ToRevision(release, "modifiedAt")); }

std::unique_ptr<Storage> NewMemoryStorage() { return std::make_unique<MemoryStorage>(); }

// The names are matched exactly, case included. The memory driver makes no use of the factory.
std::unique_ptr<Storage> NewStorage(std::string_view driver, kube::Factory& factory) {
  if (driver.empty() || driver == "secret" || driver == "secrets") {
    return std::make_unique<ObjectStorage>(kube::kSecrets, factory);
  }
  if (driver == "configmap" || driver == "configmaps") {
    return std::make_unique<ObjectStorage>(kube::kConfigMaps, factory);
  }
  if (driver == "memory") return NewMemoryStorage();
  throw Error("unknown driver {}: releases can be stored with secret, configmap or memory", Quote(driver));
}

}  // namespace quarx::helm
