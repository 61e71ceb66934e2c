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
  Git({"-c", "user.name=t", "-c", "user.email=t@example.com", "commit", "--allow-empty", "-m", "Publish"});
}

// Without HOME, the developer's own settings for git play no part.
void GitRepository::Git(const Strings& args) const {
  Program git{.args = {"git"}, .env = {{"PATH", GetEnv("PATH")}}, .clear_env = true, .directory = folder_};
  git.args.insert(git.args.end(), args.begin(), args.end());
  if (const ProgramResult result = RunProgram(git); !result.ok()) throw Error("git failed: {}", result.err);
}

}  // namespace quarx
