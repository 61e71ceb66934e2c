/*
 * Resolves each file operation to a list of renames and carries them out into a temporary folder,
 * which finally becomes the installation folder. Operations run in the manifest's order, and the
 * moves of one are all found and checked before the first of them is made. An operation acts on
 * what the earlier ones left in the staging folder, so a file that was renamed away can no longer
 * be matched.
 */
#include "src/plugin/move.h"

#include <unistd.h>

#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/log.h"
#include "src/plugin/tree.h"

namespace quarx::plugin {
namespace {

// Two absolute paths: of one rename, or of the folders that renames must keep within.
struct Move {
  std::string from;
  std::string to;
};

// Both ends are tested, each against its own folder: a `from` of "../x" breaks the first condition
// and a `to` of "../x" the second.
void CheckMoveAllowed(const Move& folders, const Move& move, std::string_view complaint) {
  if (IsSubPath(folders.from, move.from) && IsSubPath(folders.to, move.to)) return;
  throw Error("can't move, move target {{{} {}}} {} from={}, to={}", move.from, move.to, complaint,
              Quote(folders.from), Quote(folders.to));
}

// When `from` names something that exists, `to` is its whole new path.
std::optional<Move> GetDirectMove(const Move& folders, const FileOperation& operation) {
  const std::string source = JoinPath(folders.from, operation.from);
  // access follows links, so a link without a target counts as absent, and its name is then tried
  // as a pattern.
  if (access(source.c_str(), F_OK) != 0) return std::nullopt;
  // {From:LICENSE To:.} keeps the name and gives LICENSE in the target folder, since "." would
  // otherwise mean that folder itself. With {From:foo To:bin} the file foo becomes a file called
  // bin, not bin/foo.
  Move move{source, JoinPath(folders.to, operation.to == "." ? BaseName(source) : operation.to)};
  CheckMoveAllowed(folders, move, "is out of bounds");
  return move;
}

// When `from` is a pattern, `to` is the folder for the matches.
std::vector<Move> GetPatternMoves(const Move& folders, const FileOperation& operation) {
  const std::string pattern = JoinPath(".", operation.from);
  // A pattern that leads outside is not expanded, but refused below as it stands.
  const Strings matches = IsLocalPath(pattern) ? WithContext("could not get files using a glob string",
                                                             [&] { return Glob(folders.from, pattern); })
                                               : Strings{JoinPath(folders.from, pattern)};
  // A pattern without matches is an error, or a plug-in would be installed with files missing.
  if (matches.empty()) {
    throw Error("no files in the plugin archive matched the glob pattern={}", operation.from);
  }

  std::vector<Move> moves;
  for (const std::string& match : matches) {
    moves.push_back({match, JoinPath(folders.to, operation.to, BaseName(match))});
    // Nothing has been moved yet, so one match out of bounds stops the whole operation.
    CheckMoveAllowed(folders, moves.back(), "is not a subpath");
  }
  return moves;
}

std::vector<Move> FindMoveTargets(const Move& folders, const FileOperation& operation) {
  // A path such as "a//b" is refused, with "a/b" as the hint, and not quietly corrected.
  if (const std::string clean = CleanPath(operation.to); clean != operation.to) {
    throw Error("the provided path is not clean, {} should be {}", Quote(operation.to), Quote(clean));
  }
  log::V(4, "Trying to move single file directly from={} to={} with file operation={}", Quote(folders.from),
         Quote(folders.to), Describe(operation));
  // The literal name is tried before the pattern, so an existing file called "a[1]" is taken as it
  // is and its brackets are not expanded.
  if (const std::optional<Move> move = WithContext("failed to detect single move operation",
                                                   [&] { return GetDirectMove(folders, operation); })) {
    log::V(3, "Detected single move from file operation={}", Describe(operation));
    return {*move};
  }
  log::V(4, "Wasn't a single file, proceeding with Glob move");
  return GetPatternMoves(folders, operation);
}

void MoveFiles(const Move& folders, const FileOperation& operation) {
  log::V(4, "Finding move targets from {} to {} with file operation={}", Quote(folders.from),
         Quote(folders.to), Describe(operation));
  for (const Move& move :
       WithContext("could not find move targets", [&] { return FindMoveTargets(folders, operation); })) {
    log::V(2, "Move file from {} to {}", Quote(move.from), Quote(move.to));
    const std::string parent = DirName(move.to);
    // `to` may name folders that no earlier move has made, and a rename does not create them.
    WithContext("failed to create move path " + Quote(parent), [&] { MakeDirectories(parent); });
    WithContext(fmt::format("could not rename/copy file from {} to {}", Quote(move.from), Quote(move.to)),
                [&] { RenameOrCopy(move.from, move.to); });
  }
  log::V(4, "Move operations completed");
}

void MoveAllFiles(const Move& folders, const std::vector<FileOperation>& operations) {
  for (const FileOperation& operation : operations) {
    WithContext("failed moving files", [&] { MoveFiles(folders, operation); });
  }
}

}  // namespace

void MoveToInstallDir(const std::string& staging_dir, const std::string& install_dir,
                      const std::vector<FileOperation>& operations) {
  // Only the parent is made here; the last folder comes into being when the gathered one takes its
  // place.
  const std::string parent = DirName(install_dir);
  log::V(4, "Creating directory {}", Quote(parent));
  WithContext("error creating directory at " + Quote(parent), [&] { MakeDirectories(parent); });

  const TempDirectory gathered =
      WithContext("failed to find a temporary director", [] { return TempDirectory("quarx-temp-move"); });
  log::V(4, "Creating temp plugin move operations dir {}", Quote(gathered.path()));
  WithContext("failed to move files", [&] {
    // Absolute on both sides, because the bounds checks compare these folders with the paths built
    // from them.
    MoveAllFiles({AbsolutePath(staging_dir), AbsolutePath(gathered.path())}, operations);
  });

  log::V(2, "Move directory {} to {}", Quote(gathered.path()), Quote(install_dir));
  try {
    RenameOrCopy(gathered.path(), install_dir);
  } catch (const Error& error) {
    log::V(3, "Cleaning up installation directory due to error during copying files");
    // rmdir takes away only an empty folder. Its result is ignored, so that the error reported is
    // the one from the move.
    rmdir(install_dir.c_str());
    throw error.Wrap("could not rename/copy directory {} to {}", Quote(gathered.path()), Quote(install_dir));
  }
}

}  // namespace quarx::plugin
