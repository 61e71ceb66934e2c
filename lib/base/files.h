// Files and folders. Paths are plain texts, and every failure is an Error of kind SystemFailure that names
// the path; std::filesystem would throw exceptions of its own.
#pragma once

#include <string>
#include <string_view>

#include <sys/types.h>

#include "lib/base/error.h"
#include "lib/base/strings.h"
#include "lib/base/time.h"

namespace quarx {

// These four look only at the text.
std::string CleanPath(std::string_view path);
std::string JoinPath(std::string_view folder, std::string_view name);
std::string BaseName(std::string_view path);
std::string DirName(std::string_view path);

template <class... Names>
std::string JoinPath(std::string_view folder, std::string_view name, std::string_view next, Names&&... rest) {
  return JoinPath(JoinPath(folder, name), next, rest...);
}

std::string AbsolutePath(std::string_view path);

// The checks for outside input that becomes a path. A plain name is one entry of a folder: not empty, "." or
// "..", and without a separator. A local path is relative and does not climb out of where it starts.
bool IsPlainName(std::string_view name);
bool IsLocalPath(std::string_view path);

enum class FileKind { kMissing, kRegular, kDirectory, kLink, kOther };
enum class Links { kFollow, kDoNotFollow };

struct FileInfo {
  FileKind kind = FileKind::kMissing;
  mode_t permissions = 0;
  size_t size = 0;
};

// These throw when the path cannot be looked up for a reason other than its absence.
FileInfo Stat(const std::string& path, Links links = Links::kFollow);
bool FileExists(const std::string& path);

// These answer false on any failure.
bool IsDirectory(const std::string& path);
bool IsRegularFile(const std::string& path);
bool IsExecutableFile(const std::string& path);
bool IsSameFile(const std::string& a, const std::string& b);

bool IsNotExist(const Error& error);

// Owns a file descriptor.
class File {
 public:
  File() = default;
  // `flags` are those of open(2). The descriptor is not inherited by child programs.
  File(std::string path, int flags, mode_t permissions = 0644);
  File(int descriptor, std::string name) : descriptor_(descriptor), path_(std::move(name)) {}
  File(File&& other) noexcept { *this = std::move(other); }
  File& operator=(File&& other) noexcept;
  ~File();

  int descriptor() const { return descriptor_; }
  const std::string& path() const { return path_; }

  void Write(std::string_view bytes) const;
  // Throws when more than `limit` bytes are left.
  std::string ReadToEnd(size_t limit) const;

 private:
  int descriptor_ = -1;
  std::string path_;
};

inline constexpr size_t kMaxFileSize = size_t{1} << 30;

std::string ReadFile(const std::string& path, size_t limit = kMaxFileSize);
void WriteFile(const std::string& path, std::string_view content, mode_t permissions = 0644);

// The permissions of a new file that can hold a credential (a password, a token, an address with a password
// in it): its owner's alone. The writers below keep those of a file that exists.
inline constexpr mode_t kPrivateFile = 0600;

// For files of state: a reader sees the old content or the new, never a part. A file that exists keeps its
// permissions. A link stays, and the file at the end of its chain is written, made when it is missing; its
// folder is not.
void WriteFileAtomically(const std::string& path, std::string_view content, mode_t permissions = 0644);

// Takes from the group and others all access to a file that can hold a credential, such as one that an older
// version wrote with wider permissions. A missing file and a link are left alone.
void KeepPrivate(const std::string& path);
// The same for a file that is open, whatever its path.
void KeepPrivate(const File& file);

// Creates a file at the cleaned path and refuses to replace one.
File CreateAndCleanFile(std::string_view path);

void MakeDirectories(const std::string& path, mode_t permissions = 0755);
// The names in a folder, sorted.
Strings ListDirectory(const std::string& path);
void Rename(const std::string& from, const std::string& to);
// Removes a file, a link or a whole folder, and does not mind when there is none.
void RemoveAll(const std::string& path);

// A new file in the folder for temporary files, readable by the user alone. The caller removes it.
File CreateTempFile(std::string_view prefix, std::string_view suffix);

// A new folder that goes away, with all that it holds, at the end of the scope.
class TempDirectory {
 public:
  // An empty `parent` means the folder for temporary files.
  explicit TempDirectory(std::string_view prefix, std::string_view parent = {});
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;
  ~TempDirectory();

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// How long a change of a file of state waits for another program that holds its lock, as helm waits for
// its own: long enough for any change that is under way, and short enough to tell of one that hangs.
inline constexpr Duration kLockPatience = std::chrono::seconds(30);

// Another program held a lock for longer than the patience: nothing was done under it.
struct LockHeld {};

// Waits for, and then holds, an exclusive lock among processes (flock(2)) for as long as the result lives.
// Gives up after the patience, with an error that names the lock's file; the wait ends at once when the work
// is cancelled. No lock is waited for without end: a program that hangs holding one must not hang us too.
[[nodiscard]] File LockFile(const std::string& path, Duration patience = kLockPatience);
// The same on a folder that exists, which needs no lock file.
[[nodiscard]] File LockFolder(const std::string& path, Duration patience = kLockPatience);

}  // namespace quarx
