// The revisions of releases, kept as Helm keeps them: one Secret or ConfigMap each, or in memory.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lib/helm/release.h"

namespace quarx::kube {
class Factory;
}

namespace quarx::helm {

// A revision as it is stored. Its labels tell number and status, so that only the wanted one is decoded.
struct Revision {
  std::string key;
  StringMap labels;
  std::string payload;

  int number() const;
  const std::string& status() const { return ValueOf(labels, "status"); }
  // Throws when the record is damaged.
  Release Decode() const;
};

// The kind of the error by which a release's name is refused because a record of it exists already: that of
// an install's check, and that of a revision's record refused for one under its key.
struct ErrNameTaken {};

class Storage {
 public:
  virtual ~Storage() = default;

  // The oldest first; empty when there is no such release.
  std::vector<Revision> History(std::string_view name) const;

  // The newest revision. Throws NoSuchRelease.
  Release Last(std::string_view name) const;

  // Of two that create the same revision, one fails: this is what keeps operations from overlapping.
  void Create(Release& release, Commit commit = Commit::kYes);
  void Update(Release& release);
  virtual void Delete(const Revision& revision) = 0;

 private:
  virtual std::vector<Revision> List(std::string_view name) const = 0;
  // False when there is one under that key.
  virtual bool Insert(const Revision& revision, Commit commit) = 0;
  virtual void Replace(const Revision& revision) = 0;
};

std::unique_ptr<Storage> NewMemoryStorage();

// `driver` is what HELM_DRIVER names; the empty text means Secrets. They live in the factory's namespace.
std::unique_ptr<Storage> NewStorage(std::string_view driver, kube::Factory& factory);

}  // namespace quarx::helm
