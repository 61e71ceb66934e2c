/*
 * Runs the real git on repositories in the test's home folder. An origin gains commits while a
 * clone of it is made, updated, cut off or edited, and the tests then read the files to see what
 * survived. Clones under way live in hidden folders beside the finished ones, so listing and
 * sweeping must tell those from the user's own folders.
 */
#include "src/util/git.h"

#include "tests/support/program.h"
#include "tests/support/scoped_variable.h"

namespace quarx::util {
namespace {

class GitTest : public ProgramTest {
 protected:
  // The paths declared below are already set here, since member initialisers run before the
  // constructor's body.
  GitTest() {
    ExecGitCommand("", {"init", "--initial-branch=main", origin});
    Commit("first");
  }

  void Commit(const std::string& content) const {
    Write("origin/file", content);
    ExecGitCommand(origin, {"add", "."});
    // The identity and the signing switch are given on the command line, so that the commit does
    // not depend on the git configuration of the machine.
    ExecGitCommand(origin, {"-c", "user.name=t", "-c", "user.email=t@example.com", "-c",
                            "commit.gpgsign=false", "commit", "-m", content});
  }

  const std::string origin = HomePath("origin");
  const std::string clone = HomePath("clone");
  const std::string cloned_file = HomePath("clone/file");
};

TEST_F(GitTest, AnUpdateMakesAnExactCopy) {
  EXPECT_FALSE(IsGitCloned(clone));
  EnsureCloned(origin, clone);
  EXPECT_EQ(GitGetRemoteURL(clone), origin);
  EXPECT_TRUE(IsRepoLatest(clone));

  Commit("second");
  Write("clone/file", "local");
  const std::string untracked = Write("clone/untracked", "");
  EXPECT_FALSE(IsRepoLatest(clone));
  // The clone exists, so it is updated from its own remote and the address given here is not used.
  EnsureUpdated("unused", clone);
  EXPECT_EQ(ReadFile(cloned_file), "second");
  EXPECT_FALSE(FileExists(untracked));
}

TEST_F(GitTest, AFolderThatIsNoCloneLeavesTheRepositoryAroundItAlone) {
  EnsureCloned(origin, clone);
  Write("clone/file", "local");
  // This folder is no repository itself but lies within one. Git looks for a repository in the
  // parent folders, so a reset here would otherwise throw away the edit in clone/file.
  Write("clone/index/stray", "");
  EXPECT_THAT(ErrorOf([&] { UpdateAndCleanUntracked(HomePath("clone/index")); }),
              StartsWith("fetch index at "));
  EXPECT_EQ(ReadFile(cloned_file), "local");
}

TEST_F(GitTest, TheRepositoryThatQuarxRunsInIsLeftAlone) {
  EnsureCloned(origin, clone);
  Commit("second");
  const std::string stray = Write("origin/stray", "");
  Write("clone/file", "local");
  // As in a hook of the user's own repository.
  const ScopedVariable dir("GIT_DIR", origin + "/.git");
  const ScopedVariable work_tree("GIT_WORK_TREE", origin);
  const ScopedVariable index("GIT_INDEX_FILE", origin + "/.git/index");
  UpdateAndCleanUntracked(clone);
  EXPECT_EQ(ReadFile(cloned_file), "second");
  EXPECT_TRUE(FileExists(stray));
}

TEST_F(GitTest, AnAddressIsNeverAnOption) {
  // Status 128 with "fatal:" shows that git took the text as a repository; an unknown option would
  // end in a usage message and status 129.
  EXPECT_THAT(
      ErrorOf([&] { EnsureCloned("--no-such-option", clone); }),
      AllOf(StartsWith("command execution failure, output=\"fatal: "), EndsWith("\": exit status 128")));
}

TEST_F(GitTest, ABranchIsNeverAnOption) {
  // update-ref sets the ref directly, since git branch refuses a name that starts with a hyphen.
  ExecGitCommand(origin, {"update-ref", "refs/heads/--output=x", "HEAD"});
  ExecGitCommand(origin, {"symbolic-ref", "HEAD", "refs/heads/--output=x"});
  EnsureCloned(origin, clone);
  EXPECT_TRUE(IsRepoLatest(clone));
  Commit("second");
  EXPECT_FALSE(IsRepoLatest(clone));
}

TEST_F(GitTest, ACloneThatWasCutOffIsClonedAgain) {
  // Leaves what a clone has before its fetch: a repository that knows its origin but holds no
  // commit. Each way to clone or update must complete it.
  const auto cut_off = [&] {
    RemoveAll(clone);
    ExecGitCommand("", {"init", "--quiet", clone});
    ExecGitCommand(clone, {"remote", "add", "origin", origin});
    EXPECT_EQ(InspectClone(clone), CloneState::kCutOff);
    EXPECT_FALSE(IsTaken(clone));
  };
  cut_off();
  UpdateAndCleanUntracked(clone);
  EXPECT_EQ(ReadFile(cloned_file), "first");
  cut_off();
  EnsureCloned(origin, clone);
  EXPECT_EQ(InspectClone(clone), CloneState::kWhole);
  cut_off();
  CloneGitRepo(origin, "main", clone);
  EXPECT_EQ(ReadFile(cloned_file), "first");

  // Cut off in its checkout, with every commit of origin.
  for (const std::string gone : {".git/index", "file"}) RemoveAll(JoinPath(clone, gone));
  EXPECT_EQ(InspectClone(clone), CloneState::kCutOff);
  // The commits equal those of origin, so comparing them alone would call this copy the latest.
  EXPECT_FALSE(IsRepoLatest(clone));
  UpdateAndCleanUntracked(clone);
  EXPECT_EQ(ReadFile(cloned_file), "first");
  EXPECT_TRUE(IsRepoLatest(clone));

  Write("other/notes", "");
  EXPECT_EQ(InspectClone(HomePath("other")), CloneState::kOther);
  EXPECT_THAT(ErrorOf([&] { EnsureCloned(origin, HomePath("other")); }), HasSubstr("already exists"));
  EXPECT_EQ(InspectClone(HomePath("none")), CloneState::kMissing);
  // No hidden folder of a clone under way may be left behind, not even by the clone that failed.
  EXPECT_THAT(ListDirectory(HomePath()), Each(Not(StartsWith("."))));
}

TEST_F(GitTest, OnlyTheClonesOfCommandsThatEndedAreSweptAway) {
  const std::string live = HomePath(".a.clone-1"), abandoned = HomePath(".a.clone-2");
  for (const char* folder : {".a.clone-1/", ".a.clone-2/"}) Write(folder + std::string(kStagingMarker), "");
  // The lock is held to the end of the test and stands for a command still running in that folder.
  // Nobody holds the other one, so only that may be swept.
  const File lock = LockFolder(live);
  // A folder of the user's is only read.
  EXPECT_THAT(ListCloneNames(HomePath(), Leftovers::kKeep), Not(Contains(StartsWith("."))));
  EXPECT_TRUE(IsDirectory(abandoned));
  EXPECT_THAT(ListCloneNames(HomePath()), Not(Contains(StartsWith("."))));
  EXPECT_TRUE(IsDirectory(live));
  EXPECT_FALSE(FileExists(abandoned));
}

// Index names are the user's, so any of them may look like that of a clone under way.
TEST_F(GitTest, NoFolderOfTheUsersIsTakenForACloneUnderWay) {
  // Each folder has the name of a clone under way but differs in one respect: it is a finished
  // clone, with or without the marker, holds only notes, was cut off under its own name, or is
  // empty.
  EnsureCloned(origin, HomePath(".clone-1"));
  ExecGitCommand("", {"clone", "--quiet", origin, HomePath(".b.clone-2")});
  Write(".b.clone-2/" + std::string(kStagingMarker), "");
  Write(".c.clone-3/notes", "");
  const std::string cut_off = HomePath(".d.clone-4");
  ExecGitCommand("", {"init", "--quiet", cut_off});
  ExecGitCommand(cut_off, {"remote", "add", "origin", origin});
  MakeDirectories(HomePath(".e.clone-5"));

  // The empty folder is not listed, yet it is not removed either, as the loop below checks.
  EXPECT_THAT(ListCloneNames(HomePath()),
              ElementsAre(".b.clone-2", ".c.clone-3", ".clone-1", ".d.clone-4", "origin", "tmp"));
  EXPECT_THAT(CompleteCutOffClones(HomePath(), {".d.clone-4"}), IsEmpty());
  EXPECT_EQ(ReadFile(HomePath(".d.clone-4/file")), "first");
  for (const char* name : {".clone-1", ".b.clone-2", ".c.clone-3", ".e.clone-5"}) {
    EXPECT_TRUE(IsDirectory(HomePath(name))) << name;
  }
  EXPECT_EQ(ReadFile(HomePath(".clone-1/file")), "first");
}

TEST_F(GitTest, CloneGitRepoPullsUnlessThereAreLocalChanges) {
  CloneGitRepo(origin, "main", clone);
  Commit("second");
  CloneGitRepo(origin, "main", clone);
  EXPECT_EQ(ReadFile(cloned_file), "second");
  Commit("third");
  // An uncommitted edit makes the next call skip the pull, so the third commit does not overwrite
  // it.
  Write("clone/file", "local");
  CloneGitRepo(origin, "main", clone);
  EXPECT_EQ(ReadFile(cloned_file), "local");
}

}  // namespace
}  // namespace quarx::util
