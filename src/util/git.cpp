#include "src/util/git.h"

#include <iostream>

#include "lib/base/format.h"
#include "lib/base/log.h"
#include "lib/base/parallel.h"
#include "lib/base/process.h"
#include "lib/net/url.h"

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

}  // namespace

std::string ExecGitCommand(const std::string& folder, const Strings& args) {
  const ProgramResult result = RunGit(folder, args);
  if (!result.ok()) throw ExecutionFailure(result.out, result.Describe());
  return std::string(Trim(result.out));
}

bool IsGitCloned(const std::string& folder) {
  return Stat(JoinPath(folder, ".git")).kind == FileKind::kDirectory;
}

void EnsureCloned(const std::string& url, const std::string& folder) {
  if (!IsGitCloned(folder)) ExecGitCommand("", {"clone", "-v", "--", url, folder});
}

void UpdateAndCleanUntracked(const std::string& folder) {
  // In a folder that is no clone, git would reset whichever repository lies above it.
  if (!IsGitCloned(folder)) throw Error("fetch index at {} failed: not a git repository", Quote(folder));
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
  const std::string branch = GetCurrentBranch(folder);
  ExecGitCommand(folder, {"fetch", "origin", "-v", "-n"});
  // The remote chooses the branch's name, which may look like an option.
  const std::string behind = ExecGitCommand(
      folder, {"rev-list", "--count", "--end-of-options", fmt::format("{0}..origin/{0}", branch)});
  const std::optional<int64_t> count = ParseInt(behind);
  if (!count) throw Error("git gave {} for a count of commits", Quote(behind));
  return *count == 0;
}

std::string GitGetRemoteURL(const std::string& folder) {
  return ExecGitCommand(folder, {"config", "--get", "remote.origin.url"});
}

Strings ListCloneNames(const std::string& parent) {
  Strings names = ListDirectory(parent);
  std::erase_if(names, [&](const std::string& name) {
    return Stat(JoinPath(parent, name), Links::kDoNotFollow).kind != FileKind::kDirectory;
  });
  return names;
}

std::vector<Clone> ListClones(const std::string& parent,
                              const std::function<std::string(const std::string&)>& url_of) {
  const Strings names = ListCloneNames(parent);
  std::vector<Clone> clones(names.size());
  ForEachInParallel(names.size(), [&](size_t i) {
    clones[i] = {names[i], url_of(JoinPath(parent, names[i]))};
  });
  return clones;
}

void CloneGitRepo(const std::string& url, const std::string& branch, const std::string& folder) {
  if (!IsGitCloned(folder)) {
    ExecGitCommand("", {"clone", "--single-branch", "--branch=" + branch, "--", url, folder});
  } else if (ExecGitCommand(folder, {"diff", "--name-only"}).empty()) {
    ExecGitCommand(folder, {"pull", "--ff-only", "origin", "refs/heads/" + branch});
  }
}

}  // namespace quarx::util
