/*
 * Wraps system calls for paths, files, folders and locks, and turns their failures into Errors
 * that carry the errno. Functions such as CleanPath work on the text of a path alone, and many of
 * the others build on them. File owns a descriptor and closes it when destroyed; reads, writes and
 * locks go through it, so they stay with the opened file even if its path comes to name another.
 * Temporary names come from TempPath and are created exclusively.
 */
#include "lib/base/files.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/base/encoding.h"
#include "lib/base/process.h"
#include "lib/base/signals.h"

namespace quarx {
namespace {

namespace fs = std::filesystem;

// The default argument reads errno at the call, before the body can change it. A caller that does
// other work first has to save the code, as Rename does before it joins strings.
Error Failure(std::string_view action, std::string_view path, int code = errno) {
  return SystemError(fmt::format("{} {}", action, path), code);
}

std::string TempPath(std::string_view parent, std::string_view prefix) {
  // Without a parent, TMPDIR decides, and /tmp when that is empty.
  std::string folder = parent.empty() ? GetEnv("TMPDIR") : std::string(parent);
  return JoinPath(folder.empty() ? "/tmp" : folder, std::string(prefix) + HexEncode(RandomBytes(6)));
}

// Zero when the path cannot be looked up.
mode_t ModeOf(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

// Where a chain of links that starts at the path ends, whether or not there is a file, as open(2) would
// follow it. Each link's text is taken as it is, so that ".." in it climbs from where the link really lies.
std::string EndOfLinks(const std::string& path) {
  constexpr int kMaxLinks = 40;
  std::string current = path;
  for (int followed = 0;; ++followed) {
    struct stat status {};
    // A name that cannot be looked up ends the chain too, so a dangling link gives the path of its
    // absent target.
    if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    if (followed == kMaxLinks) throw Failure("open", path, ELOOP);
    std::error_code failure;
    const std::string link = fs::read_symlink(current, failure).native();
    if (failure) throw Failure("readlink", current, failure.value());
    if (link.starts_with('/')) {
      current = link;
    } else {
      current.resize(current.rfind('/') + 1);  // npos + 1 is 0: a link in the working folder
      current += link;
    }
  }
}

}  // namespace

std::string CleanPath(std::string_view path) {
  const bool absolute = path.starts_with('/');
  Strings names;
  for (std::string& name : Split(path, "/")) {
    if (name.empty() || name == ".") continue;
    // "a/../../b" gives "../b", while at the root there is nothing to climb to and "/../b" gives
    // "/b". Links are not looked up, so where a name before ".." is a link, the system may arrive
    // elsewhere.
    if (name == ".." && !names.empty() && names.back() != "..") {
      names.pop_back();
    } else if (name != ".." || !absolute) {
      names.push_back(std::move(name));
    }
  }
  if (absolute) return "/" + Join(names, "/");
  return names.empty() ? "." : Join(names, "/");
}

// An absolute name still lands below the folder: "/x" and "/y" give "/x/y". A name with ".." can
// climb out of it.
std::string JoinPath(std::string_view folder, std::string_view name) {
  if (folder.empty()) return name.empty() ? "" : CleanPath(name);
  return CleanPath(fmt::format("{}/{}", folder, name));
}

std::string BaseName(std::string_view path) {
  const std::string_view trimmed = TrimRight(path, "/");
  if (trimmed.empty()) return path.empty() ? "." : "/";
  return std::string(trimmed.substr(trimmed.rfind('/') + 1));
}

// Without a slash, npos + 1 is 0 and the empty text cleans to ".". A trailing slash counts: "a/b/"
// gives "a/b", not "a".
std::string DirName(std::string_view path) { return CleanPath(path.substr(0, path.rfind('/') + 1)); }

std::string AbsolutePath(std::string_view path) {
  if (path.starts_with('/')) return CleanPath(path);
  std::error_code failure;
  const fs::path current = fs::current_path(failure);
  if (failure) throw SystemError("getwd", failure.value());
  return JoinPath(current.native(), path);
}

bool IsPlainName(std::string_view name) {
  // The length is given because the set holds a NUL, at which the literal would otherwise end.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool IsLocalPath(std::string_view path) {
  if (path.empty() || path.starts_with('/') || path.find('\0') != std::string_view::npos) return false;
  // Cleaning moves any climb that remains to the front, so looking at the start is enough.
  const std::string clean = CleanPath(path);
  return clean != ".." && !clean.starts_with("../");
}

FileInfo Stat(const std::string& path, Links links) {
  struct stat status {};
  if ((links == Links::kFollow ? stat(path.c_str(), &status) : lstat(path.c_str(), &status)) != 0) {
    // A missing file is an answer here, while other failures throw. ModeOf gives zero for both, so
    // the tests built on it just say false.
    if (errno == ENOENT) return {};
    throw Failure("stat", path);
  }
  const FileKind kind = S_ISREG(status.st_mode)   ? FileKind::kRegular
                        : S_ISDIR(status.st_mode) ? FileKind::kDirectory
                        : S_ISLNK(status.st_mode) ? FileKind::kLink
                                                  : FileKind::kOther;
  return {kind, status.st_mode & 07777, static_cast<size_t>(status.st_size)};
}

bool FileExists(const std::string& path) { return Stat(path).kind != FileKind::kMissing; }

bool IsDirectory(const std::string& path) { return S_ISDIR(ModeOf(path)); }
bool IsRegularFile(const std::string& path) { return S_ISREG(ModeOf(path)); }

bool IsExecutableFile(const std::string& path) {
  const mode_t mode = ModeOf(path);
  return S_ISREG(mode) && (mode & 0111) != 0;
}

bool IsSameFile(const std::string& a, const std::string& b) {
  std::error_code failure;
  return fs::equivalent(a, b, failure);
}

bool IsNotExist(const Error& error) {
  const auto* failure = error.Find<SystemFailure>();
  return failure != nullptr && failure->code == ENOENT;
}

// open has to read the path before it is moved from, which depends on descriptor_ being declared
// before path_ in the class. O_CLOEXEC keeps the descriptor, and any lock on it, out of programs
// that are started later.
File::File(std::string path, int flags, mode_t permissions)
    : descriptor_(open(path.c_str(), flags | O_CLOEXEC, permissions)), path_(std::move(path)) {
  if (descriptor_ < 0) throw Failure("open", path_);
}

File& File::operator=(File&& other) noexcept {
  if (descriptor_ >= 0) close(descriptor_);
  // With -1 left behind, the other File's destructor does not close the descriptor a second time.
  descriptor_ = std::exchange(other.descriptor_, -1);
  path_ = std::move(other.path_);
  return *this;
}

File::~File() {
  if (descriptor_ >= 0) close(descriptor_);
}

void File::Write(std::string_view bytes) const {
  while (!bytes.empty()) {
    const ssize_t written = write(descriptor_, bytes.data(), bytes.size());
    if (written < 0 && errno != EINTR) throw Failure("write", path_);
    // A write may take only part of the bytes. An interrupted one gives -1, which counts as zero,
    // and the loop tries again.
    bytes.remove_prefix(std::max<ssize_t>(written, 0));
  }
}

std::string File::ReadToEnd(size_t limit) const {
  std::string content;
  if (struct stat status{}; fstat(descriptor_, &status) == 0) {
    // Only a hint, since a file may grow or, as in /proc, report a size of zero. The loop reads on
    // until read gives 0.
    content.reserve(std::min(static_cast<size_t>(status.st_size), limit));
  }
  char buffer[1 << 16];
  while (const ssize_t size = read(descriptor_, buffer, sizeof buffer)) {
    if (size < 0 && errno != EINTR) throw Failure("read", path_);
    content.append(buffer, std::max<ssize_t>(size, 0));
    if (content.size() > limit) throw Failure("read", path_, EFBIG);
  }
  return content;
}

std::string ReadFile(const std::string& path, size_t limit) { return File(path, O_RDONLY).ReadToEnd(limit); }

void WriteFile(const std::string& path, std::string_view content, mode_t permissions) {
  File(path, O_WRONLY | O_CREAT | O_TRUNC, permissions).Write(content);
}

// Writes a new file beside the target and renames it over, so a reader finds the old content or
// the new, not a part. The target is where the path's links end, so the links themselves stay.
void WriteFileAtomically(const std::string& path, std::string_view content, mode_t permissions) {
  // The folder is not made when it is missing: that fails as open(2) would, on the path itself.
  const std::string end = EndOfLinks(path);
  const size_t slash = end.rfind('/');
  std::error_code failure;
  const fs::path folder = fs::canonical(slash == std::string::npos ? "." : end.substr(0, slash + 1), failure);
  if (failure) throw Failure("open", path, failure.value());
  const std::string target = JoinPath(folder.native(), end.substr(slash + 1));
  const FileInfo existing = Stat(target);
  if (existing.kind != FileKind::kMissing) permissions = existing.permissions;

  // In the target's own folder, because rename cannot cross file systems.
  const File file(TempPath(folder.native(), ".tmp-"), O_WRONLY | O_CREAT | O_EXCL, permissions);
  try {
    // open narrows the mode by the umask, so the permissions of the replaced file are set again in
    // full.
    if (existing.kind != FileKind::kMissing && fchmod(file.descriptor(), permissions) != 0) {
      throw Failure("chmod", file.path());
    }
    file.Write(content);
    // Done before the rename, or a crash could leave the name on content that had not reached the
    // disk.
    if (fdatasync(file.descriptor()) != 0) throw Failure("sync", file.path());
    Rename(file.path(), target);
  } catch (const Error&) {
    unlink(file.path().c_str());
    throw;
  }
}

void KeepPrivate(const std::string& path) {
  // O_NOFOLLOW gives ELOOP for a link, which is then left alone. O_NONBLOCK keeps the open from
  // waiting on a pipe that has no writer.
  const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    if (errno == ENOENT || errno == ELOOP) return;
    throw Failure("open", path);
  }
  KeepPrivate(File(descriptor, path));
}

void KeepPrivate(const File& file) {
  struct stat status {};
  if (fstat(file.descriptor(), &status) != 0) throw Failure("stat", file.path());
  if (!S_ISREG(status.st_mode) || (status.st_mode & 077) == 0) return;
  // Drops the bits for group and others, so 0644 becomes 0600.
  if (fchmod(file.descriptor(), status.st_mode & 07700) != 0) throw Failure("chmod", file.path());
}

File CreateAndCleanFile(std::string_view path) {
  try {
    return {CleanPath(path), O_RDWR | O_CREAT | O_EXCL, 0666};
  } catch (const Error& error) {
    // Find cannot give null here: the one Error that arises above comes from File's constructor,
    // whose Failure attaches a SystemFailure.
    if (error.Find<SystemFailure>()->code != EEXIST) throw;
    throw Error("file already exist will not overwrite").CausedBy(error);
  }
}

void MakeDirectories(const std::string& path, mode_t permissions) {
  if (IsDirectory(path)) return;
  // Cleaned first, since DirName would give "a/b" for "a/b/" and make no progress. The calls climb
  // to a folder that exists, and the missing ones are made on the way back, with the same
  // permissions.
  if (const std::string parent = DirName(CleanPath(path)); parent != "." && parent != "/") {
    MakeDirectories(parent, permissions);
  }
  if (mkdir(path.c_str(), permissions) == 0) return;
  // Saved before IsDirectory can change errno. If another program made the folder meanwhile, that
  // counts as success; EEXIST for anything but a folder is reported as ENOTDIR.
  const int code = errno;
  if (!IsDirectory(path)) throw Failure("mkdir", path, code == EEXIST ? ENOTDIR : code);
}

Strings ListDirectory(const std::string& path) {
  Strings names;
  std::error_code failure;
  for (fs::directory_iterator entry(path, failure), end; !failure && entry != end; entry.increment(failure)) {
    names.push_back(entry->path().filename());
  }
  if (failure) throw Failure("open", path, failure.value());
  std::ranges::sort(names);
  return names;
}

void Rename(const std::string& from, const std::string& to) {
  if (rename(from.c_str(), to.c_str()) == 0) return;
  const int code = errno;
  throw Failure("rename", from + " " + to, code);
}

void RemoveAll(const std::string& path) {
  std::error_code failure;
  // A path that does not exist is no failure, and a link is removed without being followed.
  fs::remove_all(path, failure);
  if (failure) throw Failure("remove", path, failure.value());
}

File CreateTempFile(std::string_view prefix, std::string_view suffix) {
  // Closing the File does not delete it, so the caller has to remove it.
  return {TempPath({}, prefix).append(suffix), O_RDWR | O_CREAT | O_EXCL, 0600};
}

TempDirectory::TempDirectory(std::string_view prefix, std::string_view parent)
    : path_(TempPath(parent, prefix)) {
  // After a throw here the destructor does not run, so a folder that already had this name is not
  // removed.
  if (mkdir(path_.c_str(), 0700) != 0) throw Failure("mkdir", path_);
}

TempDirectory::~TempDirectory() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

namespace {

File TakeLock(File file, Duration patience) {
  const auto taken = [&] {
    // The lock belongs to the open file, so it lasts as long as the returned File. LOCK_NB answers
    // at once, which leaves the waiting to PollUntil.
    if (flock(file.descriptor(), LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) throw Failure("lock", file.path());
    return false;
  };
  constexpr Duration kInterval = std::chrono::milliseconds(20);
  if (PollUntil(kInterval, patience, taken)) return file;
  throw Error("timed out after {} waiting for the lock {}, which another program holds",
              FormatDuration(patience), file.path())
      .With(LockHeld{});
}

}  // namespace

File LockFile(const std::string& path, Duration patience) {
  // Reading is all that a lock needs, so a lock file that we may not write serves too.
  return TakeLock(File(path, O_RDONLY | O_CREAT, 0600), patience);
}

File LockFolder(const std::string& path, Duration patience) {
  // Locks the folder itself, which has to exist, and puts no file in it.
  return TakeLock(File(path, O_RDONLY | O_DIRECTORY), patience);
}

}  // namespace quarx
