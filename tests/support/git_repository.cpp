/*
 * Makes throw-away git repositories with the git program and serves one over HTTP from its .git
 * folder. GitServer gives object requests a handler of their own, which can hold one request
 * between Hold and Release. The mutex and the condition variable tie that handler to the test's
 * thread.
 */
#include "tests/support/git_repository.h"

#include "lib/base/process.h"

namespace quarx {

GitRepository::GitRepository() {
  MakeDirectories(folder_);
  Git({"init", "--initial-branch=main", "--template="});
  Commit({});
}

void GitRepository::Commit(const StringMap& files) const {
  for (const auto& [path, content] : files) {
    MakeDirectories(DirName(JoinPath(folder_, path)));
    WriteFile(JoinPath(folder_, path), content);
  }
  if (!files.empty()) Git({"add", "."});
  // The cleared environment offers git no identity, so the command line supplies one. The
  // constructor's commit has no files, which git refuses without --allow-empty.
  Git({"-c", "user.name=t", "-c", "user.email=t@example.com", "commit", "--allow-empty", "-m", "Publish"});
  // What a server of the plain protocol offers.
  Git({"update-server-info"});
}

// Without HOME, the developer's own settings for git play no part.
void GitRepository::Git(const Strings& args) const {
  Program git{.args = {"git"}, .env = {{"PATH", GetEnv("PATH")}}, .clear_env = true, .directory = folder_};
  git.args.insert(git.args.end(), args.begin(), args.end());
  if (const ProgramResult result = RunProgram(git); !result.ok()) throw Error("git failed: {}", result.err);
}

void MakeCutOffClone(const std::string& folder, const std::string& url) {
  for (const Strings& args :
       {Strings{"init", "--quiet", folder}, {"-C", folder, "remote", "add", "origin", url}}) {
    Program git{.args = {"git"}};
    git.args.insert(git.args.end(), args.begin(), args.end());
    if (const ProgramResult result = RunProgram(git); !result.ok()) throw Error("git failed: {}", result.err);
  }
}

namespace {

constexpr char kServedPath[] = "/index.git/";

}  // namespace

GitServer::GitServer(const GitRepository& repository) {
  const std::string folder = JoinPath(repository.url(), ".git");
  server_.ServeFolder(kServedPath, folder);
  // This path is longer than kServedPath, so the FileServer prefers it for objects, while refs and
  // the rest come straight from the folder.
  server_.Handle(std::string(kServedPath) + "objects/", [this, folder](const HttpRequest& request) {
    std::unique_lock lock(mutex_);
    // `arrived_` marks the one request to hold. It is reset at once, so requests that come while
    // the first waits are served without delay.
    if (holding_ && arrived_) {
      arrived_->set_value();
      arrived_.reset();
      // Waiting gives up the mutex, which Release needs. The limit of a minute keeps a forgotten
      // Release from blocking for good.
      released_.wait_for(lock, std::chrono::minutes(1), [&] { return !holding_; });
    }
    lock.unlock();
    const std::string name = request.path.substr(std::string_view(kServedPath).size());
    const std::string file = JoinPath(folder, name);
    if (!IsLocalPath(name) || Stat(file).kind != FileKind::kRegular) return HttpResponse{.status = 404};
    return HttpResponse{.body = ReadFile(file), .content_type = "application/octet-stream"};
  });
}

// Frees a held request before `server_`, the last member and so the first destroyed, goes.
GitServer::~GitServer() { Release(); }

std::string GitServer::Url(std::string_view credentials) const {
  std::string url = server_.Url(kServedPath);
  if (!credentials.empty()) url.insert(url.find("//") + 2, std::string(credentials) + "@");
  return url;
}

std::future<void> GitServer::Hold() {
  const std::scoped_lock lock(mutex_);
  holding_ = true;
  arrived_.emplace();
  return arrived_->get_future();
}

void GitServer::Release() {
  {
    const std::scoped_lock lock(mutex_);
    holding_ = false;
  }
  released_.notify_all();
}

}  // namespace quarx
