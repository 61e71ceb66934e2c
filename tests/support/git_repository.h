#pragma once

#include <string>

#include "lib/base/files.h"

namespace quarx {

// A throw-away local repository, to be cloned as an index of plug-ins or add-ons. It starts with one empty
// commit.
class GitRepository {
 public:
  GitRepository();

  // Its last element is "index".
  const std::string& url() const { return folder_; }

  // Writes the files, by their paths in the repository, and commits them.
  void Commit(const StringMap& files) const;

 private:
  void Git(const Strings& args) const;

  TempDirectory parent_{"quarx-repository-"};
  std::string folder_ = JoinPath(parent_.path(), "index");
};

}  // namespace quarx
