/*
 * Builds tar.gz and zip archives in memory with libarchive. The two public functions differ only
 * in the format and filter they pass to Pack, which opens a writer whose callback appends to one
 * string, adds the entries in the given order and closes the writer before it returns the bytes.
 */
#include "tests/support/archives.h"

#include <memory>

#include <archive.h>
#include <archive_entry.h>

#include "lib/base/error.h"

namespace quarx {
namespace {

using Writer = std::unique_ptr<::archive, int (*)(::archive*)>;

la_ssize_t Append(::archive*, void* out, const void* bytes, size_t size) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), size);
  return static_cast<la_ssize_t>(size);
}

void Add(::archive* writer, const ArchiveEntry& entry) {
  const std::unique_ptr<archive_entry, void (*)(archive_entry*)> header(archive_entry_new(),
                                                                        archive_entry_free);
  archive_entry_set_pathname(header.get(), entry.name.c_str());
  archive_entry_set_filetype(header.get(), entry.type == '5'   ? AE_IFDIR
                                           : entry.type == '2' ? AE_IFLNK
                                                               : AE_IFREG);
  archive_entry_set_perm(header.get(), entry.permissions);
  // Only a file carries data, so links and folders declare size 0; a link's content becomes its
  // target in the header.
  archive_entry_set_size(header.get(), entry.type == '0' ? std::ssize(entry.content) : 0);
  if (entry.type == '1') archive_entry_set_hardlink(header.get(), entry.content.c_str());
  if (entry.type == '2') archive_entry_set_symlink(header.get(), entry.content.c_str());
  // libarchive's worse results are lower numbers, so a mere warning passes and anything graver
  // throws.
  if (archive_write_header(writer, header.get()) < ARCHIVE_WARN) throw Error(archive_error_string(writer));
  if (entry.type == '0') archive_write_data(writer, entry.content.data(), entry.content.size());
}

std::string Pack(const std::vector<ArchiveEntry>& entries, int format, int filter) {
  std::string bytes;
  const Writer writer(archive_write_new(), archive_write_free);
  archive_write_set_format(writer.get(), format);
  archive_write_add_filter(writer.get(), filter);
  // Without this, libarchive would pad the last block to the full block size.
  archive_write_set_bytes_in_last_block(writer.get(), 1);
  archive_write_open(writer.get(), &bytes, nullptr, Append, nullptr);
  for (const ArchiveEntry& entry : entries) Add(writer.get(), entry);
  // Closing flushes the compressor and writes the archive's end into `bytes`, so it must come
  // before the return.
  archive_write_close(writer.get());
  return bytes;
}

}  // namespace

std::string MakeTarGz(const std::vector<ArchiveEntry>& entries) {
  return Pack(entries, ARCHIVE_FORMAT_TAR_PAX_RESTRICTED, ARCHIVE_FILTER_GZIP);
}

std::string MakeZip(const std::vector<ArchiveEntry>& entries) {
  return Pack(entries, ARCHIVE_FORMAT_ZIP, ARCHIVE_FILTER_NONE);
}

}  // namespace quarx
