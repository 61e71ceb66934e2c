// Clones of git repositories, kept by running the user's git.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lib/base/strings.h"

namespace quarx::util {

// Gives what git wrote on both its streams, trimmed. The empty folder is the working directory.
std::string ExecGitCommand(const std::string& folder, const Strings& args);

bool IsGitCloned(const std::string& folder);

// Leaves an existing clone alone.
void EnsureCloned(const std::string& url, const std::string& folder);

// Makes the folder an exact copy of its upstream branch. Local changes and untracked files are lost.
void UpdateAndCleanUntracked(const std::string& folder);

// The two above, one after the other.
void EnsureUpdated(const std::string& url, const std::string& folder);

std::string GetCurrentBranch(const std::string& folder);

// Fetches, and tells whether the branch has all that its counterpart on origin has.
bool IsRepoLatest(const std::string& folder);

std::string GitGetRemoteURL(const std::string& folder);

struct Clone {
  // That of its folder.
  std::string name;
  std::string url;
};

// The folders in `parent`, sorted. Unlike ListClones, it does not notice one that is no clone. Links are left
// out, since an update would discard the work in the repository that they lead to.
Strings ListCloneNames(const std::string& parent);

// The same with their origins. Throws the first failure of `url_of`, which runs on several threads.
std::vector<Clone> ListClones(
    const std::string& parent,
    const std::function<std::string(const std::string& folder)>& url_of = GitGetRemoteURL);

// Brings the folder to the head of one branch, by cloning or pulling. A clone with unstaged changes is left
// as it is.
void CloneGitRepo(const std::string& url, const std::string& branch, const std::string& folder);

}  // namespace quarx::util
