/*
 * Makes and removes the symbolic links that lead to installed executables. Both operations ask
 * LinkExists first, which accepts a missing path but throws on a file or folder, so such a thing
 * stops them before they change anything.
 */
#include "src/plugin/link.h"

#include <cerrno>

#include <unistd.h>

#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/log.h"
#include "src/plugin/prefixes.h"

namespace quarx::plugin {
namespace {

// As ls shows it: "-rw-r--r--".
std::string DescribeMode(const FileInfo& info) {
  std::string mode = info.kind == FileKind::kDirectory ? "drwxrwxrwx" : "-rwxrwxrwx";
  // Bit 0, execute for others, belongs to the last character, so the text is worked through from
  // its end, stopping before the type at index 0. For 0644 the bits 0, 1, 3, 4 and 6 are clear,
  // which leaves "-rw-r--r--".
  for (size_t bit = 0; bit + 1 < mode.size(); ++bit) {
    if ((info.permissions >> bit & 1U) == 0) mode[mode.size() - 1 - bit] = '-';
  }
  return mode;
}

// Throws when something else is there.
bool LinkExists(const std::string& path) {
  // Looks at the link itself, so one whose target is gone still counts as a link.
  const FileInfo info = WithContext("failed to read the symlink in " + Quote(path),
                                    [&] { return Stat(path, Links::kDoNotFollow); });
  if (info.kind == FileKind::kMissing) {
    log::V(3, "No file found at {}", Quote(path));
    return false;
  }
  if (info.kind != FileKind::kLink) {
    throw Error("file {} is not a symlink (mode={})", Quote(path), DescribeMode(info));
  }
  return true;
}

void ReplaceLink(const std::string& link, const std::string& target) {
  // symlink refuses a name that is taken, so the link is made elsewhere and renamed over the old
  // one. The folder is a neighbour because rename cannot cross file systems.
  const TempDirectory beside(".link-", DirName(link));
  const std::string fresh = JoinPath(beside.path(), BaseName(link));
  if (symlink(target.c_str(), fresh.c_str()) != 0) throw SystemError("symlink", errno);
  Rename(fresh, link);
}

}  // namespace

std::string PluginNameToBin(std::string_view name) {
  return fmt::format("{}-{}", kPluginNamePrefixes[0], ReplaceAll(name, "-", "_"));
}

void CreateOrUpdateLink(const std::string& bin_dir, const std::string& executable, std::string_view name) {
  const std::string link = JoinPath(bin_dir, PluginNameToBin(name));
  // The result does not matter here, only the exception for something that is not a link.
  WithContext("failed to remove old symlink", [&] { LinkExists(link); });
  // symlink would accept a target that does not exist.
  if (!IsRegularFile(executable)) {
    throw SystemError("stat " + executable, IsDirectory(executable) ? EISDIR : ENOENT)
        .Wrap("can't create symbolic link, source binary ({}) cannot be found in extracted archive",
              Quote(executable));
  }
  log::V(2, "Creating symlink to {} at {}", Quote(executable), Quote(link));
  WithContext(fmt::format("failed to create a symlink from {} to {}", Quote(executable), Quote(link)),
              [&] { ReplaceLink(link, executable); });
  log::V(2, "Created symlink at {}", Quote(link));
}

void RemoveLink(const std::string& path) {
  if (!LinkExists(path)) return;
  WithContext("failed to remove the symlink in " + Quote(path), [&] { RemoveAll(path); });
  log::V(3, "Removed symlink from {}", Quote(path));
}

}  // namespace quarx::plugin
