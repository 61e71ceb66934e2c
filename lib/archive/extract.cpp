/*
 * Unpacks a tar.gz or zip archive held in memory into a folder, entry by entry. Both loops pull an
 * entry from a Reader and check its name before anything is written for it. The content then flows
 * through the Reader's callback in pieces, so a large file need not fit in memory. One Budget per
 * call bounds what all the entries cost together, headers included. An Error from any step ends
 * the loop.
 */
#include "lib/archive/extract.h"

#include <fcntl.h>

#include "lib/archive/reader.h"
#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/log.h"

namespace quarx::archive {
namespace {

// O_NOFOLLOW makes the open fail when the last part of the path is a link. A name that comes twice
// is truncated and rewritten but keeps the mode of its first entry, since open applies permissions
// only to a file it creates.
File CreateFile(const std::string& path, const Entry& entry) {
  return {path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, entry.permissions};
}

void CopyContent(Reader& reader, const Entry& entry, const File& file) {
  // Empty unless the entry is a symbolic link, and Write does nothing with an empty text.
  file.Write(entry.link_target);
  reader.Read([&](std::string_view piece) { file.Write(piece); });
}

void ExtractTarEntry(Reader& reader, const Entry& entry, const std::string& path) {
  if (entry.type == EntryType::kFolder) {
    WithContext("failed to create directory from tar", [&] { MakeDirectories(path, entry.permissions); });
    return;
  }
  // Checked before anything is made, so a refused entry leaves no new parent folders behind.
  if (entry.type != EntryType::kFile) {
    throw Error("unable to handle file type {} for {} in tar", static_cast<int>(entry.type),
                Quote(entry.name));
  }
  log::V(4, "tar: ensuring parent dirs exist for regular file, dir={}", DirName(path));
  // An archive may list a file before its folder, or not list the folder at all.
  WithContext("failed to create directory for tar", [&] { MakeDirectories(DirName(path)); });
  const File file =
      WithContext("failed to create file " + Quote(path), [&] { return CreateFile(path, entry); });
  WithContext(fmt::format("failed to copy {} from tar into file", Quote(entry.name)),
              [&] { CopyContent(reader, entry, file); });
}

void ExtractZipEntry(Reader& reader, const Entry& entry, const std::string& path) {
  if (entry.type == EntryType::kFolder) {
    WithContext("can't create directory tree", [&] { MakeDirectories(path, entry.permissions); });
    return;
  }
  log::V(4, "zip: ensuring parent dirs exist for regular file, dir={}", DirName(path));
  WithContext("failed to create directory for zip entry", [&] { MakeDirectories(DirName(path)); });
  const File file =
      WithContext("can't create file in zip destination dir", [&] { return CreateFile(path, entry); });
  WithContext("can't copy content to zip destination file", [&] { CopyContent(reader, entry, file); });
}

}  // namespace

void CheckEntryName(std::string_view name) {
  if (Contains(name, "..")) throw Error("refusing to unpack archive with suspicious entry {}", Quote(name));
  if (name.starts_with('/') || name.starts_with('\\')) {
    throw Error("refusing to unpack archive with absolute entry {}", Quote(name));
  }
}

void ExtractTarGz(std::string_view bytes, const std::string& folder, size_t limit) {
  log::V(4, "tar: extracting to {}", Quote(folder));
  Budget budget(limit);
  Reader reader =
      WithContext("failed to create gzip reader", [&] { return Reader(bytes, Format::kTarGz, budget); });
  while (const auto entry = WithContext("tar extraction error", [&] { return reader.Next(); })) {
    log::V(4, "tar: processing {} (type={}, mode={:o})", Quote(entry->name), static_cast<int>(entry->type),
           entry->permissions);
    // The content of a skipped entry is still read by the following Next, and charged to the
    // budget.
    if (entry->name == "pax_global_header") {
      log::V(4, "tar: skipping pax_global_header file");
      continue;
    }
    // Has to come before JoinPath, which resolves dots: "out" and "../x" would join to plain "x",
    // outside the folder.
    CheckEntryName(entry->name);
    ExtractTarEntry(reader, *entry, JoinPath(folder, entry->name));
    log::V(4, "tar: processed {}", Quote(entry->name));
  }
  log::V(4, "tar extraction to {} complete", folder);
}

void ExtractZip(std::string_view bytes, const std::string& folder, size_t limit) {
  log::V(4, "Extracting zip archive to {}", Quote(folder));
  Budget budget(limit);
  Reader reader(bytes, Format::kZip, budget);
  while (const std::optional<Entry> entry = reader.Next()) {
    CheckEntryName(entry->name);
    ExtractZipEntry(reader, *entry, JoinPath(folder, entry->name));
  }
}

}  // namespace quarx::archive
