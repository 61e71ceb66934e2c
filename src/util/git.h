// Clones of git repositories, kept by running the user's git.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lib/base/strings.h"

namespace quarx::util {

// Gives what git wrote on both its streams, trimmed. The empty folder is the working directory.
std::string ExecGitCommand(const std::string& folder, const Strings& args);

// Every clone that quarx makes is made beside its folder and moved there whole, so a folder that holds a
// repository without a commit at its HEAD, or whose checkout never ended, is a clone that an older version
// began and never finished.
enum class CloneState { kMissing, kWhole, kCutOff, kOther };
CloneState InspectClone(const std::string& folder);

// Whether the folder holds a whole clone.
bool IsGitCloned(const std::string& folder);

// Whether something is at the folder that a clone does not replace: anything but a clone cut off.
bool IsTaken(const std::string& folder);

// Leaves a whole clone alone, and replaces one that was cut off. Commands that clone the same folder at
// once each clone on their own, and the first to finish places its clone, which the others then take.
void EnsureCloned(const std::string& url, const std::string& folder);

// Clones again, from its origin, each clone among the folders of `parent` that was cut off, so that a command
// that reads them finds them whole. Only for the folders that quarx fills itself: a repository of the
// user's without a commit looks the same. One that cannot be cloned is left as it is; gives a message for
// each such, for the caller to warn of.
Strings CompleteCutOffClones(const std::string& parent, const Strings& names);

// Makes the folder an exact copy of its upstream branch. Local changes and untracked files are lost. A
// clone that was cut off is cloned again from its origin.
void UpdateAndCleanUntracked(const std::string& folder);

// The two above, one after the other.
void EnsureUpdated(const std::string& url, const std::string& folder);

std::string GetCurrentBranch(const std::string& folder);

// Fetches, and tells whether the branch has all that its counterpart on origin has. A clone that was cut off
// never has.
bool IsRepoLatest(const std::string& folder);

// Changes nothing, for a repository of the user's.
std::string ReadRemoteURL(const std::string& folder);

// Also takes from the group and others the clone's settings, which may hold a credential in the address, as
// older versions left them readable.
std::string GitGetRemoteURL(const std::string& folder);

// Written into each clone under way as soon as it is made, so that no folder of the user's is ever taken
// for one: an index may have any name, and so one like that of a clone under way.
inline constexpr char kStagingMarker[] = ".quarx-clone-under-way";

struct Clone {
  // That of its folder.
  std::string name;
  std::string url;
};

// What a listing does with the clones under way that commands which ended left behind: in a folder of the
// user's, which is only read, they are kept.
enum class Leftovers { kRemove, kKeep };

// The folders in `parent`, sorted. Unlike ListClones, it does not notice one that is no clone. Links are left
// out, since an update would discard the work in the repository that they lead to, and so are the clones
// that are under way beside their folders.
Strings ListCloneNames(const std::string& parent, Leftovers leftovers = Leftovers::kRemove);

// The same with their origins. Throws the first failure of `url_of`, which runs on several threads.
std::vector<Clone> ListClones(
    const std::string& parent,
    const std::function<std::string(const std::string& folder)>& url_of = GitGetRemoteURL,
    Leftovers leftovers = Leftovers::kRemove);

// Brings the folder to the head of one branch, by cloning or pulling. A clone with unstaged changes is left
// as it is.
void CloneGitRepo(const std::string& url, const std::string& branch, const std::string& folder);

}  // namespace quarx::util
