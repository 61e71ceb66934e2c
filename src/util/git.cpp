#include "src/util/git.h"

#include <algorithm>
#include <iostream>

#include <fcntl.h>

#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/log.h"
#include "lib/base/parallel.h"
#include "lib/base/process.h"
#include "lib/net/url.h"
#include "src/util/errors.h"

namespace quarx::util {
namespace {

Error ExecutionFailure(std::string_view output, std::string_view reason) {
  return {"command execution failure, output={}: {}", Quote(output), reason};
}

std::string WithoutCredentials(const Strings& args) {
  Strings shown;
  for (const std::string& arg : args) shown.push_back(net::RedactedUrl(arg));
  return Join(shown, " ");
}

// Those of `git rev-parse --local-env-vars` that say which repository git works on. Set around quarx, in a
// hook say, they would turn a reset of an index's clone onto the user's own repository. The settings of
// `git -c` still reach git.
const Strings kRepositoryVariables = {
    "GIT_ALTERNATE_OBJECT_DIRECTORIES",
    "GIT_CONFIG",
    "GIT_OBJECT_DIRECTORY",
    "GIT_DIR",
    "GIT_WORK_TREE",
    "GIT_IMPLICIT_WORK_TREE",
    "GIT_GRAFT_FILE",
    "GIT_INDEX_FILE",
    "GIT_NO_REPLACE_OBJECTS",
    "GIT_REPLACE_REF_BASE",
    "GIT_PREFIX",
    "GIT_INTERNAL_SUPER_PREFIX",
    "GIT_SHALLOW_FILE",
    "GIT_COMMON_DIR",
};

ProgramResult RunGit(const std::string& folder, const Strings& args) {
  log::V(4, "Going to run git {}", WithoutCredentials(args));
  Program git{
      .args = {"git"}, .unset_env = kRepositoryVariables, .directory = folder, .err = Stdio::kWithOutput};
  git.args.insert(git.args.end(), args.begin(), args.end());
  try {
    ProgramResult result = RunProgram(git);
    if (log::Enabled(2)) std::cerr << result.out;
    return result;
  } catch (const Error& error) {
    throw ExecutionFailure("", error.message());
  }
}

std::string GitDirectory(const std::string& folder) { return JoinPath(folder, ".git"); }

// The address of origin may hold a token.
void KeepSettingsPrivate(const std::string& folder) { KeepPrivate(JoinPath(GitDirectory(folder), "config")); }

constexpr std::string_view kStagingMark = ".clone-";

bool HasStagingName(std::string_view name) { return name.starts_with('.') && Contains(name, kStagingMark); }

bool Holds(const std::string& folder, std::string_view name) {
  return Stat(JoinPath(folder, name), Links::kDoNotFollow).kind != FileKind::kMissing;
}

// A clone under way holds its clone below its top, never there.
bool IsStaging(const std::string& parent, const std::string& name) {
  const std::string folder = JoinPath(parent, name);
  return HasStagingName(name) && Stat(folder, Links::kDoNotFollow).kind == FileKind::kDirectory &&
         !Holds(folder, ".git") && Holds(folder, kStagingMarker);
}

// The same, also for one that is made but not yet marked, which only a reader without the lock of the
// clones can see.
bool MayBeStaging(const std::string& parent, const std::string& name) {
  if (IsStaging(parent, name)) return true;
  const std::string folder = JoinPath(parent, name);
  return HasStagingName(name) && Stat(folder, Links::kDoNotFollow).kind == FileKind::kDirectory &&
         ListDirectory(folder).empty();
}

// Held for the folder of the clones, which needs no file of its own, only to look at a place and change it.
File LockClones(const std::string& parent) { return LockFolder(parent); }

// Removes the clones under way of commands that ended before they could remove them. Each is made and
// locked while the lock of the clones is held, which the caller holds, so one whose lock can be taken has
// no command left.
void RemoveAbandoned(const std::string& parent, const Strings& names) {
  for (const std::string& name : names) {
    if (!IsStaging(parent, name)) continue;
    const std::string folder = JoinPath(parent, name);
    try {
      const File taken = LockFolder(folder, Duration::zero());
    } catch (const Error&) {
      continue;
    }
    RemoveAll(folder);
  }
}

// A clone under way: a folder beside its place, named after it and private, which holds the clone, and whose
// lock its command holds while it is at work. The lock of the clones is not held meanwhile, so a slow clone
// holds up no other command.
class Staging {
 public:
  explicit Staging(const std::string& place)
      : parent_(DirName(CleanPath(place))), name_(BaseName(CleanPath(place))) {
    MakeDirectories(parent_, 0777);
    const File lock = LockClones(parent_);
    RemoveAbandoned(parent_, ListDirectory(parent_));
    folder_.emplace(fmt::format(".{}{}", name_, kStagingMark), parent_);
    const File marker(JoinPath(folder_->path(), kStagingMarker), O_WRONLY | O_CREAT | O_EXCL, 0600);
    alive_ = LockFolder(folder_->path());
  }

  std::string clone() const { return JoinPath(folder_->path(), name_); }

  // A clone that another command placed meanwhile is kept, and this one dropped.
  void Place(const std::string& place) const {
    const File lock = LockClones(parent_);
    switch (InspectClone(place)) {
      case CloneState::kWhole: return;
      case CloneState::kMissing: return Rename(clone(), place);
      case CloneState::kOther:
        if (!IsDirectory(place) || !ListDirectory(place).empty()) {
          throw Error("destination path {} already exists and is not an empty directory", Quote(place));
        }
        break;
      case CloneState::kCutOff: break;
    }
    // Moved into the staging folder, to go with it.
    Rename(place, JoinPath(folder_->path(), "replaced"));
    Rename(clone(), place);
  }

 private:
  std::string parent_;
  std::string name_;
  std::optional<TempDirectory> folder_;
  File alive_;
};

// `args` are those of a clone, short of the folder.
void CloneIntoPlace(const std::string& folder, Strings args) {
  const Staging staging(folder);
  args.push_back(staging.clone());
  ExecGitCommand("", args);
  KeepSettingsPrivate(staging.clone());
  staging.Place(folder);
}

// A clone that was cut off, from the origin that it holds. It is made on the way to reading the indexes, so
// an origin that stops sending over HTTP for half a minute makes it give up rather than hold up the command.
void CloneAgain(const std::string& folder) {
  const std::string url =
      ExecGitCommand("", {"--git-dir=" + GitDirectory(folder), "config", "--get", "remote.origin.url"});
  CloneIntoPlace(folder,
                 {"-c", "http.lowSpeedLimit=1", "-c", "http.lowSpeedTime=30", "clone", "-v", "--", url});
}

}  // namespace

std::string ExecGitCommand(const std::string& folder, const Strings& args) {
  const ProgramResult result = RunGit(folder, args);
  if (!result.ok()) throw ExecutionFailure(result.out, result.Describe());
  return std::string(Trim(result.out));
}

CloneState InspectClone(const std::string& folder) {
  const FileKind kind = Stat(folder).kind;
  if (kind == FileKind::kMissing) return CloneState::kMissing;
  const std::string git = GitDirectory(folder);
  if (kind != FileKind::kDirectory || Stat(git).kind != FileKind::kDirectory) return CloneState::kOther;
  // Git writes the index of the work tree once it has checked out every file, so a clone without one was
  // cut off in the checkout.
  if (!IsRegularFile(JoinPath(git, "index"))) return CloneState::kCutOff;
  // Named, lest git take a repository that lies above the folder.
  return RunGit("", {"--git-dir=" + git, "rev-parse", "--quiet", "--verify", "HEAD^{commit}"}).ok()
             ? CloneState::kWhole
             : CloneState::kCutOff;
}

bool IsGitCloned(const std::string& folder) { return InspectClone(folder) == CloneState::kWhole; }

bool IsTaken(const std::string& folder) {
  const CloneState state = InspectClone(folder);
  return state == CloneState::kWhole || state == CloneState::kOther;
}

void EnsureCloned(const std::string& url, const std::string& folder) {
  if (!IsGitCloned(folder)) CloneIntoPlace(folder, {"clone", "-v", "--", url});
}

Strings CompleteCutOffClones(const std::string& parent, const Strings& names) {
  Strings failures;
  for (const std::string& name : names) {
    const std::string folder = JoinPath(parent, name);
    // A link leads to a repository of the user's, which a clone must not replace.
    if (Stat(folder, Links::kDoNotFollow).kind == FileKind::kLink) continue;
    if (InspectClone(folder) != CloneState::kCutOff) continue;
    try {
      CloneAgain(folder);
    } catch (const Error& error) {
      failures.push_back(fmt::format("failed to clone index {} again: {}", Quote(name), error));
    }
  }
  return failures;
}

void UpdateAndCleanUntracked(const std::string& folder) {
  switch (InspectClone(folder)) {
    case CloneState::kWhole: break;
    case CloneState::kCutOff: return CloneAgain(folder);
    default:
      // In a folder that is no clone, git would reset whichever repository lies above it.
      throw Error("fetch index at {} failed: not a git repository", Quote(folder));
  }
  const Strings steps[] = {{"fetch", "-v"}, {"reset", "--hard", "@{upstream}"}, {"clean", "-xfd"}};
  for (const Strings& step : steps) {
    WithContext(fmt::format("{} index at {} failed", step.front(), Quote(folder)),
                [&] { ExecGitCommand(folder, step); });
  }
}

void EnsureUpdated(const std::string& url, const std::string& folder) {
  EnsureCloned(url, folder);
  UpdateAndCleanUntracked(folder);
}

std::string GetCurrentBranch(const std::string& folder) {
  return ExecGitCommand(folder, {"rev-parse", "--abbrev-ref", "HEAD"});
}

bool IsRepoLatest(const std::string& folder) {
  // One cut off in its checkout may hold every commit of origin, and yet not their files.
  if (!IsGitCloned(folder)) return false;
  const std::string branch = GetCurrentBranch(folder);
  ExecGitCommand(folder, {"fetch", "origin", "-v", "-n"});
  // The remote chooses the branch's name, which may look like an option.
  const std::string behind = ExecGitCommand(
      folder, {"rev-list", "--count", "--end-of-options", fmt::format("{0}..origin/{0}", branch)});
  const std::optional<int64_t> count = ParseInt(behind);
  if (!count) throw Error("git gave {} for a count of commits", Quote(behind));
  return *count == 0;
}

std::string ReadRemoteURL(const std::string& folder) {
  return ExecGitCommand(folder, {"config", "--get", "remote.origin.url"});
}

std::string GitGetRemoteURL(const std::string& folder) {
  std::string url = ReadRemoteURL(folder);
  KeepSettingsPrivate(folder);
  return url;
}

Strings ListCloneNames(const std::string& parent, Leftovers leftovers) {
  Strings names = ListDirectory(parent);
  const auto is_staging = [&](const std::string& name) { return IsStaging(parent, name); };
  if (leftovers == Leftovers::kRemove && std::ranges::any_of(names, is_staging)) {
    // Left by a command that was killed. The listing does without the clean-up.
    IgnoreFailure([&] {
      const File lock = LockClones(parent);
      RemoveAbandoned(parent, names);
    });
  }
  std::erase_if(names, [&](const std::string& name) {
    return Stat(JoinPath(parent, name), Links::kDoNotFollow).kind != FileKind::kDirectory ||
           MayBeStaging(parent, name);
  });
  return names;
}

std::vector<Clone> ListClones(const std::string& parent,
                              const std::function<std::string(const std::string&)>& url_of,
                              Leftovers leftovers) {
  const Strings names = ListCloneNames(parent, leftovers);
  std::vector<Clone> clones(names.size());
  ForEachInParallel(names.size(), [&](size_t i) {
    clones[i] = {names[i], url_of(JoinPath(parent, names[i]))};
  });
  return clones;
}

void CloneGitRepo(const std::string& url, const std::string& branch, const std::string& folder) {
  if (!IsGitCloned(folder)) {
    CloneIntoPlace(folder, {"clone", "--single-branch", "--branch=" + branch, "--", url});
  } else if (ExecGitCommand(folder, {"diff", "--name-only"}).empty()) {
    ExecGitCommand(folder, {"pull", "--ff-only", "origin", "refs/heads/" + branch});
  }
}

}  // namespace quarx::util
