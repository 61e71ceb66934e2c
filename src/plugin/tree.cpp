#include "src/plugin/tree.h"

#include <cerrno>
#include <filesystem>

#include <fnmatch.h>

#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/log.h"

namespace quarx::plugin {
namespace {

// fnmatch would take an open bracket literally, and so hide the mistake.
void CheckPattern(std::string_view pattern) {
  bool in_class = false;
  bool escaped = false;
  for (const char c : pattern) {
    if (std::exchange(escaped, false)) continue;
    escaped = c == '\\';
    in_class = in_class ? c != ']' : c == '[';
  }
  if (in_class || escaped) throw Error("syntax error in pattern");
}

void AppendMatches(const std::string& folder, const std::string& pattern, Strings& matches) {
  if (!IsDirectory(folder)) return;
  for (const std::string& name : ListDirectory(folder)) {
    if (fnmatch(pattern.c_str(), name.c_str(), 0) == 0) matches.push_back(JoinPath(folder, name));
  }
}

void CopyFile(const std::string& from, const std::string& to) {
  log::V(4, "Copying file {}", Quote(to));
  std::error_code failure;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, failure);
  if (failure) throw SystemError(fmt::format("copy {} {}", from, to), failure.value());
}

void CopyTree(const std::string& from, const std::string& to) {
  const FileInfo info = Stat(from);
  if (info.kind != FileKind::kDirectory) return CopyFile(from, to);
  log::V(4, "Creating new dir {}", Quote(to));
  MakeDirectories(to, info.permissions);
  for (const std::string& name : ListDirectory(from)) CopyTree(JoinPath(from, name), JoinPath(to, name));
}

void RemoveFolderAt(const std::string& path) {
  const FileInfo info =
      WithContext("error checking move target dir " + Quote(path), [&] { return Stat(path); });
  if (info.kind != FileKind::kDirectory) return;
  log::V(4, "There's already a directory at move target {}. deleting.", Quote(path));
  WithContext("error cleaning up dir " + Quote(path), [&] { RemoveAll(path); });
  log::V(4, "Move target directory {} cleaned up", Quote(path));
}

bool IsCrossDevice(const Error& error) {
  const auto* failure = error.Find<SystemFailure>();
  return failure != nullptr && failure->code == EXDEV;
}

}  // namespace

bool IsSubPath(std::string_view base, std::string_view path) {
  const std::string folder = CleanPath(base) + "/";
  const std::string clean = CleanPath(path) + "/";
  return clean.starts_with(folder) && !TrimPrefix(clean, folder).starts_with("..");
}

Strings Glob(const std::string& folder, std::string_view pattern) {
  CheckPattern(pattern);
  Strings matches = {folder};
  for (const std::string& element : Split(pattern, "/")) {
    for (const std::string& parent : std::exchange(matches, {})) AppendMatches(parent, element, matches);
  }
  return matches;
}

void RenameOrCopy(const std::string& from, const std::string& to) {
  RemoveFolderAt(to);
  try {
    Rename(from, to);
  } catch (const Error& error) {
    if (!IsCrossDevice(error)) throw;
    log::V(2, "Cross-device link error while copying, fallback to manual copy");
    WithContext("failed to copy directory tree as a fallback", [&] { CopyTree(from, to); });
  }
}

}  // namespace quarx::plugin
