#pragma once

#include <condition_variable>
#include <future>
#include <mutex>
#include <string>

#include "lib/base/files.h"
#include "tests/support/file_server.h"
#include "tests/support/scoped_variable.h"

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

// What a clone that git did not finish leaves: a repository with its origin and no commit.
void MakeCutOffClone(const std::string& folder, const std::string& url);

// Serves a repository over HTTP on loopback, as a server of git's plain protocol does, for a clone that a
// test can hold up halfway.
class GitServer {
 public:
  explicit GitServer(const GitRepository& repository);
  ~GitServer();

  // `credentials`, such as "user:token", go into the address; the server asks for none.
  std::string Url(std::string_view credentials = "") const;

  // The next request for an object of the repository waits until Release, or until the server stops. The
  // result is ready once it has come.
  std::future<void> Hold();
  void Release();

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool holding_ = false;
  std::optional<std::promise<void>> arrived_;
  FileServer server_;
};

}  // namespace quarx
